// The undo ring: the last twenty steps, the step of the undo's own key, and where a reload starts.
#include "player/undo_ring.h"

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

// Only the location of the snapshot is set; the input number records during which input the step
// was taken.
UndoStep Step(const std::string& location, uint64_t input) {
  UndoStep step{{}, std::make_shared<const SceneSetUp>(), input};
  step.snapshot.location = location;
  return step;
}

TEST(UndoRingTest, KeepsTheNewestStepsOnly) {
  UndoRing ring;
  EXPECT_EQ(ring.Last(), nullptr);
  EXPECT_EQ(ring.Target(0), nullptr);
  // Pushing kSteps + 3 steps drops the three oldest, s1 to s3, so after popping all but one the
  // step left is s4.
  for (uint64_t i = 1; i <= UndoRing::kSteps + 3; ++i) ring.Push(Step("s" + std::to_string(i), i));
  EXPECT_EQ(ring.Size(), UndoRing::kSteps);
  EXPECT_EQ(ring.Last()->snapshot.location, "s23");
  for (size_t i = 0; i < UndoRing::kSteps - 1; ++i) ring.Pop();
  EXPECT_EQ(ring.Last()->snapshot.location, "s4");
}

TEST(UndoRingTest, AStepTakenDuringTheUndosOwnInputGoesWithTheMoveBefore) {
  struct Case {
    uint64_t askedDuring;
    const char* target;
  } cases[] = {{7, "praia"}, {6, "farol"}, {0, "farol"}};
  // When the newest step was taken during the input the undo is asked in (7), the undo passes over
  // it to the step before; any other input number targets the newest.
  for (const Case& c : cases) {
    UndoRing ring;
    ring.Push(Step("praia", 6));
    ring.Push(Step("farol", 7));
    ASSERT_NE(ring.Target(c.askedDuring), nullptr);
    EXPECT_EQ(ring.Target(c.askedDuring)->snapshot.location, c.target) << c.askedDuring;
  }
  // The only step is never dropped.
  UndoRing one;
  // With a single step, even one from the undo's own input is the target, as nothing lies before
  // it.
  one.Push(Step("praia", 7));
  EXPECT_EQ(one.Target(7)->snapshot.location, "praia");
}

using ReloadScriptTest = GameFixture;

TEST_F(ReloadScriptTest, AReloadStartsAtThePlacesScriptWhenTheGameHasOne) {
  // A place keeps its own script when its ".scp" or ".scx" exists, even an empty one; otherwise,
  // and for an empty place, the reload starts at "start".
  WriteScript("praia", "reg= 1,1");
  WriteFile("gruta.scx", "");
  EXPECT_EQ(ReloadScript(game, "praia"), "praia");
  EXPECT_EQ(ReloadScript(game, "gruta"), "gruta");
  EXPECT_EQ(ReloadScript(game, "nenhum"), "start");
  EXPECT_EQ(ReloadScript(game, ""), "start");
}

}  // namespace
}  // namespace varneth::testing
