// The script lines beside the trace: read from the file that running the script reads, as bytes,
// unscrambled for a scrambled game, and nothing for what is not there.
#include "player/script_source.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/script_files.h"
#include "engine/settings_lines.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

using ScriptSourceTest = GameFixture;

TEST_F(ScriptSourceTest, PlainAndScrambledScriptsGiveTheirLinesCountedFromOne) {
  WriteScript("sala", "; a sala\nfundo= 101820\nmsg= \xE9 aqui");
  WriteFile("sala.scx", ScrambleLines({"; escondida", "reg= 1,\xE7"}));
  ScriptSources sources(game);

  std::optional<ScriptSourceLine> line = sources.Line("sala", 1);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->number, 2);
  EXPECT_EQ(line->text, "fundo= 101820");
  EXPECT_EQ(line->path, dir + "sala.scp");
  EXPECT_EQ(sources.Line("sala", 2)->text, "msg= \xE9 aqui");

  // A scrambled game reads the ".scx", without the blank the decoding adds.
  game.Settings[SettingsLine::kScrambledMode] = "x";
  sources.Forget();
  line = sources.Line("sala", 1);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->text, "reg= 1,\xE7");
  EXPECT_EQ(line->path, dir + "sala.scx");
  // A scrambled game's script that exists only as ".scp" comes from that file.
  WriteScript("extra", "reg= 2,2");
  ASSERT_TRUE(sources.Line("extra", 0));
  EXPECT_EQ(sources.Line("extra", 0)->path, dir + "extra.scp");
}

TEST_F(ScriptSourceTest, NothingForAMissingScriptALineOutsideItOrAFileOutsideTheGame) {
  WriteScript("sala", "reg= 1,1");
  ScriptSources sources(game);
  EXPECT_FALSE(sources.Line("nada", 0));
  EXPECT_FALSE(sources.Line("sala", 1));
  EXPECT_FALSE(sources.Line("sala", -1));
  EXPECT_FALSE(sources.Line("", 0));
  // Beside the game's folder (removed after: other tests look there).
  WriteFile("../fonte_fora.scp", "segredo\r\n");
  EXPECT_FALSE(sources.Line("../fonte_fora", 0));
  std::filesystem::remove(dir + "../fonte_fora.scp");
}

TEST_F(ScriptSourceTest, AnsweredFromWhatWasReadUntilForgotten) {
  WriteScript("sala", "antes");
  ScriptSources sources(game);
  EXPECT_EQ(sources.Line("sala", 0)->text, "antes");
  WriteScript("sala", "depois");
  EXPECT_EQ(sources.Line("sala", 0)->text, "antes");
  sources.Forget();
  EXPECT_EQ(sources.Line("sala", 0)->text, "depois");
  // A very long line is cut.
  WriteScript("longa", std::string(5000, 'x'));
  EXPECT_EQ(sources.Line("longa", 0)->text.size(), ScriptSourceLine::kMaxTextBytes);
}

}  // namespace
}  // namespace varneth::testing
