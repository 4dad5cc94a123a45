// The visor without widgets: its command and traces, the ticks on the test clock, the keys and the
// pointer that steer it, and the frames it shows.
#include "effects/visor.h"

#include "graphics/picture_codecs.h"
#include "present/clicks/surface_clicks.h"
#include "present/input/input.h"
#include "present/present_fixture.h"

namespace varneth::testing {
namespace {

// A panorama whose every column has its own colour: red and green hold the column's number.
uint32_t ColumnColour(int32_t x) { return Rgb(x & 0xFF, (x >> 8) & 0xFF, 0x40); }
Bitmap Columns(int32_t width, int32_t height) {
  Bitmap b(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) b.SetPixel(x, y, ColumnColour(x));
  return b;
}

class VisorTest : public PresentFixture {
 protected:
  VisorTest() {
    LoadLayout();
    WriteScript("nada", "");
    Run("nada");  // the picture screen shows its buffer
  }

  void WriteColumns(const std::string& name, int32_t width, int32_t height) {
    WriteFile(name, WriteBmp(Columns(width, height)));
  }
  // Runs the lines as the script "cena" and returns the trace of its lines, without the header.
  Strings RunLines(const std::string& lines) {
    WriteScript("cena", lines);
    Strings t = Run("cena");
    EXPECT_EQ(Strings(t.begin(), t.begin() + 4), Header("cena"));
    return Strings(t.begin() + 4, t.end());
  }
  void Press(int32_t key) { KeyWentDown(in, key); }
  void Lift(int32_t key) { KeyWentUp(in, key); }
  // Game time passes with the event loop running, as the player idles.
  void Idle(int64_t ms) { loop.Run(ms); }

