// Text output: the message commands, the style commands, "print" and its canvas writer with
// inline links, the model-3 writing position and the picture-screen links.
#include "present/text/text_output.h"

#include "present/present_fixture.h"
#include "present/screen/layout.h"

namespace varneth::testing {
namespace {

class TextOutputTest : public PresentFixture {
 protected:
  // Runs one script of the given lines and returns its trace without the header.
  Strings Lines(const std::string& text) {
    WriteScript("t", text);
    Strings out = Run("t");
    out.erase(out.begin(), out.begin() + static_cast<long>(Header("t").size()));
    return out;
  }
};

TEST_F(TextOutputTest, MessagesInModel1JoinWithoutSeparatorsAndTraceTheirStart) {
  LoadLayout();
  EXPECT_EQ(
      Lines("msg+ Um, dois\nmsg+ \xA7tr~es\nlinefeed\n'bloco'"),
      (Strings{"   0: msg+ Um, d...", "   1: msg+ \xA7tr~e...", "   2: linefeed ", "   3: bloco"}));
  EXPECT_EQ(D().layout.msgText, "Um, dois\r\ntr es\r\nbloco");
  game.CurrentLine = 0;
  Execute("msg=");
  EXPECT_EQ(in.TraceText, "   0: msg= ...<-Falta texto!!!");
  EXPECT_EQ(D().layout.msgText, "");
}

TEST_F(TextOutputTest, EachModelPutsMessagesInItsOwnPlace) {
  game.Settings[SettingsLine::kInitialDisplayModel] = "0";
  LoadLayout();
  Execute("msg= a");
  Execute("msg= b");
  EXPECT_EQ(D().layout.msgMd0Text, "ab") << "model 0 does not clear the memo";
  Execute("clearmsg");
  EXPECT_EQ(D().layout.msgMd0Text, "");

  Execute("modo= 3");
  Execute("'um bloco'");
  Execute("'outro'");
  EXPECT_EQ(D().memo3, "um bloco\r\noutro");
  Execute("cleartxt");
  EXPECT_EQ(D().memo3, "");

  Execute("modo= 2");
  size_t header = D().htmlPage.size();
  Execute("msg+ <b>sem convers\xE3o</b> @x|y|");
  ASSERT_EQ(D().htmlPage.size(), header + 1);
  EXPECT_EQ(D().htmlPage.back(), "<b>sem convers\xE3o</b> @x|y|");
}

TEST_F(TextOutputTest, StyleCommandsTraceAndSetTheStyle) {
  game.Settings[SettingsLine::kTextFontName] = "Tahoma";
  game.Settings[SettingsLine::kTextFontSize] = "10";
  LoadLayout();
  EXPECT_EQ(Lines("fonte= Arial,14,FF8000,x\nfntface=\nentrelinha= 22\nszelink= q"),
            (Strings{"   0: fonte= Arial,14,FF8000,bold,normal,normal", "   1: fntface= Tahoma",
                     "   2: entrelinha= 22", "   3: szelink= q"}));
  const Display& d = D();
  EXPECT_EQ(d.style.fontName, "Tahoma");
  EXPECT_EQ(d.style.fontSize, 14);
  EXPECT_EQ(d.style.textColor, Rgb(0xFF, 0x80, 0x00));
  EXPECT_TRUE(d.style.bold);
  EXPECT_FALSE(d.style.italic);
  EXPECT_EQ(d.lineSpacing, 22);
  EXPECT_EQ(d.linkUnderlineWidth, 1) << "a broken width counts as 1";
  // A fresh run resets the spacing and the style.
  WriteScript("vazio", "");
  Run("vazio");
  EXPECT_EQ(D().style.fontSize, 10);
  // A size that is not a number ends the run.
  Lines("fonte= ,grande\nmsg= depois");
  EXPECT_EQ(D().layout.msgText, "");
}

// Sizes and link numbers that must be integers end the run, and the player is told the text.
TEST_F(TextOutputTest, ABrokenNumberEndsTheRunNamingTheText) {
  LoadLayout();
  const std::pair<const char*, const char*> cases[] = {
      {"fonte= ,grande", "'grande'"},
      {"telafntalt= 12px", "'12px'"},
      {"lnkpan= Sair,sala,1,2,3,4,m\xE3o", "'m\xE3o'"},
      {"linktel= Sair,sala,1,2,3,4,m\xE3o", "'m\xE3o'"},
  };
  for (const auto& [line, text] : cases) {
    SCOPED_TRACE(line);
    dialogs.errors.clear();
    Lines(line);
    EXPECT_EQ(dialogs.errors, Strings{"Erro no script t: " + std::string(text) +
                                      " n\xE3o \xE9 um n\xFAmero v\xE1lido"});
  }
}

// The estimating painter: 6 pixels a character plus 1, lines of 15 pixels at size 10.
TEST_F(TextOutputTest, TheCanvasWriterWrapsWordsAndNeverSplitsThem) {
  LoadLayout();
  struct Case {
    const char* text;
    int width;
    int lines;
  } cases[] = {
      {"curta", 300, 1},
      {"aaaa bbbb cccc", 40, 3},
      {"aaaa bbbb cccc", 62, 2},         // "aaaa " and "bbbb " fit exactly
      {"abcdefghij klmnopqrst", 20, 3},  // too wide even at the line's start: next line
      {"um\xA7"
       "dois\xA7tr\xEAs",
       500, 3},
      {"fim\xA7", 500, 1},  // a final section sign ends the text
  };
  for (const Case& c : cases) {
    Execute("print= " + std::string(c.text) + ",0,0," + std::to_string(c.width));
    EXPECT_EQ(D().pictureStackY, 15 * c.lines) << c.text;
  }
}

TEST_F(TextOutputTest, InlineLinksBecomeAreasThatCoverTheirLabels) {
  LoadLayout();
  Execute("print= ver @a concha|concha&Prm=2| agora,10,20,300,,,,,");
  EXPECT_EQ(in.TraceText, "   0: print= ver @,10,20,300,251,FFFFFF,biu,000000,10");
  const ClickArea& a = D().areas[0];
  EXPECT_TRUE(a.active);
  EXPECT_EQ(a.label, "a concha");
  EXPECT_EQ(a.target, "concha&Prm=2");
  EXPECT_EQ(a.left, 10 + 25);  // after "ver "
  EXPECT_EQ(a.top, 20);
  EXPECT_EQ(a.width, 49);
  EXPECT_EQ(a.height, 15);
  EXPECT_EQ(a.cursor, 1);
  // A link on the second line, and the twenty-first link takes the group's first record again.
  Execute("print= aaaaaaaaaa @b|x|,0,0,70");
  EXPECT_EQ(D().areas[1].left, 0);
  EXPECT_EQ(D().areas[1].top, 15);
  for (int i = 0; i < 19; ++i) Execute("print= @c|y|");
  EXPECT_EQ(D().areas[0].label, "c");
  // The link is drawn in the link colour of a surface the estimate leaves alone, but underlined.
  EXPECT_EQ(D().screenBuffer.Pixel(10 + 25, 20 + 14), D().style.visitedLinkColor);
}

TEST_F(TextOutputTest, Model3WritingPositionAndLinksFollowOneAnother) {
  game.Settings[SettingsLine::kInitialDisplayModel] = "3";
  WritePicture("a.bmp", 30, 20, Rgb(9, 9, 9));
  LoadLayout();
  EXPECT_EQ(Lines("postxt= 5,7\nlnfeed=\nlinktel= a.bmp,um\nlinktel= a.bmp,dois"),
            (Strings{"   0: postxt= 5,7", "   1: lnfeed= ", "   2: linktel= a.bmp,um",
                     "   3: linktel= a.bmp,dois"}));
  const Display& d = D();
  EXPECT_EQ(d.areas[60].left, 5);
  EXPECT_EQ(d.areas[60].top, 17);
  EXPECT_EQ(d.areas[61].left, 35) << "the second picture follows the first";
  EXPECT_EQ(d.areas[61].top, 17);
  EXPECT_EQ(d.telMod3.Pixel(40, 20), Rgb(9, 9, 9));

  Execute("modo= 1");
  game.CurrentLine = 0;
  Execute("postxt= 1,2");
  EXPECT_EQ(in.TraceText, "   0: postxt=  <--- n\xE3o est\xE1 no modo 3");
  Execute("linktel= falta.png,x");
  EXPECT_EQ(in.TraceText, "   0: linktel= falta.png <--- arquivo n\xE3o existe");
  EXPECT_FALSE(D().areas[0].active);
  Execute("linktel= Norte do mapa,@pos,4,5");
  EXPECT_EQ(in.TraceText, "Norte,@pos");
  EXPECT_EQ(D().areas[0].left, 4);
  Execute("modo= 0");
  Execute("linktel= x,y");
  EXPECT_EQ(in.TraceText, "   0: linktel=  <--- n\xE3o funciona no modelo \"0\"");
}

// Each word wider than the box moves down a line, the first one too, so the writing position ends
// below three lines of 30 pixels and an empty one.
TEST_F(TextOutputTest, Model3WordsWiderThanTheBoxEachTakeTheNextLine) {
  game.Settings[SettingsLine::kInitialDisplayModel] = "3";
  LoadLayout();
  EXPECT_EQ(Lines("print= MMMM MMMM MMMM,0,0,10,300,,,,20\npostxt= $,$"),
            (Strings{"   0: print= MMMM ,0,0,10,300,FFFFFF,biu,000000,20", "   1: postxt= 0,120"}));
}

TEST_F(TextOutputTest, CaptionsAndClearCommands) {
  LoadLayout();
  Execute("legenda= Ol\xE1,10,20,200,30,Verdana,,FFFF00,FFFF00");
  EXPECT_EQ(in.TraceText, "   0: legenda= Ol\xE1,10,20,200,30");
  const Layout& l = D().layout;
  EXPECT_EQ(l.captionText, "Ol\xE1");
  EXPECT_EQ(l.legda.font.size, 1);
  EXPECT_EQ(l.sombra.left, 10) << "equal colours: no shadow offset";
  Execute("legenda= Ol\xE1,10,20,200,30,Verdana,12,FFFF00,000000");
  EXPECT_EQ(l.sombra.left, 8);
  EXPECT_EQ(l.sombra.top, 22);

  Execute("clearbuf 00FF00,1,1,2,2");
  EXPECT_EQ(D().screenBuffer.Pixel(2, 2), Rgb(0, 255, 0));
  EXPECT_EQ(D().screenBuffer.Pixel(3, 3), D().style.backColor);
  Execute("cls 0000FF");
  EXPECT_EQ(D().tela.Pixel(100, 100), Rgb(0, 0, 255));
  Execute("msg= texto");
  Execute("cleartotal");
  EXPECT_EQ(D().layout.msgText, "");
  EXPECT_EQ(D().tela.Pixel(100, 100), D().style.backColor);
}

}  // namespace
}  // namespace varneth::testing
