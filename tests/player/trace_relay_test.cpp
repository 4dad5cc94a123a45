// The trace relay: the window's sink gets every line the file gets, unchanged, with the script
// and line each came from; the pause and step stop between two lines.
#include "player/trace_relay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

struct Sourced {
  std::string text;
  std::string script;
  int32_t line;
  bool operator==(const Sourced&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Sourced& s) {
  return out << '{' << s.text << " | " << s.script << ':' << s.line << '}';
}

class TraceRelayTest : public GameFixture {
 protected:
  TraceRelayTest() {
    // A text block, a subroutine in the script and a switch to another script.
    WriteScript("start",
                "; conta\n"
                "reg= 1,5\n"
                "'um texto\n"
                "em duas linhas'\n"
                "gosub :sub\n"
                "script fim\n"
                ":sub\n"
                "reg= 2,7\n"
                "return\n");
    WriteScript("fim", "reg= 3,1\nfim\n");
  }

  // The same run through the relay: the file's lines and the window's lines with their sources.
  void RunRelayed(const std::string& script) {
    TraceRelay relay(in);
    relay.SetFileSink([this](std::string_view line) { fileLines.emplace_back(line); });
    relay.SetWindowSink([this](std::string_view line, const TraceSource& source) {
      windowLines.push_back({std::string(line), std::string(source.script), source.line});
    });
    in.RunScript(script, -1);
    relay.SetFileSink(nullptr);
    relay.SetWindowSink(nullptr);
  }

  std::vector<std::string> fileLines;
  std::vector<Sourced> windowLines;
};

TEST_F(TraceRelayTest, EveryLineArrivesUnchangedWithTheScriptLineItCameFrom) {
  const Strings plain = Run("start");
  RunRelayed("start");
  EXPECT_EQ(fileLines, plain);
  std::vector<std::string> windowTexts;
  for (const Sourced& s : windowLines) windowTexts.push_back(s.text);
  EXPECT_EQ(windowTexts, plain);

  // Headings have no line. A line's trace carries its line whatever its command wrote there:
  // a text block is its first line, whose number its trace shows; the subroutine's own report
  // is the line that called it; the switch to another script is still the first script's line.
  const std::string dashes(48, '-');
  const std::vector<Sourced> expected = {
      {"Executando script: start.scp", "start", -1},
      {"Labels neste script...", "start", -1},
      {":sub ", "start", -1},
      {"", "start", -1},
      {"   0: ; conta", "start", 0},
      {"   1: reg= 1,5", "start", 1},
      {"   2: em duas linhas", "start", 2},
      {"   4: gosub sub <- label em subrotina!", "start", 4},
      {dashes + "sub", "start", 4},
      {"   7: reg= 2,7", "start", 7},
      {"   8: return  <- retorno ao script start na linha: 4", "start", 8},
      {dashes, "start", 8},
      {"   5: script fim", "start", 5},
      {"   5: script fim", "start", 5},
      {"   1: fim <-Encerrou a execu\xE7\xE3o", "fim", 1},
      {std::string(48, '='), "fim", -1},
      {"", "fim", 1},
  };
  EXPECT_EQ(windowLines, expected);
}

TEST_F(TraceRelayTest, AFailedLineCarriesItsLine) {
  WriteScript("falha", "reg= 1,1\nreg= 9999,2\n");
  RunRelayed("falha");
  ASSERT_FALSE(windowLines.empty());
  const Sourced& last = windowLines.back();
  EXPECT_NE(last.text.find(" <--- "), std::string::npos) << last;
  EXPECT_EQ(last.script, "falha");
  EXPECT_EQ(last.line, 1);
}

TEST_F(TraceRelayTest, WithNoListenerNoSinkIsInstalled) {
  TraceRelay relay(in);
  relay.SetFileSink([](std::string_view) {});
  EXPECT_TRUE(in.Tracing());
  relay.SetFileSink(nullptr);
  EXPECT_FALSE(in.Tracing());
  relay.SetWindowSink([](std::string_view, const TraceSource&) {});
  EXPECT_TRUE(in.Tracing());
  relay.SetWindowSink(nullptr);
  EXPECT_FALSE(in.Tracing());
}

TEST(TracePauseTest, APauseTakesEffectAtTheNextLineAndAStepLetsOneLineGoBy) {
  TracePause pause;
  EXPECT_FALSE(pause.Arrive({"start", 0}));
  EXPECT_EQ(pause.Line(), 0);

  pause.SetPaused(true);
  EXPECT_TRUE(pause.Pausing());
  EXPECT_FALSE(pause.Held());
  EXPECT_TRUE(pause.Arrive({"start", 1}));
  EXPECT_TRUE(pause.Held());
  EXPECT_EQ(pause.Script(), "start");
  EXPECT_EQ(pause.Line(), 1);

  // A step releases the run for one line, then holds it again.
  pause.Step();
  EXPECT_FALSE(pause.Held());
  EXPECT_TRUE(pause.Pausing());
  EXPECT_TRUE(pause.Arrive({"sala", -1}));
  EXPECT_EQ(pause.Script(), "sala");
  EXPECT_EQ(pause.Line(), -1);

  // Going on ends it; a step while not held does nothing.
  pause.SetPaused(false);
  EXPECT_FALSE(pause.Pausing());
  pause.Step();
  EXPECT_FALSE(pause.Arrive({"sala", 2}));

  // A pause asked for and cancelled (the window closes) never comes.
  pause.SetPaused(true);
  pause.Cancel();
  EXPECT_FALSE(pause.Arrive({"sala", 3}));
}

}  // namespace
}  // namespace varneth::testing
