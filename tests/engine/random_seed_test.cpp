// A game session's random numbers start from the seed its platform gives: a fixed seed gives the
// same draws every time, so that a test or a replay can count on them.
#include <gtest/gtest.h>

#include "engine/interpreter.h"
#include "platform/headless_system.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

// The first draws of "reg?" into registers 1 to 3 in a new session on `seed`.
std::vector<std::string> DrawsWithSeed(std::optional<uint64_t> seed) {
  HeadlessEventLoop loop;
  RecordingShell shell;
  RecordingDialogs dialogs;
  HeadlessSystemServices system;
  system.randomSeed = seed;
  Platform platform{loop, shell, dialogs, nullptr, &system};
  GameState game;
  game.Registers.assign(251, "0");
  Interpreter in(game, platform);
  in.SetTraceSink([](std::string_view) {});
  for (int r = 1; r <= 3; ++r) {
    in.RestOfLine = "reg? " + std::to_string(r) + ",1000000000";
    in.ExecuteLine();
  }
  return {game.Registers[1], game.Registers[2], game.Registers[3]};
}

TEST(RandomSeedTest, AFixedSeedGivesTheSameDrawsAndAnotherSeedOthers) {
  const std::vector<std::string> first = DrawsWithSeed(20240611);
  EXPECT_EQ(DrawsWithSeed(20240611), first);
  EXPECT_NE(DrawsWithSeed(20240612), first);
  EXPECT_NE(first, (std::vector<std::string>{"0", "0", "0"}));
}

TEST(RandomSeedTest, WithoutAFixedSeedEachSessionHasItsOwnDraws) {
  EXPECT_NE(DrawsWithSeed(std::nullopt), DrawsWithSeed(std::nullopt));
}

}  // namespace
}  // namespace varneth::testing
