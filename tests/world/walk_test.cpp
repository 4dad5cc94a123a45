// A small game walked through: its locations, exits and objects, from a copy of its folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/game_loader.h"
#include "world/locations.h"
#include "world/objects.h"
#include "world_fixture.h"

namespace varneth::testing {
namespace {

// The game in fixtures/walk: a beach, a lighthouse with its tower, and a cave with a locked chest,
// with five objects to carry about. Its scripts use only the world's and the engine's commands, and
// its settings hold only the lines that loading a game needs.
class WalkTest : public WorldFixture {
 protected:
  WalkTest() {
    for (const auto& entry : std::filesystem::directory_iterator(VARNETH_WALK_DIR))
      if (entry.path().filename() != ".gitattributes")
        std::filesystem::copy_file(entry.path(), dir + entry.path().filename().string());
    StartProgram(game, dir, "passeio");
    LoadGame(player, "passeio");
  }

  std::string PlaceOf(const std::string& id) {
    std::optional<size_t> index = FindObject(game, id);
    return index ? *ObjectProperty(game, *index, "loc") : "(nenhum)";
  }
};

TEST_F(WalkTest, WalkTakeOpenAndDrop) {
  Play("start");
  EXPECT_EQ(game.CurrentLocation, "praia");
  EXPECT_EQ(game.Exits[kNorte], "farol");
  Play("concha");
  EXPECT_EQ(PlaceOf("concha"), "jog");
  RunExit(player, kNorte);
  EXPECT_EQ(game.CurrentLocation, "farol");
  Play("lanterna");
  RunExit(player, kSubir);
  EXPECT_EQ(game.CurrentLocation, "torre");
  Play("chave");
  RunExit(player, kDescer);
  RunExit(player, kSul);
  RunExit(player, kLeste);
  EXPECT_EQ(game.CurrentLocation, "gruta");
  Play("bau");
  EXPECT_EQ(PlaceOf("moeda"), "jog");
  // Clicking a carried object drops it where the player is.
  Play("concha");
  EXPECT_EQ(PlaceOf("concha"), "gruta");
  Play("largar");
  for (const char* id : {"chave", "concha", "lanterna", "moeda"}) EXPECT_EQ(PlaceOf(id), "gruta");
  // The state files hold the walk; "recomecar" puts everything back from the ".obj" files.
  EXPECT_NE(
      ReadFile("passeio.obx").find("lanterna\r\nlanterna\r\numa lanterna a \xF3leo\r\ngruta\r\n"),
      std::string::npos);
  Play("recomecar");
  EXPECT_EQ(PlaceOf("lanterna"), "farol");
  EXPECT_EQ(PlaceOf("moeda"), "bau");
  EXPECT_EQ(game.CurrentLocation, "praia");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(WalkTest, TheCaveIsDarkWithoutTheLantern) {
  Play("gruta");
  EXPECT_EQ(game.CurrentLocation, "gruta");
  Play("bau");
  EXPECT_EQ(PlaceOf("moeda"), "bau");
  // Ids and records of the game agree, one ".obj" file per object.
  ASSERT_EQ(ObjectCount(game), 5u);
  for (size_t i = 0; i < ObjectCount(game); ++i) {
    EXPECT_EQ(ObjectId(game, i), game.Objs[i]);
    EXPECT_TRUE(std::filesystem::exists(dir + game.Objs[i] + ".obj")) << game.Objs[i];
  }
}

}  // namespace
}  // namespace varneth::testing
