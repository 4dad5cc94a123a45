// The floating picture windows without widgets: set-up from a picture, the outline at the end of
// a run, page drawing and its click areas, the pointer, the timers and the clamped sizes.
#include "windows/floating.h"

#include "graphics/picture_codecs.h"
#include "present/present_fixture.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"
#include "support/recording_text_painter.h"

namespace varneth::testing {
namespace {

constexpr uint32_t kGreen = Rgb(0, 128, 0);
constexpr uint32_t kWhite = Rgb(255, 255, 255);

// Counts the runs of the test command "xconta"; "xaninha" asks for a tick of window 2 from inside
// the running one, as a tick that comes due while its script lets events through.
int gCounted = 0;
bool gShapedDuringRun = true;

class FloatingTest : public PresentFixture {
 protected:
  FloatingTest() {
    D().textPainter = &painter;
    LoadLayout();
    gCounted = 0;
    in.Commands().Register({"xconta", {"xconta"}, [](Interpreter&) { ++gCounted; }});
    in.Commands().Register(
        {"xaninha", {"xaninha"}, [](Interpreter& in) { FloatingTimerTick(in, 1); }});
  }

  FloatingWindow& Window(int number) {
    return FloatingOf(in).windows[static_cast<size_t>(number - 1)];
  }

  RecordingTextPainter painter;
};

TEST_F(FloatingTest, SetUpTakesThePictureAndTheOutlineComesAtTheEndOfTheRun) {
  Bitmap picture(6, 4, kGreen);
  picture.SetPixel(0, 0, Rgb(255, 0, 255));
  WriteFile("quadro.bmp", WriteBmp(picture));
  // The outline is not there yet while the run that asked for it goes on.
  in.Commands().Register({"xolha", {"xolha"}, [](Interpreter& in) {
                            gShapedDuringRun = FloatingOf(in).windows[1].shaped;
                          }});
  WriteScript("a", "janela= 2,quadro.bmp,10,20,,,forma\njanela= 2,on\nxolha\n");
  Run("a");

  FloatingWindow& w = Window(2);
  EXPECT_FALSE(gShapedDuringRun);
  EXPECT_TRUE(w.visible);
  EXPECT_EQ(w.width, 6);
  EXPECT_EQ(w.height, 4);
  // Below the display notebook's left, a window's height down less the notebook's top.
  const Layout& l = D().layout;
  EXPECT_EQ(w.left, l.abok1.left + 10);
  EXPECT_EQ(w.top, l.windowHeight - l.abok1.top + 20);
  EXPECT_EQ(w.picture.Pixel(3, 3), kGreen);
  EXPECT_TRUE(w.shaped);
  EXPECT_FALSE(w.shapePending);
  EXPECT_EQ(w.outline, OutlineOf(w.picture));
  EXPECT_EQ(w.outline.front(), (Rect{1, 0, 5, 1}));  // the magenta corner is left out
}

TEST_F(FloatingTest, MissingPictureGivesAPlainRectangleAndWindowFourIsNoWindow) {
  Run("nada");  // the window's page starts from the game's style
  Execute("janela= 3,sumiu.bmp");
  EXPECT_EQ(Window(3).width, 300);
  EXPECT_EQ(Window(3).height, 200);
  EXPECT_EQ(Window(3).picture.Pixel(150, 100), kWhite);
  EXPECT_FALSE(Window(3).visible);  // set up, not shown

  Execute("janela= 4,on");
  Execute("janela= 0,on");
  for (int i = 1; i <= 3; ++i) EXPECT_FALSE(Window(i).visible) << i;
}

TEST_F(FloatingTest, AnAreaOfTheWindowRunsItsScriptWhenPressed) {
  WritePicture("quadro.bmp", 100, 80, kGreen);
  WriteScript("olhar", "; olhou\n");
  WriteScript("a", "janela= 2,quadro.bmp\njanela= 2,prt,Olhar,olhar,10,10,40,20,2\njanela= 2,on\n");
  Run("a");
  const ClickArea& area = D().areas[140];
  EXPECT_TRUE(area.active);
  EXPECT_EQ(area.target, "olhar");
  EXPECT_EQ((Rect{area.left, area.top, area.width, area.height}), (Rect{10, 10, 40, 20}));

  EXPECT_EQ(FloatingPointerMoved(in, 1, 30, 20), 2);  // the area's cursor
  EXPECT_EQ(FloatingPointerMoved(in, 1, 60, 20), 0);  // beside it: the arrow
  trace.clear();
  FloatingPointerPressed(in, 1, 30, 20);
  FloatingPointerReleased(in, 1);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front(), "Executando script: olhar.scp");