  VisorState& V() { return VisorOf(in); }
  uint32_t Screen(int32_t x, int32_t y) { return D().tela.Pixel(x, y); }
  const std::string& Reg(int n) { return game.Registers[static_cast<size_t>(n)]; }
};

TEST_F(VisorTest, SetupTracesWhatItUsesAndStopsAtAMissingPicture) {
  WriteColumns("pano.bmp", 40, 10);
  WriteColumns("hud.bmp", 4, 4);
  struct Case {
    const char* line;
    const char* trace;
    VisorMode mode;
    bool loaded;
  } cases[] = {
      {"visor 360,1,2,30,8,pano.bmp,hud.bmp,10,3", "   0: visor 360,1,2,30,8,pano.bmp,hud.bmp,10,3",
       VisorMode::kPanorama, true},
      // Empty sides are the picture screen's; words are 0.
      {"visor= 180,,x,,,pano.bmp", "   0: visor= 180,0,0,596,271,pano.bmp,,,", VisorMode::kPan,
       true},
      {"visor 090,0,0,10,10,falta.bmp,,10,11",
       "   0: visor 090,0,0,10,10,falta.bmp <--- n\xE3o existe este arquivo", VisorMode::kQuarters,
       false},
      {"visor 000,0,0,10,10,pano.bmp,falta.bmp,4,0",
       "   0: visor 000,0,0,10,10,pano.bmp,falta.bmp <--- n\xE3o existe este arquivo",
       VisorMode::kFilm, true},
      {"visor 270,0,0", "   0: visor 270 <--- n\xE3o existe esta sub instru\xE7\xE3o",
       VisorMode::kNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EndVisor(in);
    V().picture.Clear();
    EXPECT_EQ(RunLines(std::string(c.line) + "\n"), Strings{c.trace});
    // The mode stays set when a picture is missing.
    EXPECT_EQ(V().mode, c.mode);
    EXPECT_EQ(V().picture.Width(), c.loaded ? 40 : 0);
  }
  // "lab" sets the label only, and the trace gets nothing.
  V().label.clear();
  Execute("visor lab,volta");
  EXPECT_TRUE(in.TraceText.ends_with(": visor ")) << in.TraceText;
  EXPECT_EQ(V().label, "volta");
}

TEST_F(VisorTest, ElementsTakeTheVisorRecordsInTurn) {
  WritePicture("porta.bmp", 8, 8, Rgb(0, 0, 255));
  EXPECT_EQ(RunLines("visor fig,10,20,30,40,porta.bmp,,abrir\n"
                     "visor txt,1,2,,,,Ol\xE1\n"
                     "visor img,5,5,6,6,falta.bmp,,abrir,4\n"
                     "visor lnk,1,1,1,1,FF0000BIU,Sair,fim,x\n"),
            (Strings{"   0: visor fig,10,20,30,40,porta.bmp,,abrir,",
                     "   1: visor txt,1,2,596,271,,000000BiU,Ol\xE1,,",
                     "   2: visor img,5,5,6,6,falta.bmp <--- arquivo n\xE3o existe",
                     "   3: visor lnk,1,1,1,1, <--- 'x' n\xE3o \xE9 um n\xFAmero v\xE1lido"}));
}

TEST_F(VisorTest, ElementRecordsAreWrittenBeforeTheirPicturesAreTested) {
  WritePicture("porta.bmp", 8, 8, Rgb(0, 0, 255));
  RunLines(
      "visor fig,10,20,30,40,porta.bmp,,abrir\n"
      "visor img,5,6,7,8,falta.bmp,,abrir,4\n");
  const ClickAreas& areas = D().areas;
  EXPECT_TRUE(areas[100].active);
  EXPECT_EQ(areas[100].kind, "fig");
  EXPECT_EQ(areas[100].cursor, 1);  // a script and no cursor number: the hand
  // The missing picture leaves its record written but idle, and the counter where it was.
  EXPECT_FALSE(areas[101].active);
  EXPECT_EQ(areas[101].kind, "img");
  EXPECT_EQ(areas[101].left, 5);
  EXPECT_EQ(areas[101].cursor, 4);
  EXPECT_EQ(areas.Counter(AreaGroup::kVsr), 101);

  // The 21st element of a run overwrites record 100.
  std::string lines;
  for (int i = 0; i < 21; ++i) lines += "visor txt," + std::to_string(i) + ",0,1,1,,t\n";
  RunLines(lines);
  EXPECT_EQ(areas[100].left, 20);
  EXPECT_EQ(areas[119].left, 19);
  EXPECT_EQ(areas.Counter(AreaGroup::kVsr), 101);
}

TEST_F(VisorTest, ThePanoramaWrapsAndKeepsItsHeadingRegisters) {
  WriteColumns("pano.bmp", 1000, 10);
  WriteScript("giro", "inc 20\n:volta\ninc 21\n");
  game.Registers[11] = "giro";
  game.Registers[12] = "997";
  RunLines("visor lab,volta\nvisor 360,0,0,100,10,pano.bmp,,10,5\n");
  EXPECT_EQ(V().originX, 997);
  EXPECT_FALSE(VisorTimerRunning(in));

  // A move over the picture shows the view, joined at the panorama's seam.
  PointerMoved(in, Surface::kScreen, 50, 5);
  EXPECT_EQ(Screen(0, 0), ColumnColour(997));
  EXPECT_EQ(Screen(2, 9), ColumnColour(999));
  EXPECT_EQ(Screen(3, 0), ColumnColour(0));
  EXPECT_EQ(Screen(99, 0), ColumnColour(96));
  EXPECT_EQ(V().drawX, -3);

  // The right arrow held: a tick every 10 ms of game time, 997 + 5 wraps to 2.
  Press(kKeyRight);
  Idle(10);
  EXPECT_EQ(V().originX, 2);
  EXPECT_EQ(Screen(0, 0), ColumnColour(2));
  EXPECT_EQ(Reg(10), "0");
  EXPECT_EQ(Reg(13), "0");
  EXPECT_EQ(Reg(12), "64");  // 1000 div 8 div 2 + 2
  // Each tick ran the script of register 11, then the lines after the label.
  EXPECT_EQ(Reg(20), "1");
  EXPECT_EQ(Reg(21), "2");
  Lift(kKeyRight);
  EXPECT_FALSE(VisorTimerRunning(in));
  Idle(100);
  EXPECT_EQ(V().originX, 2);

  // Ticks keep to game time even when nothing pumped for a while: 50 ms are five ticks.
  Press(kKeyLeft);
  loop.Sleep(50);
  loop.ProcessEvents();
  EXPECT_EQ(V().originX, 977);
  EXPECT_EQ(Reg(20), "6");
  EXPECT_EQ(Screen(0, 0), ColumnColour(977));
  EXPECT_EQ(Reg(10), "0");   // (125 + 977) div 250 is 4, past west: north again
  EXPECT_EQ(Reg(13), "0");   // (62 + 977) div 125 is 8: north again
  EXPECT_EQ(Reg(12), "39");  // 62 + 977 less 1000
  Lift(kKeyLeft);

  // Dragging turns it too, by the pointer's way; the registers follow, the script does not run.
  PointerPressed(in, Surface::kScreen, MouseButton::kLeft, 50, 5);
  EXPECT_TRUE(VisorTimerRunning(in));
  EXPECT_EQ(PointerMoved(in, Surface::kScreen, 30, 5), 8);  // the pointer hides
  EXPECT_EQ(V().originX, 957);
  EXPECT_EQ(D().areas.hovered, -1);
  PointerReleased(in, Surface::kScreen, 30, 5);
  EXPECT_FALSE(VisorTimerRunning(in));
  EXPECT_EQ(V().originX, 957);
}

TEST_F(VisorTest, TheQuarterViewsTurnByOneQuarterAndWalkThroughTheExits) {
  WriteColumns("sala.bmp", 400, 10);
  WriteScript("virou", "inc 30\n");
  WriteScript("fora", "reg= 31,fora\n");
  game.Registers[10] = "2";
  game.Registers[20] = "virou";
  // The view is narrower than a quarter: it still starts and turns at the quarters.
  RunLines("visor 090,0,0,90,12,sala.bmp,,10,20\nleste= fora\n");
  EXPECT_EQ(V().originX, 200);  // a register holding 2 starts facing south

  Press(kKeyRight);
  Lift(kKeyRight);
  EXPECT_EQ(Reg(10), "3");
  EXPECT_EQ(V().originX, 300);
  EXPECT_EQ(Screen(0, 0), ColumnColour(300));
  EXPECT_EQ(Screen(89, 0), ColumnColour(389));
  EXPECT_EQ(Reg(30), "1");                  // the turn script
  EXPECT_TRUE(KeyWentDown(in, kKeyRight));  // the arrows are the visor's
  EXPECT_EQ(Reg(10), "0");
  Lift(kKeyRight);

  // The mouse: the left third turns left, the middle walks ahead (up) or back (low).
  EXPECT_EQ(PointerMoved(in, Surface::kScreen, 10, 5), 6);
  PointerPressed(in, Surface::kScreen, MouseButton::kLeft, 10, 5);
  PointerReleased(in, Surface::kScreen, 10, 5);
  EXPECT_EQ(Reg(10), "3");
  EXPECT_EQ(PointerMoved(in, Surface::kScreen, 80, 5), 3);
  // Facing west, the way back is east; only a "0" in its register hides the walking cursor.
  EXPECT_EQ(PointerMoved(in, Surface::kScreen, 45, 11), 2);
  game.Registers[12] = "0";
  EXPECT_EQ(PointerMoved(in, Surface::kScreen, 45, 11), 0);
  PointerPressed(in, Surface::kScreen, MouseButton::kLeft, 45, 11);
  EXPECT_EQ(Reg(31), "fora");
  EXPECT_EQ(V().mode, VisorMode::kNone);  // the exit's fresh run ended the visor
}

TEST_F(VisorTest, AHeadingOutsideTheFourQuartersWalksNowhere) {
  WriteColumns("sala.bmp", 400, 10);
  game.Registers[10] = "7";
  RunLines("visor 090,0,0,100,10,sala.bmp,,10,20\nnorte= fora\n");
  WriteScript("fora", "reg= 31,fora\n");
  game.Registers[10] = "-9";
  EXPECT_TRUE(KeyWentDown(in, kKeyUp));
  EXPECT_TRUE(KeyWentDown(in, kKeyDown));
  EXPECT_EQ(Reg(31), "");
  EXPECT_EQ(V().mode, VisorMode::kQuarters);
  // Turning from there comes back into the quarters.
  KeyWentDown(in, kKeyRight);
  EXPECT_EQ(Reg(10), "0");
}

TEST_F(VisorTest, TheFreePanMovesWhileAKeyIsHeldAndStaysOnThePicture) {
  WriteColumns("mapa.bmp", 300, 200);
  RunLines("visor 180,0,0,100,50,mapa.bmp,,20,7\n");
  EXPECT_EQ(V().originX, 100);  // centred
  EXPECT_EQ(V().originY, 75);
  Press(kKeyRight);
  EXPECT_FALSE(KeyWentDown(in, 65));  // any key starts the timer, and goes on to the line
  Idle(20);
  EXPECT_EQ(V().originX, 107);
  Idle(400);
  EXPECT_EQ(V().originX, 200);  // the right edge
  EXPECT_EQ(Screen(99, 0), ColumnColour(299));
  Lift(kKeyRight);
  Idle(100);
  EXPECT_EQ(V().originX, 200);

  // A picture smaller than the view clamps X to Wv - width, a negative value.
  WriteColumns("miudo.bmp", 60, 40);
  RunLines("visor 180,0,0,100,50,miudo.bmp,,0,5\n");
  Press(kKeyLeft);
  Idle(10);  // VisorParam 0 means every 10 ms
  EXPECT_EQ(V().originX, -40);
  EXPECT_EQ(V().originY, -10);
  EXPECT_EQ(Screen(40, 10), ColumnColour(0));
  EXPECT_EQ(Screen(0, 0), D().screenBrush);
  Lift(kKeyLeft);
}

TEST_F(VisorTest, TheFilmStripPlaysFrameAfterFrame) {
  Bitmap strip(40, 10);
  for (int32_t f = 0; f < 4; ++f)
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) strip.SetPixel(f * 10 + x, y, Rgb(f * 60, 0, 0));
  WriteFile("filme.bmp", WriteBmp(strip));
  RunLines("visor 000,5,5,20,20,filme.bmp,,4,2\n");
  // Every 2 x 15 ms the next frame, stretched over the rectangle, round and round.
  for (int32_t tick = 0; tick < 6; ++tick) {
    Idle(30);
    SCOPED_TRACE(tick);
    EXPECT_EQ(Screen(5, 5), Rgb((tick % 4) * 60, 0, 0));
    EXPECT_EQ(Screen(24, 24), Rgb((tick % 4) * 60, 0, 0));
  }
  EXPECT_NE(Screen(25, 25), Rgb(60, 0, 0));

  // A strip of no frames, or more frames than pixels, plays nothing and divides by nothing.
  for (const char* line :
       {"visor 000,5,5,20,20,filme.bmp,,0,1\n", "visor 000,5,5,20,20,filme.bmp,,-3,1\n",
        "visor 000,5,5,20,20,filme.bmp,,100,1\n"}) {
    SCOPED_TRACE(line);
    RunLines(line);
    Idle(100);
  }
}

TEST_F(VisorTest, ArrowsWalkFromTheFilmStripOnlyWhereThereIsAnExit) {
  WriteColumns("filme.bmp", 40, 10);
  WriteScript("fora", "reg= 31,fora\n");
  RunLines("visor 000,0,0,10,10,filme.bmp,,4,0\nsul= fora\n");
  EXPECT_FALSE(KeyWentDown(in, kKeyUp));
  EXPECT_EQ(Reg(31), "");
  EXPECT_TRUE(KeyWentDown(in, kKeyDown));
  EXPECT_EQ(Reg(31), "fora");
}

TEST_F(VisorTest, ElementsMoveWithTheViewAndTheirScriptsRunOnAPress) {
  WriteColumns("pano.bmp", 400, 40);
  WritePicture("porta.bmp", 10, 10, Rgb(0, 0, 255));
  WriteScript("abrir", "reg= 40,aberta\n");
  // A "fig" at x 150 of the picture; an "img" fixed on the screen at (0, 30).
  RunLines(
      "visor 180,0,0,100,40,pano.bmp,,10,5\n"
      "visor fig,150,10,10,10,porta.bmp,,abrir\n"
      "visor img,0,30,10,10,porta.bmp\n");
  EXPECT_EQ(V().originX, 150);
  EXPECT_EQ(PointerMoved(in, Surface::kScreen, 5, 15), 1);  // over the door: its cursor
  EXPECT_EQ(D().areas.hovered, 100);
  EXPECT_EQ(Screen(0, 10), Rgb(0, 0, 255));
  EXPECT_EQ(Screen(0, 35), Rgb(0, 0, 255));
  EXPECT_EQ(Screen(20, 10), ColumnColour(170));

  Press(kKeyLeft);
  Idle(10);
  Lift(kKeyLeft);
  EXPECT_EQ(V().originX, 145);
  EXPECT_EQ(Screen(5, 10), Rgb(0, 0, 255));     // the door moved right with the view
  EXPECT_EQ(Screen(0, 10), ColumnColour(145));  // where it was is the picture again
  EXPECT_EQ(Screen(0, 35), Rgb(0, 0, 255));     // the fixed one stayed

  EXPECT_EQ(PointerMoved(in, Surface::kScreen, 12, 15), 1);
  PointerPressed(in, Surface::kScreen, MouseButton::kLeft, 12, 15);
  EXPECT_EQ(Reg(40), "aberta");
}

TEST_F(VisorTest, RegistersPastTheTableReadAsEmptyInsideATick) {
  WriteColumns("pano.bmp", 800, 10);
  // Register 248 + 2 is the last of the table; 248 + 3 is past it.
  RunLines("visor 360,0,0,100,10,pano.bmp,,248,5\n");
  Press(kKeyRight);
  Idle(30);
  Lift(kKeyRight);
  EXPECT_EQ(V().originX, 15);
  EXPECT_EQ(Reg(250), "65");
  EXPECT_EQ(game.Registers.size(), 251u);
}

TEST_F(VisorTest, APanoramaNarrowerThanEightPixelsTurnsWithoutDividingByZero) {
  for (int32_t width : {1, 3, 7}) {
    SCOPED_TRACE(width);
    WriteColumns("fino.bmp", width, 10);
    game.Registers[10] = game.Registers[13] = "x";
    RunLines("visor 360,0,0,20,10,fino.bmp,,10,5\n");
    Press(kKeyRight);
    Idle(50);
    Lift(kKeyRight);
    EXPECT_GE(V().originX, 0);
    EXPECT_LT(V().originX, width);
    EXPECT_EQ(Reg(13), "x");  // no eighths to name
    EXPECT_EQ(Reg(10), width >= 4 ? "0" : "x");
  }
}

TEST_F(VisorTest, AFreshRunOrAModelSwitchEndsTheVisor) {
  WriteColumns("filme.bmp", 40, 10);
  RunLines("visor 000,0,0,10,10,filme.bmp,,4,1\n");
  EXPECT_TRUE(VisorTimerRunning(in));
  EXPECT_EQ(InputOf(in).VisorMode, "000");
  Run("nada");
  EXPECT_FALSE(VisorTimerRunning(in));
  EXPECT_EQ(V().mode, VisorMode::kNone);
  EXPECT_EQ(InputOf(in).VisorMode, "");

  WriteScript("troca", "visor 000,0,0,10,10,filme.bmp,,4,1\nmodo= 3\n");
  Run("troca");
  EXPECT_FALSE(VisorTimerRunning(in));
  EXPECT_FALSE(V().active);
}

TEST_F(VisorTest, AFrameIsComposedWithoutLettingEventsIn) {
  WriteColumns("pano.bmp", 400, 40);
  WritePicture("porta.bmp", 10, 10, Rgb(0, 0, 255));
  std::string lines = "visor 180,0,0,100,40,pano.bmp,,10,5\n";
  for (int i = 0; i < 20; ++i) lines += "visor fig,150,10,10,10,porta.bmp\n";
  RunLines(lines);
  // A click that would end the visor waits until the frame is shown.
  bool ran = false;
  loop.Post([&] {
    ran = true;
    EndVisor(in);
  });
  DrawVisorView(in);
  EXPECT_FALSE(ran);
  EXPECT_EQ(Screen(0, 10), Rgb(0, 0, 255));
}

}  // namespace
}  // namespace varneth::testing
