// Commands of the executor: settings lines, the message area anchor, programs and pauses.
#include <gtest/gtest.h>

#include "engine/text.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

Strings* gNotes = nullptr;

// "marca text": notes the text, so a test sees which lines ran and in which order.
void Mark(Interpreter& in) { gNotes->push_back(in.Args[1]); }

class RunCommandsTest : public GameFixture {
 protected:
  RunCommandsTest() {
    gNotes = &steps.calls;
    in.Commands().Register({"marca", {"marca"}, Mark});
  }
};

TEST_F(RunCommandsTest, SetdefsStoresTheValueInTheSettingsLineWithoutTrace) {
  struct Case {
    std::string line;
    size_t setting;
    std::string value;
  };
  const Case cases[] = {
      {"setdefs 40,abc", 40, "abc"},
      {"setdefs= 41,x y", 41, "x y"},
      {"setdefs 42", 42, ""},
      // Both arguments name registers: a named one gives its number, an unknown name itself.
      {"setdefs $linha,$valor", 43, "3"},
      {"setdefs 44,$ninguem", 44, "ninguem"},
      {"setdefs ,vazio", 0, "vazio"},
      {"setdefs um,invalido", 0, "invalido"},
  };
  game.RegisterNames[43] = "linha";
  game.RegisterNames[3] = "valor";
  game.Registers[3] = "sem uso";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    game.Settings[c.setting] = "antes";
    WriteScript("a", c.line + "\n");
    std::string word = c.line.substr(0, c.line.find(' '));
    EXPECT_EQ(Run("a"), Join(Header("a"), {"   0: " + word + " "}));
    EXPECT_EQ(game.Settings[c.setting], c.value);
  }
}

TEST_F(RunCommandsTest, SetdefsBeyondTheSettingsListEndsTheRun) {
  WriteScript("a", "setdefs 500,x\nmarca depois\n");
  Run("a");
  EXPECT_EQ(steps.calls, (Strings{"ScriptStartReset"}));
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(game.Settings.size(), 110u);
}

TEST_F(RunCommandsTest, MessageAreaAnchorFollowsSettingsLine88) {
  // Notes settings line 88 each time the message area is placed, to show it changed first.
  Strings placed;
  Interpreter other{game, platform};
  other.steps.Add(RunPoint::kMessageAnchor, "place message area",
                  [&](Interpreter& in) { placed.push_back("88=" + in.game.Setting(88)); });
  WriteScript("a", "setmsgout\nsetmsgin\nsetmsgout\n");
  other.RunScript("a", -1);
  EXPECT_EQ(placed, (Strings{"88=*", "88=", "88=*"}));
  EXPECT_EQ(game.Settings[88], "*");

  WriteScript("b", "setmsgin\n");
  game.Settings[88] = "qualquer";
  other.RunScript("b", -1);
  EXPECT_EQ(game.Settings[88], "");
}

TEST_F(RunCommandsTest, ProgramsAndAddressesGoToTheShell) {
  struct Case {
    std::string line;
    Strings opened;
    Strings ran;
  };
  const Case cases[] = {
      {"executar http://exemplo.com", {"http://exemplo.com|"}, {}},
      {"execute http://exemplo.com,-p", {"http://exemplo.com|-p"}, {}},
      {"executar $site,$opcoes", {"http://exemplo.com|--novo"}, {}},
      {"executar ,-p", {}, {}},
      {"executar", {}, {}},
      {"executar# /bin/programa,-a -b", {}, {"/bin/programa|-a -b"}},
      {"execute# /bin/programa", {}, {"/bin/programa|"}},
      {"executar# $site,$opcoes", {}, {"http://exemplo.com|--novo"}},
      {"executar# ,-a", {}, {}},
  };
  game.RegisterNames[4] = "site";
  game.Registers[4] = "http://exemplo.com";
  game.RegisterNames[5] = "opcoes";
  game.Registers[5] = "--novo";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    shell.opened.clear();
    shell.ran.clear();
    WriteScript("a", c.line + "\n");
    Run("a");
    EXPECT_EQ(shell.opened, c.opened);
    EXPECT_EQ(shell.ran, c.ran);
  }
}

TEST_F(RunCommandsTest, ExecutarHashLetsEventsRunWhileTheProgramRuns) {
  WriteScript("a", "executar# /bin/programa\nmarca depois\n");
  loop.Post([this] { steps.calls.push_back("evento"); });
  Run("a");
  EXPECT_EQ(steps.calls,
            (Strings{"ScriptStartReset", "evento", "depois", "RefreshScreens", "SaveGameState"}));
}

TEST_F(RunCommandsTest, PauseWaitsItsCountAndTracesIt) {
  struct Case {
    std::string line;
    std::string trace;
    int64_t ms;
  };
  const Case cases[] = {
      {"pausa= 5", "pausa= 5", 50},
      {"pause= 5", "pause= 5", 50},
      {"pausa 5", "pausa 5", 50},
      {"pause 5", "pause 5", 50},
      {"delay 5", "delay 5", 5},
      {"pausa= 5,off", "pausa= 5", 50},
      {"pausa=  7", "pausa= 7", 70},
      {"pausa= $espera", "pausa= 3", 30},
      // Without a count, or with one that is not an integer, the pause is one step.
      {"pausa=", "pausa= 1", 10},
      {"pausa= x", "pausa= 1", 10},
      {"delay 2.5", "delay 1", 1},
      {"pausa= 0", "pausa= 0", 0},
      {"pausa= -4", "pausa= -4", 0},
      // With no blank after the "=" the line is one word that matches no command.
      {"pausa=20", "pausa=20 ", 0},
  };
  game.RegisterNames[6] = "espera";
  game.Registers[6] = "3";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteScript("a", c.line + "\n");
    int64_t start = loop.NowMs();
    EXPECT_EQ(Run("a"), Join(Header("a"), {"   0: " + c.trace}));
    EXPECT_EQ(loop.NowMs() - start, c.ms);
  }
}

}  // namespace
}  // namespace varneth::testing
