// Text blocks: gathering the lines up to the closing apostrophe, markup and the piece handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

using Strings = std::vector<std::string>;

class TextBlockTest : public GameFixture {
 protected:
  TextBlockTest() {
    game.GameFolderUrl = "file:///jogo/";
    game.Registers[3] = "tr\xEAs";
    game.Registers[4] = "1234567.125";
    game.Registers[6] = "0.25";
    game.Registers[9] = "abc";
    game.Registers[11] = " 3.5 ";
    game.Registers[12] = "3,5";
    game.Registers[250] = "fim";
  }

  // Runs the script and returns its trace without the four lines that open a fresh run.
  Strings RunBody(const std::string& script) {
    WriteScript("bloco", script);
    Strings trace = Run("bloco");
    // A fresh run's trace is expected to begin with four lines. When it is shorter, the whole
    // trace is returned so that the test's own comparison shows the mismatch, and the iterator
    // never moves past the end.
    EXPECT_GE(trace.size(), 4u);
    return trace.size() < 4 ? trace : Strings(trace.begin() + 4, trace.end());
  }
  // The texts the blocks handed over to be shown, in order.
  Strings Shown() const {
    Strings out;
    const std::string prefix = "ShowBlockText:";
    // Only calls with the prefix are kept, and the prefix is cut off, so "ShowBlockText:abc"
    // becomes "abc".
    for (const std::string& call : steps.calls)
      if (StartsWith(call, prefix)) out.push_back(call.substr(prefix.size()));
    return out;
  }
};

TEST_F(TextBlockTest, PiecesAreJoinedWithOneBlankUpToTheClosingApostrophe) {
  // Each piece before the closing one is trimmed and followed by one blank, and the empty line
  // gives a blank of its own: "Era uma vez " + "um castelo " + " " + "no alto". The words after
  // the closing apostrophe are dropped.
  Strings trace = RunBody(
      "'Era uma vez\n"
      "   um castelo  \n"
      "\n"
      "no alto' zzz perdido\n"
      "zzz depois\n");
  EXPECT_EQ(Shown(), Strings{"Era uma vez um castelo  no alto"});
  EXPECT_EQ(trace, (Strings{"   0: no alto", "   4: zzz "}));
}

TEST_F(TextBlockTest, OneLineBlocks) {
  // Each case has the script, the one text it shows and the expected trace. In the first case,
  // "def" after the closing apostrophe is neither shown nor run.
  const struct {
    const char* script;
    const char* shown;
    Strings trace;
  } cases[] = {
      {"'abc'def\nzzz\n", "abc", {"   0: abc", "   1: zzz "}},
      // The blanks after the opening apostrophe belong to the text.
      {"  '  abc  '  \n", "  abc  ", {"   0:   abc  "}},
      {"''\n", "", {"   0: "}},
      // A bar may stand before the apostrophe.
      {"| 'abc'\n", "abc", {"   0: abc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // Shown() reads every call recorded so far, so each case clears the record first.
    steps.calls.clear();
    EXPECT_EQ(RunBody(c.script), c.trace);
    EXPECT_EQ(Shown(), Strings{c.shown});
  }
}

TEST_F(TextBlockTest, ApostropheAtTheStartOfALineClosesWithAnEmptyPiece) {
  EXPECT_EQ(RunBody("'abc\n'zzz\nzzz\n"), (Strings{"   0: ", "   2: zzz "}));
  EXPECT_EQ(Shown(), Strings{"abc "});
}

TEST_F(TextBlockTest, ABlockMayFollowABlockDirectly) {
  game.RecordDisplayModel("1");
  EXPECT_EQ(RunBody("'um'\n'dois\ntr\xEAs'\nzzz\n"),
            (Strings{"   0: um", "   1: tr\xEAs", "   3: zzz "}));
  EXPECT_EQ(Shown(), (Strings{"um", "dois tr\xEAs"}));
}

TEST_F(TextBlockTest, ABlockWithoutClosingApostropheShowsWhatItGathered) {
  // "  def  " is trimmed to "def", and since no closing piece comes, the text ends with the blank
  // that follows each piece.
  RunBody("zzz\n'abc\n  def  \n");
  EXPECT_EQ(Shown(), Strings{"abc def "});
  steps.calls.clear();
  RunBody("'abc\n");
  EXPECT_EQ(Shown(), Strings{"abc "});
}

TEST_F(TextBlockTest, ABlockClosingOnTheLastLineEndsTheRun) {
  EXPECT_EQ(RunBody("zzz\n'a\nb'\n"), (Strings{"   0: zzz ", "   1: b"}));
  EXPECT_EQ(Shown(), Strings{"a b"});
}

TEST_F(TextBlockTest, MarkupFollowsTheDisplayModel) {
  const struct {
    const char* model;
    const char* text;
    const char* closing;
  } cases[] = {
      {"0", "a\r\nb c d,e f", "d,e f"},
      {"1", "a\r\nb c d,e f", "d,e f"},
      {"2", "a<br>b&nbsp;c d,e&nbsp;f", "d,e&nbsp;f"},
      {"3",
       "a\xA7"
       "b c d,e f",
       "d,e f"},
      {"4",
       "a\xA7"
       "b c d,e f",
       "d,e f"},
  };
  // In the expected texts, the \xA7 byte becomes "\r\n" in models 0 and 1 and "<br>" in model 2,
  // and it stays as written in models 3 and 4. "~" becomes "&nbsp;" in model 2 and a blank
  // elsewhere. "^" always becomes ",". The blank between pieces stays plain in every model.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("model ") + c.model);
    game.RecordDisplayModel(c.model);
    steps.calls.clear();
    // The trace shows the closing piece with its markup expanded.
    EXPECT_EQ(RunBody("'a\xA7"
                      "b~c\nd^e~f'\n"),
              Strings{std::string("   0: ") + c.closing});
    EXPECT_EQ(Shown(), Strings{c.text});
  }
}

TEST_F(TextBlockTest, EveryPieceButTheLastGoesThroughThePieceHandler) {
  // The handler receives each piece before it is joined. The closing piece "tr\xEAs" reaches the
  // shown text unwrapped.
  in.textBlocks.piece = [](Interpreter&, std::string_view piece) {
    return "[" + std::string(piece) + "]";
  };
  RunBody("'um\n#dois\ntr\xEAs'\n");
  EXPECT_EQ(Shown(), Strings{"[um] [#dois] tr\xEAs"});
}

TEST_F(TextBlockTest, DirectivesAreNotAppliedToTheClosingPiece) {
  game.RecordDisplayModel("2");
  // The record is not cleared between the two runs, so Shown() returns both blocks in run order.
  // In both blocks the "#" text is the closing piece.
  RunBody("'#lnk,sala,Entrar' zzz\n");
  RunBody("'abc\n#3'\n");
  EXPECT_EQ(Shown(), (Strings{"#lnk,sala,Entrar", "abc #3"}));
}

TEST_F(TextBlockTest, DirectivesAreShownAsWrittenOutsideModelTwo) {
  for (const char* model : {"0", "1", "3"}) {
    SCOPED_TRACE(std::string("model ") + model);
    game.RecordDisplayModel(model);
    steps.calls.clear();
    // The pieces are "", "#lnk,sala,Entrar", "#3" and an empty closing piece. With a blank after
    // each of the first three, the shown text is " #lnk,sala,Entrar #3 ".
    RunBody("'\n#lnk,sala,Entrar\n#3\n'\n");
    EXPECT_EQ(Shown(), Strings{" #lnk,sala,Entrar #3 "});
  }
}

}  // namespace
}  // namespace varneth::testing
