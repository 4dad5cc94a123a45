// Rain over the picture screen, ticking on the test clock: the frozen background, the rotating
// rain layer, the mask, and where the rain stops.
#include "effects/effects_state.h"
#include "graphics/picture_codecs.h"
#include "present/present_fixture.h"
#include "present/screen/layout.h"

namespace varneth::testing {
namespace {

const uint32_t kGrey = Rgb(50, 50, 50), kBlue = Rgb(0, 0, 255), kRed = Rgb(255, 0, 0);
const uint32_t kMagenta = Rgb(255, 0, 255), kWhite = Rgb(255, 255, 255);

class RainTest : public PresentFixture {
 protected:
  RainTest() {
    game.Settings[SettingsLine::kBackColor] = "000000";
    LoadLayout();
    ResizeScreen(in, 4, 4, kGrey);
    // A 4 x 2 rain picture, smaller than the screen: one drop at (1, 0).
    Bitmap rain(4, 2, kMagenta);
    rain.SetPixel(1, 0, kBlue);
    WriteFile("rain.bmp", WriteBmp(rain));
    // The mask keeps the screen dry but at (1, 1), and paints (2, 0) red.
    Bitmap mask(4, 4, kWhite);
    mask.SetPixel(1, 1, kMagenta);
    mask.SetPixel(2, 0, kRed);
    WriteFile("mask.bmp", WriteBmp(mask));
  }
  std::string Traced(const std::string& line) {
    Execute(line);
    return in.TraceText;
  }
  // Lets `ms` of game time pass with events pumped, as an idle player does.
  void Pass(int64_t ms) {
    loop.Sleep(ms);
    loop.ProcessEvents();
  }
  // The column x of the visible screen as the drops' rows: '#' where it is blue.
  std::string Drops(int32_t x) {
    std::string out;
    for (int32_t y = 0; y < 4; ++y) out += D().tela.Pixel(x, y) == kBlue ? '#' : '.';
    return out;
  }
};

TEST_F(RainTest, CommandsAndTheirTraces) {
  const struct {
    const char* line;
    const char* trace;
  } cases[] = {
      {"chuva= on", "   0: chuva= "},  // no rain picture yet
      {"chuva= nuvem.bmp", "   0: chuva= nuvem.bmp <--- arquivo n\xE3o existe"},
      {"rain= rain.bmp", "   0: rain= rain.bmp"},
      {"chuva= int,abc", "   0: chuva= ,40"},
      {"chuva= int", "   0: chuva= ,40"},
      {"chuva= wgotas", "   0: chuva= wgotas,20"},
      {"chuva= mask,mask.bmp", "   0: chuva= mask,mask.bmp"},
      {"chuva= mask,off", "   0: chuva= mask,off"},
      {"chuva= mask,sem.bmp", "   0: chuva= mask,sem.bmp <--- arquivo n\xE3o existe"},
      {"chuva= off", "   0: chuva= off"},
      {"chuva= drizzle", "   0: chuva= "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Traced(c.line), c.trace);
  }
  EXPECT_EQ(EffectsOf(in).rain.picture, "rain.bmp");
  EXPECT_EQ(EffectsOf(in).rain.mask, "");
  // Only model "1" has rain.
  Execute("mode= 3");
  EXPECT_EQ(Traced("chuva= rain.bmp"), "   0: chuva= ");
}

TEST_F(RainTest, TicksRotateTheRainOverTheFrozenBackground) {
  Execute("chuva= wgotas,1");
  Execute("chuva= rain.bmp");
  EXPECT_EQ(Traced("chuva= on"), "   0: chuva= on");
  // Drawing meanwhile does not show: the background is frozen.
  D().screenBuffer.Fill(kRed);
  Pass(39);
  EXPECT_EQ(D().tela.Pixel(0, 0), kGrey);
  Pass(1);
  EXPECT_EQ(Drops(1), "#...");
  Pass(40);
  EXPECT_EQ(Drops(1), ".#..");
  EXPECT_EQ(D().tela.Pixel(1, 0), kGrey);
  Pass(80);  // two ticks due at once come as one
  EXPECT_EQ(Drops(1), "..#.");
  Execute("chuva= off");
  Pass(400);
  EXPECT_EQ(Drops(1), "..#.");  // the last frame stays
}

TEST_F(RainTest, TheMaskKeepsWhiteDryAndPaintsOtherColours) {
  Execute("chuva= wgotas,1");
  Execute("chuva= rain.bmp");
  Execute("chuva= mask,mask.bmp");
  Execute("chuva= on");
  Pass(40);
  EXPECT_EQ(Drops(1), "....");  // the drop at (1, 0) falls on white
  EXPECT_EQ(D().tela.Pixel(2, 0), kRed);
  EXPECT_EQ(D().tela.Pixel(0, 0), kGrey);
  Pass(40);
  EXPECT_EQ(Drops(1), ".#..");  // magenta lets it show
}

TEST_F(RainTest, StepsAndIntervalsOutOfRangeAreKeptInRange) {
  Execute("chuva= rain.bmp");
  Execute("chuva= int,0");
  Execute("chuva= wgotas,-5");
  Execute("chuva= on");
  Pass(1);
  EXPECT_EQ(Drops(1), "#...");
  Pass(1);
  EXPECT_EQ(Drops(1), "#...");  // a step below 0 does not move the rain
  Execute("chuva= wgotas,2000000000");
  Pass(1);
  EXPECT_EQ(Drops(1), "#...");  // nor does one beyond the screen: it turns it once round
  Execute("chuva= int,-40");
  Execute("chuva= wgotas,3");
  Pass(1);
  EXPECT_EQ(Drops(1), "#...");
  Pass(1);
  EXPECT_EQ(Drops(1), "...#");
}

TEST_F(RainTest, AFreshRunAndAModelSwitchStopTheRain) {
  WriteScript("outro", "fim\n");
  Execute("chuva= rain.bmp");
  Execute("chuva= mask,mask.bmp");
  Execute("chuva= on");
  EXPECT_TRUE(RainRunning(in));
  Run("outro");
  EXPECT_FALSE(RainRunning(in));
  EXPECT_EQ(EffectsOf(in).rain.picture, "");
  EXPECT_EQ(EffectsOf(in).rain.mask, "mask.bmp");
  Execute("chuva= on");
  EXPECT_FALSE(RainRunning(in));

  Execute("chuva= rain.bmp");
  Execute("chuva= on");
  Execute("mode= 1");
  EXPECT_FALSE(RainRunning(in));
  EXPECT_EQ(EffectsOf(in).rain.mask, "");
  EXPECT_EQ(EffectsOf(in).rain.picture, "rain.bmp");
}

}  // namespace
}  // namespace varneth::testing