  // Beside the area the press runs nothing.
  trace.clear();
  FloatingPointerPressed(in, 1, 60, 20);
  FloatingPointerReleased(in, 1);
  EXPECT_TRUE(trace.empty());
}

TEST_F(FloatingTest, TheChatWindowRunsPlainTargetsQuietlyAndStarredOnesAsRuns) {
  WritePicture("quadro.bmp", 100, 80, kGreen);
  WriteScript("quieto", "xconta\n");
  WriteScript("a",
              "janela= 1,quadro.bmp\njanela= 1,prt,A,quieto,0,0,20,20\n"
              "janela= 1,prt,B,*quieto,30,0,20,20\n");
  Run("a");
  trace.clear();
  FloatingPointerPressed(in, 0, 5, 5);
  EXPECT_EQ(gCounted, 1);
  EXPECT_TRUE(trace.empty());  // the side runner traces nothing
  FloatingPointerPressed(in, 0, 35, 5);
  EXPECT_EQ(gCounted, 2);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front(), "Executando script: quieto.scp");
}

TEST_F(FloatingTest, EachWindowFillsItsOwnTwentyRecordsAndWraps) {
  WritePicture("quadro.bmp", 100, 80, kGreen);
  Execute("janela= 2,quadro.bmp");
  Execute("janela= 3,quadro.bmp");
  for (int i = 0; i < 21; ++i) Execute("janela= 2,prt,T" + std::to_string(i) + ",s,0,0,5,5");
  Execute("janela= 3,prt,U,s,0,0,5,5");
  EXPECT_EQ(D().areas[140].label, "T20");  // the 21st overwrote the first
  EXPECT_EQ(D().areas[159].label, "T19");
  EXPECT_EQ(D().areas[160].label, "U");
  EXPECT_FALSE(D().areas[120].active);

  Execute("janela= 2,zrk");
  EXPECT_FALSE(D().areas[140].active);
  EXPECT_TRUE(D().areas[160].active);
  Execute("janela= 2,prt,V,s,0,0,5,5");
  EXPECT_EQ(D().areas[140].label, "V");
}

TEST_F(FloatingTest, PageDrawingShowsOnlyAfterRefreshOrTheEndOfTheRun) {
  WritePicture("quadro.bmp", 40, 30, kGreen);
  Execute("janela= 2,quadro.bmp");
  Execute("janela= 2,on");
  Execute("janela= 2,clear,0,0,10,10,0000FF");
  EXPECT_EQ(Window(2).page.Pixel(5, 5), Rgb(0, 0, 255));
  EXPECT_EQ(Window(2).picture.Pixel(5, 5), kGreen);
  Execute("janela= 2,refresh");
  EXPECT_EQ(Window(2).picture.Pixel(5, 5), Rgb(0, 0, 255));

  // A width and height of 0 clear the whole page.
  WriteScript("a", "janela= 2,clear,0,0,0,0,FF0000\n");
  Run("a");
  EXPECT_EQ(Window(2).picture.Pixel(39, 29), Rgb(255, 0, 0));
}

