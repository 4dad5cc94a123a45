// Arcade scripts as transcripts: flow, pauses on the test clock, registers shared with the main
// game, the window's place, shapes and their clicks, text with links, typed input, failures.
#include "arcade/arcade.h"

#include "arcade/arcade_input.h"
#include "engine/text.h"
#include "support/game_fixture.h"
#include "support/recording_text_painter.h"

namespace varneth::testing {
namespace {

// Every character is 10 pixels wide and a line as high as the font's size; draws are recorded.
class GridHost : public ArcadeHost {
 public:
  TextPainter& Text() override { return painter; }
  bool Pointer(int32_t& x, int32_t& y) const override {
    x = pointerX, y = pointerY;
    return true;
  }
  RecordingTextPainter painter;
  int32_t pointerX = 0, pointerY = 0;
};

class ArcadeTest : public GameFixture {
 protected:
  ArcadeTest() {
    RegisterArcadeCommands(in.Commands());
    game.Settings[SettingsLine::kWindowLeft] = "100";
    game.Settings[SettingsLine::kWindowTop] = "50";
    game.Settings[SettingsLine::kWindowWidth] = "800";
    game.Settings[SettingsLine::kWindowHeight] = "600";
    game.Settings[SettingsLine::kTextFontSize] = "10";
    A().SetHost(&host);
  }
  Arcade& A() { return ArcadeOf(in); }
  // Runs `arcade` as the arcade script "arc" from a main script.
  void Play(const std::string& arcade, const std::string& zonplay = "zonplay= arc") {
    WriteScript("arc", arcade);
    WriteScript("start", zonplay + "\nreg= 200,after");
    Run("start");
  }
  const std::string& R(int n) { return game.Registers[static_cast<size_t>(n)]; }
  // The texts written, one "x,y:text" each.
  std::vector<std::string> Written() const {
    std::vector<std::string> lines;
    for (const PlacedText& p : host.painter.Placed())
      lines.push_back(std::to_string(p.x) + "," + std::to_string(p.y) + ":" + p.text);
    return lines;
  }
  GridHost host;
};

TEST_F(ArcadeTest, FlowAndRegistersAreSharedWithTheMainGame) {
  struct Case {
    std::string script;
    std::string expected;  // register 1 afterwards
  };
  const Case cases[] = {
      {"reg= 1,5\ninc 1", "6"},
      {"reg= 1,a\nbreak\nreg= 1,b\nreg$ 1,~c^", "a c,"},
      // "goto" runs the line after the label in the same step; a missing label goes on.
      {"goto x\nreg= 1,no\n:x\nreg= 1,yes", "yes"},
      {"reg= 1,a\ngoto nowhere\nreg$ 1,b", "ab"},
      {"reg= 1,a\nfim\nreg= 1,b", "a"},
      {"reg= 1,3\nifreg> 1,2,big\nreg= 1,small\nfim\n:big\nreg$ 1,!", "3!"},
      {"reg= 1,b\nif~ 1,a,c,reg$,1,x", "bx"},
      {"reg= 1,4\nif= 1,4,reg=,1,four", "four"},
      {"reg= 1,2\nreg: 1,7", "0.285714285714286"},
      {"reg= 1,-7\nreg/ 1,2", "-3"},
      {"regtxt= 1,'one\ntwo\nthree'\nreg$ 1,!", "one two three!"},
      {"reg= 2,x\nreg= 3,y\nswap 2,3\nreg= 1,#2", "y"},
      {"defreg 7,pontos\nreg= $pontos,9\nreg= 1,#7", "9"},
      // A register past RegisterCount makes the command do nothing.
      {"reg= 1,a\nreg= 999,b\ninc 999\nreg$ 1,b", "ab"},
      {"reg= 1,1\ngosub :sub\nreg$ 1,3\nfim\n:sub\nreg$ 1,2\nreturn", "123"},
      // One gosub level: a second gosub while one is pending does nothing.
      {"gosub :a\nreg$ 1,4\nfim\n:a\nreg= 1,1\ngosub :b\nreg$ 1,2\nreturn\n:b\nreg$ 1,x", "124"},
      {"reg= 1,r\nreturn\nreg$ 1,s", "rs"},
      // The arcade's own keywords and rules, where the main engine's differ.
      {"reg= 1,10\nadd 1,5\nsub 1,2\nmul 1,3\nint 1,4", "9"},
      {"reg= 1,7\nreg: 1,2.5", "7"},                // an integer divisor: "2.5" is none, so 1
      {"if~ 1,,c,reg$,1,x", "x"},                   // an empty bound stays empty
      {"reg= 1,abc\nif< 1,5,reg=,1,less", "less"},  // a register's text reads as 0
      {"reg= 1,a\nparam= 1,Prm", "a"},              // parameters in lower case only
      {"reg= 0,\nreg$ zz,q\nreg= 1,#0", "q"},       // no number is register 0
      {"reg= 2,b\nregtxt= 1,'a\n#2\nc'", "a b c"},  // "#" and a register number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    game.Registers[1].clear();
    Play(c.script);
    EXPECT_EQ(R(1), c.expected);
    EXPECT_EQ(R(200), "after");  // the main script goes on after the arcade run
  }
}

TEST_F(ArcadeTest, GosubToAnotherScriptReturnsToTheScriptThatCalled) {
  WriteScript("sub", "reg$ 1,b\nreturn");
  Play("reg= 1,a\ngosub sub\nreg$ 1,c\ngosub sub\nreg$ 1,d");
  EXPECT_EQ(R(1), "abcbd");
  EXPECT_EQ(A().state.script, "arc.scp");
}

TEST_F(ArcadeTest, ScriptContinuesWithTheSecondLineOfTheNewScript) {
  WriteScript("next", "reg= 1,first\nreg$ 1,second");
  Play("reg= 1,x\nscript next\nreg= 1,never");
  EXPECT_EQ(R(1), "xsecond");
}

TEST_F(ArcadeTest, PausesRunOnTheGameClock) {
  Play("pausa 5\ndelay 7\npause= 2,off");
  EXPECT_EQ(loop.NowMs(), 50 + 7 + 20);
}

TEST_F(ArcadeTest, FrameRateCountsRefreshesIntoItsRegister) {
  std::string script = "framerate 9\n";
  for (int i = 0; i < 10; ++i) script += "refresh\n";
  script += "pausa 101";
  Play(script);
  EXPECT_EQ(R(9), "10");
}

TEST_F(ArcadeTest, FailureEndsTheArcadeRunOnlyAndIsReported) {
  for (const std::string line : {"reg/ 1,0", "if> 1,abc,reg=,1,x", "ifmodo= z,a"}) {
    SCOPED_TRACE(line);
    dialogs.errors.clear();
    game.Registers[200].clear();
    Play("reg= 1,a\n" + line + "\nreg= 1,b");
    EXPECT_EQ(R(1), "a");
    EXPECT_EQ(R(200), "after");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(dialogs.errors[0].starts_with("Erro no script arc.scp: ")) << dialogs.errors[0];
    EXPECT_FALSE(A().state.running);
  }
}

TEST_F(ArcadeTest, ZonplayPlacesTheWindowAndKeepsItsSizeOnTheScreen) {
  struct Case {
    std::string args;
    Rect window;
  };
  const Case cases[] = {
      {"", {100, 50, 760, 420}},
      {",20,30,200,100", {120, 80, 200, 100}},
      {",-100,-5,200,100", {100, 5, 200, 100}},
      {",{}", {100, 50, 800, 600}},
      {",x,y,w,h", {100, 50, 760, 420}},
      // Zero, negative and huge sizes are kept to the screen (1920 x 1080 without one).
      {",0,0,0,-5", {100, 50, 1, 1}},
      {",0,0,99999999,2000000000", {100, 50, 1920, 1080}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Play("reg= 1,ran", "zonplay= arc" + c.args);
    EXPECT_EQ(A().state.window, c.window);
    EXPECT_TRUE(A().state.shown);
    EXPECT_EQ(A().state.buffer.Width(), c.window.width);
    EXPECT_EQ(A().state.tela.Height(), c.window.height);
  }
  // "()" leaves the place and size as they are.
  Play("", "zonplay= arc,()");
  EXPECT_EQ(A().state.window, (Rect{100, 50, 1920, 1080}));
}

TEST_F(ArcadeTest, ZonplayWithoutTheScriptHidesTheWindowAndOffClosesIt) {
  Play("reg= 1,x");
  EXPECT_TRUE(A().state.shown);
  WriteScript("start", "zonplay= missing\nreg= 200,after");
  Run("start");
  EXPECT_FALSE(A().state.shown);
  EXPECT_EQ(R(200), "after");
  Play("reg= 1,x");
  WriteScript("start", "zonplay= off");
  Run("start");
  EXPECT_FALSE(A().state.shown);
}

TEST_F(ArcadeTest, StopEndsWhenNoInputCanComeAndStoresAKeyOrButton) {
  Play("reg= 1,x\nstop 1\nreg$ 1,y");
  EXPECT_EQ(R(1), "xy");
  loop.PostAt(30, [this] { game.LastKeyDown = 13; });
  Play("stop 1");
  EXPECT_EQ(R(1), "Enter");
  EXPECT_EQ(game.LastKeyDown, 0);
  loop.PostAt(loop.NowMs() + 30, [this] { A().state.pressedButton = "btrg"; });
  Play("stop 1");
  EXPECT_EQ(R(1), "btrg");
}

TEST_F(ArcadeTest, ShapesAddAreasAndTheTwentyFirstOverwritesTheFirst) {
  Play("shape= ola,5,6\nshape= menu,10,20,,,alvo");
  EXPECT_EQ(A().state.nextArea, 1);
  const ArcadeArea& area = A().state.areas[0];
  EXPECT_TRUE(area.active);
  EXPECT_EQ(area.picture, "menu");
  EXPECT_EQ((Rect{area.x, area.y, area.width, area.height}), (Rect{10, 20, 40, 10}));
  // The text was underlined with the font colour, 6 pixels above its bottom.
  EXPECT_EQ(A().state.buffer.Pixel(12, 24), A().state.bufferFont.color);

  std::string many = "modo= 1\n";
  for (int i = 0; i < 21; ++i) many += "shape= a" + std::to_string(i) + ",0,0,,,s\n";
  Play(many);
  EXPECT_EQ(A().state.areas[0].picture, "a20");
  EXPECT_EQ(A().state.areas[1].picture, "a1");
  EXPECT_EQ(A().state.nextArea, 1);
}

TEST_F(ArcadeTest, ClicksOnAreasRunTheirScriptOrLabel) {
  WriteScript("clicked", "reg= 1,script&\nparam= 2,prm");
  Play("shape= go,0,0,,,clicked&Prm=P\nshape= lbl,100,0,,,:here\nfim\n:here\nreg= 1,label");
  Arcade& a = A();
  ArcadePointerMoved(a, 5, 5);
  ArcadePointerPressed(a, 5, 5, "btlf");
  EXPECT_EQ(a.state.press.x, 5);
  ArcadePointerReleased(a);
  EXPECT_EQ(R(1), "script&");
  EXPECT_EQ(R(2), "P");
  EXPECT_EQ(a.state.script, "clicked.scp");
  // A label is looked up in the lines now loaded, so the first script runs again first.
  WriteScript("start", "zonplay= arc\n");
  Run("start");
  EXPECT_EQ(ArcadePointerMoved(a, 100, 0), 1);
  ArcadePointerPressed(a, 100, 0, "btlf");
  ArcadePointerReleased(a);
  EXPECT_EQ(R(1), "label");
  // Away from every area nothing runs.
  game.Registers[1].clear();
  EXPECT_EQ(ArcadePointerMoved(a, 500, 300), 0);
  ArcadePointerReleased(a);
  EXPECT_EQ(R(1), "");
}

TEST_F(ArcadeTest, NestedRunFromAClickKeepsTheOuterRunRunning) {
  WriteScript("inner", "reg= 1,inner");
  bool runningAfterInner = false;
  loop.PostAt(5, [this] {
    ArcadePointerMoved(A(), 1, 1);
    ArcadePointerPressed(A(), 1, 1, "btlf");
    ArcadePointerReleased(A());
  });
  loop.PostAt(8, [&] { runningAfterInner = A().state.running; });
  Play("shape= x,0,0,20,20,inner\npausa 10");
  EXPECT_EQ(R(1), "inner");
  EXPECT_TRUE(runningAfterInner);
  EXPECT_FALSE(A().state.running);
}

TEST_F(ArcadeTest, PrintWrapsWordsMakesLinksAndStopsAtTheBottom) {
  Play("print aa bb @link|alvo| cc~dd,10,20,70,60");
  // Lines of 15 pixels (size 10): a box 60 high holds the rows at 0, 15 and 30.
  // The blank after a link is a token of its own.
  EXPECT_EQ(Written(),
            (Strings{"10,20:aa ", "40,20:bb ", "10,35:link", "50,35: ", "10,50:cc ", "40,50:dd"}));
  const ArcadeArea& link = A().state.areas[0];
  EXPECT_EQ(link.script, "alvo");
  EXPECT_EQ((Rect{link.x, link.y, link.width, link.height}), (Rect{10, 35, 40, 10}));
  host.painter.drawn.clear();
  Play("print one two three four five six seven,0,0,50,40");
  EXPECT_EQ(Written(), (Strings{"0,0:one ", "0,15:two "}));
  host.painter.drawn.clear();
  Play("print averyveryverylongword x,0,0,50,100");
  // A word wider than the box goes to the next row, still from the left edge.
  EXPECT_EQ(Written(), (Strings{"0,15:averyveryverylongword ", "0,30:x"}));
}

TEST_F(ArcadeTest, TypedInputFillsTheRegisterAndRunsItsScript) {
  Play("reg= 4,old\ninptdef= ,,,,,,up\ninput= 4,10,10,100,20,:typed\nfim\n:typed\nreg= 5,#4");
  Arcade& a = A();
  EXPECT_TRUE(a.state.input.visible);
  EXPECT_EQ(a.state.input.text, "old");
  ArcadeInputEntered(a, "norte");
  EXPECT_EQ(R(4), "NORTE");
  EXPECT_FALSE(a.state.input.visible);
  EXPECT_EQ(R(5), "NORTE");
}

TEST_F(ArcadeTest, GetMouseIsRelativeToTheMainWindowOrMinusOne) {
  host.pointerX = 150, host.pointerY = 80;
  Play("getmouse 1,2");
  EXPECT_EQ(R(1) + "," + R(2), "50,30");
  host.pointerX = 99;
  Play("getmouse 1,2");
  EXPECT_EQ(R(1) + "," + R(2), "-1,-1");
}

TEST_F(ArcadeTest, ScreenCommandsFillAndShowTheBuffer) {
  Play("zonplay= arc", "zonplay= arc,0,0,40,30");
  Play("clearbuf FF0000\nclearbuf box,00FF00,2,2,3,3\ncleartela 0000FF\nrefresh 0,0,1,1",
       "zonplay= arc,()");
  const ArcadeState& s = A().state;
  EXPECT_EQ(s.buffer.Pixel(0, 0), Rgb(255, 0, 0));
  EXPECT_EQ(s.buffer.Pixel(3, 3), Rgb(0, 255, 0));
  // At the end of a run the visible picture becomes a copy of the buffer.
  EXPECT_EQ(s.tela, s.buffer);
  EXPECT_EQ(s.tela.Width(), 40);
}

TEST_F(ArcadeTest, RandomAddsFromZeroToN) {
  for (int i = 0; i < 20; ++i) {
    Play("reg= 1,10\nreg? 1,6");
    int32_t v = IntOr(R(1), -1);
    EXPECT_GE(v, 10);
    EXPECT_LE(v, 16);
  }
}

TEST_F(ArcadeTest, FontCommandsChangeTheSharedSettings) {
  Play("fntface=\ncortxt= 00FF00\nfntsize= abc");
  EXPECT_EQ(game.Setting(SettingsLine::kTextFontName), "Courier New");
  EXPECT_EQ(game.Setting(SettingsLine::kTextColor), "00FF00");
  EXPECT_EQ(game.Setting(SettingsLine::kTextFontSize), "10");
  EXPECT_EQ(A().state.bufferFont.color, Rgb(0, 255, 0));
}

}  // namespace
}  // namespace varneth::testing
