// The walkthrough file: what it reads, the faults it names by line, what it writes back, and the
// first difference between a replay's trace and the recorded one.
#include "player/walkthrough.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varneth {
namespace {

constexpr char kWalk[] =
    "varneth walkthrough 1\n"
    "# recorded on a quiet evening\n"
    "game ../jogo/jogo.ini\n"
    "state jogo.rgs\n"
    "|0\n"
    "|\n"
    "|caf\xE9\n"
    "state jogo.nrg missing\n"
    "\n"
    "at 0 start\n"
    "|Executando script: start.scp\n"
    "|\n"
    "at 1520 click 340,-2\n"
    "at 3000 type  SUBIR A ESCADA \n"
    "|msg= Voc\xEA sobe.\n"
    "at 3000 type\r\n"
    "at 4100 key Up \r"
    "|fim <-Encerrou a execu\xE7\xE3o\n"
    "at 9000 close";

TEST(WalkthroughRead, EveryItem) {
  WalkError error;
  std::optional<Walkthrough> walk = ReadWalkthrough(kWalk, error);
  ASSERT_TRUE(walk) << static_cast<int>(error.kind) << " at line " << error.line;
  EXPECT_EQ(walk->game, "../jogo/jogo.ini");
  EXPECT_EQ(walk->gameFileLine, 3);
  ASSERT_EQ(walk->state.size(), 2u);
  EXPECT_EQ(walk->state[0].name, "jogo.rgs");
  EXPECT_EQ(walk->state[0].lines, (std::vector<std::string>{"0", "", "caf\xE9"}));
  EXPECT_FALSE(walk->state[1].present);
  ASSERT_EQ(walk->inputs.size(), 6u);
  const std::vector<WalkInput>& in = walk->inputs;
  EXPECT_EQ(in[0].kind, WalkInput::Kind::kStart);
  EXPECT_EQ(in[0].trace, (std::vector<std::string>{"Executando script: start.scp", ""}));
  EXPECT_EQ(in[0].traceFileLines, (std::vector<int32_t>{11, 12}));
  EXPECT_EQ(in[1].kind, WalkInput::Kind::kClick);
  EXPECT_EQ(in[1].atMs, 1520);
  EXPECT_EQ(in[1].x, 340);
  EXPECT_EQ(in[1].y, -2);
  EXPECT_TRUE(in[1].trace.empty());
  // A phrase keeps its blanks; "type" alone is Enter on an empty line.
  EXPECT_EQ(in[2].kind, WalkInput::Kind::kType);
  EXPECT_EQ(in[2].text, " SUBIR A ESCADA ");
  EXPECT_EQ(in[3].kind, WalkInput::Kind::kType);
  EXPECT_EQ(in[3].text, "");
  // The key's trailing blank and its lone CR are dropped, leaving "Up", and the "|fim" line after
  // that CR belongs to this input.
  EXPECT_EQ(in[4].kind, WalkInput::Kind::kKey);
  EXPECT_EQ(in[4].text, "Up");
  EXPECT_EQ(in[4].fileLine, 17);
  EXPECT_EQ(in[4].trace, (std::vector<std::string>{"fim <-Encerrou a execu\xE7\xE3o"}));
  EXPECT_EQ(in[5].kind, WalkInput::Kind::kClose);
  EXPECT_EQ(in[5].atMs, 9000);
}

// Each malformed file must be refused with its kind and the line reading stopped at; a file with
// no start names its last line, and a byte-order mark before the header makes it no walkthrough.
TEST(WalkthroughRead, FaultsNamedByLine) {
  const std::string head = "varneth walkthrough 1\n";
  const std::string start = head + "at 0 start\n";
  struct Case {
    std::string bytes;
    WalkError::Kind kind;
    int32_t line;
  };
  // Game and state lines are allowed only before the start, a trace line needs an input or a
  // present state before it, times must be whole numbers from zero up to a limit that never
  // decrease, and only trace lines may follow an end or close.
  const std::vector<Case> cases = {
      {"", WalkError::Kind::kNotWalkthrough, 1},
      {"varneth walkthrough 2\nat 0 start\n", WalkError::Kind::kNotWalkthrough, 1},
      {"\xEF\xBB\xBFvarneth walkthrough 1\n", WalkError::Kind::kNotWalkthrough, 1},
      {head, WalkError::Kind::kNoStart, 1},
      {head + "# only a comment\n", WalkError::Kind::kNoStart, 2},
      {head + "|a trace line\n", WalkError::Kind::kStrayTraceLine, 2},
      {head + "state jogo.nrg missing\n|x\n", WalkError::Kind::kStrayTraceLine, 3},
      {head + "walk north\n", WalkError::Kind::kUnknownLine, 2},
      {head + "game\n", WalkError::Kind::kUnknownLine, 2},
      {head + "game a.ini\ngame b.ini\n", WalkError::Kind::kDuplicateGame, 3},
      {head + "state ../jogo.rgs\n", WalkError::Kind::kBadStateName, 2},
      {head + "state start.scp\n", WalkError::Kind::kBadStateName, 2},
      {head + "state .rgs\n", WalkError::Kind::kBadStateName, 2},
      {head + "state jogo.rgs gone\n", WalkError::Kind::kUnknownLine, 2},
      {head + "at 5 start\n", WalkError::Kind::kFirstNotStart, 2},
      {head + "at 0 click 1,1\n", WalkError::Kind::kFirstNotStart, 2},
      {start + "at 0 start\n", WalkError::Kind::kStartAgain, 3},
      {start + "state jogo.rgs\n", WalkError::Kind::kStateAfterStart, 3},
      {start + "game jogo.ini\n", WalkError::Kind::kStateAfterStart, 3},
      {start + "at x click 1,1\n", WalkError::Kind::kBadTime, 3},
      {start + "at -1 click 1,1\n", WalkError::Kind::kBadTime, 3},
      {start + "at 99999999999999999999 click 1,1\n", WalkError::Kind::kBadTime, 3},
      {start + "at 604800001 click 1,1\n", WalkError::Kind::kBadTime, 3},
      {start + "at\n", WalkError::Kind::kBadTime, 3},
      {start + "at 10 jump\n", WalkError::Kind::kUnknownInput, 3},
      {start + "at 10 close now\n", WalkError::Kind::kUnknownInput, 3},
      {start + "at 10 click 1\n", WalkError::Kind::kBadPoint, 3},
      {start + "at 10 click 1,y\n", WalkError::Kind::kBadPoint, 3},
      {start + "at 10 click 1,70000\n", WalkError::Kind::kBadPoint, 3},
      {start + "at 10 key\n", WalkError::Kind::kNoKeyName, 3},
      {start + "at 10 key Page Up\n", WalkError::Kind::kNoKeyName, 3},
      {start + "at 10 key A\nat 9 key B\n", WalkError::Kind::kTimeGoesBack, 4},
      {start + "at 10 end\nat 11 key B\n", WalkError::Kind::kAfterEnd, 4},
      {start + "at 10 close\n|shutdown\nat 11 close\n", WalkError::Kind::kAfterEnd, 5},
  };
  for (const Case& c : cases) {
    WalkError error;
    EXPECT_FALSE(ReadWalkthrough(c.bytes, error)) << c.bytes;
    EXPECT_EQ(error.kind, c.kind) << c.bytes;
    EXPECT_EQ(error.line, c.line) << c.bytes;
  }
}

TEST(WalkthroughWrite, ReadsBackAsWritten) {
  WalkError error;
  std::optional<Walkthrough> walk = ReadWalkthrough(kWalk, error);
  ASSERT_TRUE(walk);
  // A game's text may hold a line break; the file keeps it on one line.
  walk->inputs[0].trace.push_back("two\r\nlines");
  // The second argument's lines are written as "# " comments, and the CR LF inside the added trace
  // line becomes ^M^J so it stays on one line.
  const std::string written = WriteWalkthrough(*walk, {"recorded by the player"});
  EXPECT_NE(written.find("\n# recorded by the player\n"), std::string::npos);
  EXPECT_NE(written.find("\n|two^M^Jlines\n"), std::string::npos);
  // The blank line read between the missing state and the start is not written back.
  EXPECT_NE(written.find("\nstate jogo.nrg missing\nat 0 start\n"), std::string::npos);
  std::optional<Walkthrough> again = ReadWalkthrough(written, error);
  ASSERT_TRUE(again);
  // Writing what was read back gives the same bytes, and the typed phrases keep their outer blanks
  // through the trip.
  EXPECT_EQ(WriteWalkthrough(*again, {"recorded by the player"}), written);
  EXPECT_EQ(again->inputs[2].text, " SUBIR A ESCADA ");
  EXPECT_EQ(again->inputs[3].text, "");
}

TEST(WalkthroughWrite, NewTracesKeepEverythingElse) {
  const std::string original =
      "varneth walkthrough 1\n"
      "# why this walk exists\n"
      "state jogo.rgs\n"
      "|kept\n"
      "at 0 start\n"
      "|old 1\n"
      "# a note about the click\n"
      "|old 2\n"
      "at 10 click 1,2\n"
      "|old 3\n"
      "at 20 end\n";
  // The three lists are the traces of the start, the click and the end, in input order; an empty
  // list leaves its input with no trace lines.
  const std::string updated = ReplaceWalkTraces(original, {{"new 1"}, {}, {"new 2", "new\nthree"}});
  // Every old '|' line after an input goes, even one past a comment, while comments and the
  // state's trace stay; new lines follow their input's line directly, a line break written as ^J.
  EXPECT_EQ(updated,
            "varneth walkthrough 1\n"
            "# why this walk exists\n"
            "state jogo.rgs\n"
            "|kept\n"
            "at 0 start\n"
            "|new 1\n"
            "# a note about the click\n"
            "at 10 click 1,2\n"
            "at 20 end\n"
            "|new 2\n"
            "|new^Jthree\n");
  // A replay that ended early leaves the later inputs without a trace.
  EXPECT_EQ(ReplaceWalkTraces(original, {{"only"}}),
            "varneth walkthrough 1\n# why this walk exists\nstate jogo.rgs\n|kept\nat 0 start\n"
            "|only\n# a note about the click\nat 10 click 1,2\nat 20 end\n");
}

std::vector<ReplayedLine> Lines(std::vector<std::string> texts) {
  std::vector<ReplayedLine> lines;
  for (std::string& t : texts) lines.push_back({std::move(t), "praia", 3});
  return lines;
}

// The walk has three inputs: the start with a and b, the key with c and a line holding ^J, and the
// end with none.
TEST(WalkthroughCompare, FirstDifference) {
  WalkError error;
  std::optional<Walkthrough> walk = ReadWalkthrough(
      "varneth walkthrough 1\nat 0 start\n|a\n|b\nat 5 key A\n|c\n|two^Jlines\nat 9 end\n", error);
  ASSERT_TRUE(walk);
  struct Case {
    const char* what;
    std::vector<std::vector<ReplayedLine>> replayed;
    bool differs;
    size_t input, index;
    std::optional<std::string> expected, actual;
  };
  // Replayed list i belongs to input i; the difference names the input, the index of the first
  // unmatched line, and the expected and actual lines, empty on a side that ran out.
  const std::vector<Case> cases = {
      {"equal", {Lines({"a", "b"}), Lines({"c", "two\nlines"}), {}}, false, 0, 0, {}, {}},
      {"changed line", {Lines({"a", "B"}), Lines({"c"}), {}}, true, 0, 1, "b", "B"},
      {"line missing", {Lines({"a", "b"}), Lines({"c"}), {}}, true, 1, 1, "two^Jlines", {}},
      {"line added", {Lines({"a", "b", "x"}), Lines({"c"}), {}}, true, 0, 2, {}, "x"},
      // A line that moved past an input is a difference: the inputs came at other moments.
      {"line moved", {Lines({"a"}), Lines({"b", "c"}), {}}, true, 0, 1, "b", {}},
      {"replay ended early", {Lines({"a", "b"})}, true, 1, 0, "c", {}},
      {"ended before an empty input",
       {Lines({"a", "b"}), Lines({"c", "two\nlines"})},
       true,
       2,
       0,
       {},
       {}},
  };
  // The replayed "two\nlines" matches the recorded "two^Jlines", and a missing list is a
  // difference even for the end, whose recorded trace is empty.
  for (const Case& c : cases) {
    std::optional<WalkDifference> d = FirstWalkDifference(*walk, c.replayed);
    ASSERT_EQ(d.has_value(), c.differs) << c.what;
    if (!d) continue;
    EXPECT_EQ(d->input, c.input) << c.what;
    EXPECT_EQ(d->index, c.index) << c.what;
    EXPECT_EQ(d->expected, c.expected) << c.what;
    EXPECT_EQ(d->actual ? std::optional<std::string>(d->actual->text) : std::nullopt, c.actual)
        << c.what;
  }
}

}  // namespace
}  // namespace varneth