TEST_F(FloatingTest, DraggingMovesTheWindowAndLockedWindowsFollowTheMainWindow) {
  WritePicture("quadro.bmp", 40, 30, kGreen);
  Execute("janela= 2,quadro.bmp");
  Execute("janela= 3,quadro.bmp,,,,,,trava");
  Execute("janela= 2,on");
  Execute("janela= 3,on");
  FloatingWindow& w2 = Window(2);
  const int32_t left = w2.left, top = w2.top;
  FloatingPointerPressed(in, 1, 10, 10);
  FloatingPointerMoved(in, 1, 15, 12);
  EXPECT_EQ(w2.left, left + 5);
  EXPECT_EQ(w2.top, top + 2);
  FloatingPointerReleased(in, 1);
  FloatingPointerMoved(in, 1, 30, 30);
  EXPECT_EQ(w2.left, left + 5);  // no drag after the release

  const int32_t left3 = Window(3).left;
  MainWindowMoved(in, 7, -3);
  EXPECT_EQ(Window(3).left, left3 + 7);
  EXPECT_EQ(w2.left, left + 5);  // not locked
  Execute("janela= 3,destravar");
  MainWindowMoved(in, 7, -3);
  EXPECT_EQ(Window(3).left, left3 + 7);
}

TEST_F(FloatingTest, TimerIntervalsBelowTenMillisecondsTickEveryTen) {
  WriteScript("tique", "xconta\n");
  struct Case {
    std::string interval;
    int64_t expected;
  };
  const Case cases[] = {{"0", 10}, {"-40", 10}, {"9", 10}, {"25", 25}, {"abc", 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    Execute("janela= 2,timeon,tique," + c.interval);
    EXPECT_EQ(Window(2).timer->Interval(), c.expected);
  }
  Execute("janela= 2,timeon,tique,0");
  loop.Run(100);
  EXPECT_EQ(gCounted, 10);
  Execute("janela= 2,off");  // hiding stops the timer
  loop.Run(100);
  EXPECT_EQ(gCounted, 10);
}

TEST_F(FloatingTest, ATickNeverRunsInsideItsOwnPreviousTick) {
  WriteScript("tique", "xconta\nxaninha\nxconta\n");
  Execute("janela= 2,timeon,tique,1000");
  FloatingTimerTick(in, 1);
  EXPECT_EQ(gCounted, 2);  // the tick asked for inside it did not run
  FloatingTimerTick(in, 1);
  EXPECT_EQ(gCounted, 4);  // and the next one after it does
}

TEST_F(FloatingTest, TimersTickOnlyWhileTheProgramIsActiveAndMissingScriptsRunNothing) {
  WriteScript("tique", "xconta\n");
  bool active = false;
  FloatingOf(in).applicationActive = [&] { return active; };
  Execute("janela= 3,timeon,tique,100");
  loop.Run(500);
  EXPECT_EQ(gCounted, 0);
  active = true;
  loop.Run(500);
  EXPECT_EQ(gCounted, 5);
  Execute("janela= 3,timeon,sumiu,100");
  loop.Run(500);
  EXPECT_EQ(gCounted, 5);
  EXPECT_TRUE(Window(3).timer->IsActive());
  Execute("janela= 3,timeoff");
  EXPECT_FALSE(Window(3).timer->IsActive());
}

TEST_F(FloatingTest, SizesFromTheGameAreClampedTimesTheMonitorScale) {
  WritePicture("quadro.bmp", 40, 30, kGreen);
  MonitorOf(in).scale = 10.0;
  Execute("janela= 2,quadro.bmp,0,0,2000000000,1");
  EXPECT_EQ(Window(2).width, kMaxGameSide);
  EXPECT_EQ(Window(2).height, 10);
  Execute("janela= 2,sty,Arial,2000000000,FFFFFF,000000,B");
  EXPECT_LE(Window(2).pageFont.size, 1000);
  EXPECT_TRUE(Window(2).pageFont.bold);
  Execute("janela= 2,clear,-2000000000,-2000000000,2000000000,2000000000,FF0000");
  Execute("janela= 2,prt,texto,,2000000000,2000000000,2000000000,2000000000");
  Execute("janela= 2,align,2000000000,-2000000000");
  EXPECT_LE(Window(2).left, kMaxCoordinate);
  EXPECT_GE(Window(2).top, -kMaxCoordinate);

  // The default picture size is scaled as well.
  MonitorOf(in).scale = 2.0;
  Execute("janela= 1,quadro.bmp");
  EXPECT_EQ(Window(1).width, 80);
  EXPECT_EQ(Window(1).height, 60);
}

}  // namespace
}  // namespace varneth::testing
