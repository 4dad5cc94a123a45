// The object table: lookups by id and by place, property names, the id index and the order of ids.
#include "world/objects.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "world_fixture.h"

namespace varneth::testing {
namespace {

using Indexes = std::vector<size_t>;

class ObjectTableTest : public WorldFixture {};

TEST_F(ObjectTableTest, FindObjectTakesTheFirstExactMatch) {
  LoadObjects({{"Faca", "", "", "sala"},
               {"faca", "primeira", "", "sala"},
               {"faca", "segunda", "", "jog"},
               {"x", "", "", ""}});
  EXPECT_EQ(ObjectCount(game), 4u);
  EXPECT_EQ(FindObject(game, "faca"), 1u);
  EXPECT_EQ(FindObject(game, "Faca"), 0u);
  EXPECT_EQ(FindObject(game, "FACA"), std::nullopt);
  EXPECT_EQ(FindObject(game, ""), std::nullopt);
  EXPECT_EQ(ObjectsWithId(game, "faca"), (Indexes{1, 2}));
  EXPECT_EQ(ObjectsWithId(game, "nada"), Indexes{});
}

TEST_F(ObjectTableTest, ObjectsAtListsExactPlacesInTableOrder) {
  LoadObjects(StandardObjects());
  EXPECT_EQ(ObjectsAt(game, "jog"), (Indexes{1, 2, 3}));
  EXPECT_EQ(ObjectsAt(game, "bau"), (Indexes{4}));
  EXPECT_EQ(ObjectsAt(game, "Sala"), Indexes{});
  EXPECT_EQ(ObjectsAt(game, ""), Indexes{});
}

TEST_F(ObjectTableTest, PropertyNamesAndTheirLines) {
  LoadObjects(StandardObjects());
  const size_t faca = *FindObject(game, "faca");
  struct Case {
    const char* name;
    const char* value;  // null: not a property
  };
  for (const Case& c :
       {Case{"nom", "Faca"}, Case{"dsc", "uma faca"}, Case{"loc", "jog"}, Case{"shp", "faca.png"},
        Case{"tag", "t1"}, Case{"tag1", "t1"}, Case{"tag2", "t2"}, Case{"tag3", "t3"},
        Case{"id", nullptr}, Case{"", nullptr}, Case{"NOM", nullptr}, Case{"tag4", nullptr}}) {
    SCOPED_TRACE(c.name);
    const std::string* value = ObjectProperty(game, faca, c.name);
    if (!c.value) {
      EXPECT_EQ(value, nullptr);
      EXPECT_FALSE(SetObjectProperty(game, faca, c.name, "x"));
    } else {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(*value, c.value);
    }
  }
  // "tag1" writes the line that "tag" reads; a name that is no property writes nothing.
  EXPECT_TRUE(SetObjectProperty(game, faca, "tag1", "novo"));
  EXPECT_EQ(Record(faca),
            (Strings{"faca", "Faca", "uma faca", "jog", "faca.png", "novo", "t2", "t3"}));
  EXPECT_EQ(ObjectProperty(game, 99, "nom"), nullptr);
}

TEST_F(ObjectTableTest, LoadSortsIdsWithoutRegardToCaseKeepingEqualOnesInFileOrder) {
  // "\xC9" is a capital E acute, which folds to "\xE9".
  LoadObjects({}, {"zebra", "\xC9gua", "Bola", "abacate", "bola", "\xE9lan", "BOLA"});
  EXPECT_EQ(game.Objs, (Strings{"abacate", "Bola", "bola", "BOLA", "zebra", "\xC9gua", "\xE9lan"}));
}

TEST_F(ObjectTableTest, IndexFollowsEveryRebuildOfTheTable) {
  LoadObjects(StandardObjects());
  WriteFile("faca.obj", RecordFile({{"punhal", "Punhal", "um punhal", "cozinha"}}));
  WriteFile("moeda.obj", RecordFile({{"moeda", "Moeda", "uma moeda", "jog"}}));
  // The definition file's first line becomes the id line as it is.
  PlayLines("reset obj,faca\n");
  EXPECT_EQ(FindObject(game, "punhal"), 1u);
  EXPECT_EQ(FindObject(game, "faca"), std::nullopt);
  // Objects that moved do not disturb the index; the whole table rebuilt is indexed anew.
  PlayLines("pegobj bau\npoeobj moeda,sala\n");
  EXPECT_EQ(FindObject(game, "bau"), 0u);
  for (const Obj& o : StandardObjects()) WriteFile(o.id + ".obj", RecordFile({o}));
  PlayLines("reset objs\n");
  EXPECT_EQ(FindObject(game, "faca"), 1u);
  EXPECT_EQ(FindObject(game, "punhal"), std::nullopt);
  EXPECT_EQ(*ObjectProperty(game, 0, "loc"), "sala");
}

TEST_F(ObjectTableTest, ATableReplacedWithoutRebuildIsNotAnsweredFromTheOldIndex) {
  LoadObjects(StandardObjects());
  ASSERT_EQ(FindObject(game, "moeda"), 4u);
  // A new table of another size.
  game.Objs = {"moeda", "x"};
  game.ObjectRecords = {"moeda", "", "", "", "", "", "", "", "x", "", "", "", "", "", "", ""};
  EXPECT_EQ(FindObject(game, "moeda"), 0u);
  EXPECT_EQ(FindObject(game, "bau"), std::nullopt);
  // The same lines rearranged in place: the old positions no longer bear their ids.
  std::swap_ranges(game.ObjectRecords.begin(), game.ObjectRecords.begin() + 8,
                   game.ObjectRecords.begin() + 8);
  EXPECT_EQ(FindObject(game, "moeda"), 1u);
  EXPECT_EQ(ObjectsWithId(game, "x"), Indexes{0});
  // Another game state with its own table.
  GameState other;
  other.Objs = {"a", "moeda"};
  other.ObjectRecords.resize(16);
  other.ObjectRecords[0] = "a";
  other.ObjectRecords[8] = "moeda";
  EXPECT_EQ(FindObject(other, "moeda"), 1u);
  EXPECT_EQ(FindObject(game, "moeda"), 1u);
  // A copy of a state starts with the same index and goes its own way.
  GameState copy = other;
  copy.ObjectRecords[0] = "moeda";
  EXPECT_EQ(FindObject(copy, "moeda"), 0u);
  EXPECT_EQ(FindObject(other, "moeda"), 1u);
  EXPECT_EQ(FindObject(copy, "a"), std::nullopt);
}

TEST_F(ObjectTableTest, ShortRecordFileLeavesNoObjectOutsideTheRecords) {
  WriteFile("jogo.rgs", "\r\n");
  WriteFile("jogo.obz", "a\r\nb\r\n");
  WriteFile("jogo.obx", "a\r\nA\r\n");
  LoadGameState(game);
  EXPECT_EQ(FindObject(game, "a"), 0u);
  EXPECT_EQ(*ObjectProperty(game, 0, "nom"), "A");
  // The padding lines of the missing record read as an object with an empty id.
  EXPECT_EQ(FindObject(game, ""), 1u);
  EXPECT_EQ(FindObject(game, "b"), std::nullopt);
}

}  // namespace
}  // namespace varneth::testing
