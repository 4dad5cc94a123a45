// The filters, the negative, "flip", scrolling, "refresh", "savebuf", "altura=" and the Monitor's
// click elements, on the surfaces of each display model.
#include "engine/failure.h"
#include "graphics/picture_codecs.h"
#include "present/map/map.h"
#include "present/present_fixture.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"

namespace varneth::testing {
namespace {

// Runs the filters, the negative, flips, scrolls, refresh, savebuf, altura= and the Monitor's
// click elements, then checks their traces and the pixels they leave on each surface. The fixture
// fills the screen buffer with blue 150 and copies it to the visible picture. Until a refresh, a
// difference between the two shows a command touched only the buffer. Traced returns the trace of
// the last line, which shows the numbers as the command resolved them.
const uint32_t kBlue150 = Rgb(0, 0, 150), kGrey16 = Rgb(16, 16, 16);

class ScreenEffectsTest : public PresentFixture {
 protected:
  ScreenEffectsTest() {
    game.Settings[SettingsLine::kBackColor] = "000000";
    game.Settings[SettingsLine::kTextColor] = "FFFFFF";
    game.Settings[SettingsLine::kTextFontSize] = "10";
    LoadLayout();
    D().screenBuffer.Fill(kBlue150);
    // The copy makes both pictures start equal.
    D().tela = D().screenBuffer;
  }
  std::string Traced(const std::string& line) {
    Execute(line);
    return in.TraceText;
  }
};

TEST_F(ScreenEffectsTest, TracesShowTheNumbersAsUsed) {
  const struct {
    const char* line;
    const char* trace;
  } cases[] = {
      {"gray= tel,000000,0,1,1,2,2", "   0: gray= tel,000000,0,1,1,2,2"},
      {"gray= sky,000000,0,1,1,2,2", "   0: gray= sky <--- n\xE3o definiu local corretamente"},
      // Not integers: the rectangle reaches the picture's edges.
      {"cinza= tel,,x,a,b,c,d", "   0: cinza= tel,,0,0,0,596,271"},
      {"cinza= map,FF0000,1,2,3,4,5", "   0: cinza= map,FF0000,1,2,3,4,5"},
      {"cinza= fnc", "   0: cinza= fnc,,0,0,0,0,0"},
      {"filtracor= FF0000,5,1,2,3,4", "   0: filtracor= FF00005,1,2,3,4"},
      {"negativo= 1,1", "   0: negativo= 1,1,0,0"},
      {"negative= 10,20,w,h", "   0: negative= 10,20,586,251"},
      {"flip", "   0: flip horizontal"},
      {"flip diagonal", "   0: flip diagonal"},
      {"scroll", "   0: scroll up,0,0,0,0,0"},
      {"rollon left,1,2,3,4,x", "   0: rollon left,1,2,3,4,0"},
      {"refresh", "   0: refresh "},
      {"savebuf", "   0: savebuf "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Traced(c.line), c.trace);
  }
}

TEST_F(ScreenEffectsTest, GreyFiltersTheScreenBufferAndTheScreenShowsItAfterRefresh) {
  // The rectangle is x, y, width, height, so 1,1,2,2 covers (1, 1) to (2, 2) and leaves (3, 3)
  // alone.
  Execute("gray= tel,000000,0,1,1,2,2");
  EXPECT_EQ(D().screenBuffer.Pixel(1, 1), kGrey16);
  EXPECT_EQ(D().screenBuffer.Pixel(2, 2), kGrey16);
  EXPECT_EQ(D().screenBuffer.Pixel(3, 3), kBlue150);
  EXPECT_EQ(D().screenBuffer.Pixel(0, 0), kBlue150);
  // Filters touch only the buffer; the visible picture changes on refresh.
  EXPECT_EQ(D().tela.Pixel(1, 1), kBlue150);
  Execute("refresh");
  EXPECT_EQ(D().tela.Pixel(1, 1), kGrey16);

  // No colour is the background colour; FFFFFF with no intensity changes nothing.
  game.Settings[SettingsLine::kBackColor] = "FFFFFF";
  // With FFFFFF as background, an empty colour and intensity 0 leave the pixel; 300 still does not
  // change it.
  Execute("gray= tel,,0,5,5,1,1");
  EXPECT_EQ(D().screenBuffer.Pixel(5, 5), kBlue150);
  Execute("gray= tel,,300,5,5,1,1");
  EXPECT_EQ(D().screenBuffer.Pixel(5, 5), kBlue150);  // the clamp caps; it does not brighten
  // Colour 0 with +300 turns the pixel white and with -300 black.
  Execute("gray= tel,0,300,5,5,1,1");
  EXPECT_EQ(D().screenBuffer.Pixel(5, 5), Rgb(255, 255, 255));
  Execute("gray= tel,0,-300,6,6,1,1");
  EXPECT_EQ(D().screenBuffer.Pixel(6, 6), Rgb(0, 0, 0));
}

TEST_F(ScreenEffectsTest, EachAreaAndTargetIsItsOwnSurface) {
  D().panelBuffer = Bitmap(4, 4, kBlue150);
  D().backdrop = Bitmap(4, 4, kBlue150);
  // "fnc" filters the panel buffer and "pan" the backdrop; the screen buffer stays blue.
  Execute("gray= fnc,0,0,0,0,1,1");
  EXPECT_EQ(D().panelBuffer.Pixel(0, 0), kGrey16);
  Execute("gray= pan,0,0,1,0,1,1");
  EXPECT_EQ(D().backdrop.Pixel(1, 0), kGrey16);
  EXPECT_EQ(D().screenBuffer.Pixel(0, 0), kBlue150);

  // The map page, while it is shown, is the target of "filtracor" and "negativo", and flips and
  // scrolls along with the model's surface.
  const Bitmap mapBefore = MapOf(in).picture;
  Execute("gray= map,0,0,0,0,1,1");
  EXPECT_EQ(MapOf(in).picture, mapBefore) << "\"map\" is no area of the grey filter";
  // While the map page shows, negativo changes the map picture only.
  D().layout.page = DisplayPage::kMapa;
  Execute("negativo= 0,0,1,1");
  EXPECT_EQ(MapOf(in).picture.Pixel(0, 0), Rgb(128, 128, 128));
  EXPECT_EQ(D().screenBuffer.Pixel(0, 0), kBlue150);
  D().screenBuffer.SetPixel(0, 0, Rgb(1, 2, 3));
  // flip mirrors both surfaces: pixel 0 moves to the last column, 595 on the screen buffer.
  Execute("flip");
  EXPECT_EQ(MapOf(in).picture.Pixel(MapOf(in).picture.Width() - 1, 0), Rgb(128, 128, 128));
  EXPECT_EQ(D().screenBuffer.Pixel(595, 0), Rgb(1, 2, 3));

  // Model "3": "tel" filters the visible picture screen, the others the canvas.
  D().layout.page = DisplayPage::k1;
  Execute("mode= 3");
  D().telMod3.Fill(kBlue150);
  D().tela = Bitmap(4, 4, kBlue150);
  // Under mode 3, grey on "tel" filters the visible picture, while filtracor filters telMod3 at
  // (1, 1) only.
  Execute("gray= tel,0,0,0,0,1,1");
  EXPECT_EQ(D().tela.Pixel(0, 0), kGrey16);
  Execute("filtracor= 0,0,1,1,1,1");
  EXPECT_EQ(D().telMod3.Pixel(1, 1), kGrey16);
  EXPECT_EQ(D().telMod3.Pixel(0, 0), kBlue150);

  // Models without a surface only trace.
  Execute("mode= 0");
  // mode 0 traces the numbers and touches nothing.
  EXPECT_EQ(Traced("negativo= 1,2,3,4"), "   0: negativo= 1,2,3,4");
}

TEST_F(ScreenEffectsTest, TheMonitorScalesTheRectangle) {
  Execute("modo= 4,960,540");  // scale 2
  MonitorState& m = MonitorOf(in);
  m.buffer.Fill(kBlue150);
  // The rectangle doubles to 2,2,4,4, covering (2, 2) to (5, 5); the Monitor's picture keeps the
  // background until refresh.
  EXPECT_EQ(Traced("negativo= 1,1,2,2"), "   0: negativo= 2,2,4,4");
  EXPECT_EQ(m.buffer.Pixel(1, 1), kBlue150);
  EXPECT_EQ(m.buffer.Pixel(2, 2), Rgb(128, 128, 106));
  EXPECT_EQ(m.buffer.Pixel(5, 5), Rgb(128, 128, 106));
  EXPECT_EQ(m.buffer.Pixel(6, 6), kBlue150);
  EXPECT_EQ(m.picture.Pixel(2, 2), D().style.backColor);
  Execute("refresh");
  EXPECT_EQ(m.picture.Pixel(2, 2), Rgb(128, 128, 106));
}

TEST_F(ScreenEffectsTest, RectanglesFromTheScriptAreClippedBeforeAnyWork) {
  // Sizes of billions of pixels: a working copy of that size cannot be had, so the command only
  // succeeds when it clips first.
  Execute("negativo= 0,0,2000000000,2000000000");
  EXPECT_EQ(D().screenBuffer.Pixel(595, 270), Rgb(128, 128, 106));
  Execute("gray= tel,0,0,-2000000000,-2000000000,2100000000,2100000000");
  // A rectangle starting two billion pixels before the picture and 2.1 billion wide still covers
  // (0, 0).
  EXPECT_EQ(D().screenBuffer.Pixel(0, 0), Rgb(126, 126, 126));
  Execute("filtracor= 0,0,2147483647,2147483647,2147483647,2147483647");
  Execute("modo= 4,960,540");
  Execute("negativo= 1000000000,1000000000,2000000000,2000000000");
  // On the Monitor the trace shows the numbers the command used after scaling.
  EXPECT_EQ(in.TraceText, "   0: negativo= 268435456,268435456,268435456,268435456");
}

TEST_F(ScreenEffectsTest, ScrollUpFillsOrRotatesAndSidewaysNeverWraps) {
  Bitmap& s = D().screenBuffer;
  // Column 0 holds blue equal to its row, so each pixel tells which row it came from.
  for (int32_t y = 0; y < 20; ++y) s.SetPixel(0, y, Rgb(0, 0, y));
  // Scrolling up by 10 moves row 10 to row 0 and fills the freed rows with the background.
  Execute("scroll up,0,0,4,20,10");
  EXPECT_EQ(s.Pixel(0, 0), Rgb(0, 0, 10));
  EXPECT_EQ(s.Pixel(0, 10), Rgb(0, 0, 0));  // the background colour
  EXPECT_EQ(s.Pixel(0, 19), Rgb(0, 0, 0));
  for (int32_t y = 0; y < 20; ++y) s.SetPixel(0, y, Rgb(0, 0, y));
  // rollon rotates instead: old row 9 wraps to row 19 and old row 0 to row 10.
  Execute("rollon up,0,0,4,20,10");
  EXPECT_EQ(s.Pixel(0, 10), Rgb(0, 0, 0));
  EXPECT_EQ(s.Pixel(0, 19), Rgb(0, 0, 9));
  s.SetPixel(0, 0, Rgb(0, 0, 7));
  // Sideways scrolls never wrap: (3, 0) gets the background, not the 7 from column 0.
  Execute("scroll left,0,0,4,1,1");
  EXPECT_EQ(s.Pixel(3, 0), Rgb(0, 0, 0));
  // A step of 0 is the font size and half of it: 15 rows.
  for (int32_t y = 0; y < 20; ++y) s.SetPixel(0, y, Rgb(0, 0, y));
  // Font size 10 plus half is 15, so row 19 takes old row 4; row 15 takes old row 0, which is
  // black.
  Execute("scroll down,0,0,1,20");
  EXPECT_EQ(s.Pixel(0, 15), Rgb(0, 0, 0));
  EXPECT_EQ(s.Pixel(0, 14), Rgb(0, 0, 0));
  EXPECT_EQ(s.Pixel(0, 19), Rgb(0, 0, 4));
}

TEST_F(ScreenEffectsTest, SaveBufferTakesTheVisiblePictureBack) {
  D().tela.SetPixel(3, 3, Rgb(1, 2, 3));
  // putbuf copies the visible picture into the screen buffer.
  Execute("putbuf");
  EXPECT_EQ(D().screenBuffer.Pixel(3, 3), Rgb(1, 2, 3));
  D().panelBuffer = Bitmap(2, 2, Rgb(4, 5, 6));
  D().telCmd = Bitmap(2, 2, 0);
  // refresh fnc copies the panel buffer to telCmd.
  Execute("refresh fnc");
  EXPECT_EQ(D().telCmd.Pixel(1, 1), Rgb(4, 5, 6));
}

TEST_F(ScreenEffectsTest, HeightOfTheCanvas) {
  Execute("mode= 3");
  EXPECT_EQ(Traced("altura= 700"), "   0: altura= 700");
  EXPECT_EQ(D().telMod3.Height(), 700);
  Execute("altura= tall");
  // A word height is sbox2's height less 10; a size below 1 becomes 1.
  EXPECT_EQ(D().telMod3.Height(), D().layout.sbox2.height - 10);
  Execute("altura= -5");  // a size a picture cannot have is the smallest it can
  EXPECT_EQ(D().telMod3.Height(), 1);
}

TEST_F(ScreenEffectsTest, MonitorClickElements) {
  WriteFile("pic.bmp", WriteBmp(Bitmap(8, 6, Rgb(0, 200, 0))));
  // Outside model "4" only the trace.
  EXPECT_EQ(Traced("click pic.bmp,porta,1,2"), "   0: click pic.bmp,porta");
  EXPECT_FALSE(D().areas[0].active);
  EXPECT_EQ(Traced("click none.bmp,porta"), "   0: click none.bmp <--- arquivo n\xE3o existe");

  Execute("modo= 4,960,540");
  MonitorState& m = MonitorOf(in);
  // On the Monitor, 10,20 doubles to 20,40, and empty sizes take the picture's 8 x 6 doubled, 16 x
  // 12; a target with no cursor gives cursor 1.
  EXPECT_EQ(Traced("click pic.bmp,porta,10,20,,,,down.bmp,som.wav"),
            "   0: click pic.bmp,porta,20,40,16,12,,down.bmp,som.wav");
  const ClickArea& a = D().areas[0];
  EXPECT_TRUE(a.active);
  EXPECT_EQ(a.kind, "fig");
  EXPECT_EQ(a.label, "pic.bmp");
  EXPECT_EQ(a.target, "porta");
  EXPECT_EQ(a.pressedPicture, "down.bmp");
  EXPECT_EQ(a.sound, "som.wav");
  EXPECT_EQ(a.cursor, 1);
  EXPECT_EQ(a.left, 20);
  EXPECT_EQ(a.width, 16);
  EXPECT_EQ(m.buffer.Pixel(20, 40), Rgb(0, 200, 0));
  // 20 + 15 and 40 + 11 are the stretched picture's last pixel; x 36 is past it.
  EXPECT_EQ(m.buffer.Pixel(35, 51), Rgb(0, 200, 0));  // stretched to 16 x 12
  EXPECT_EQ(m.buffer.Pixel(36, 40), D().style.backColor);

  // tic's trace keeps only the first word of the text and doubles 1,1 to 2,2; a text element gets
  // cursor 0.
  EXPECT_EQ(Traced("tic Hello world,,1,1"), "   0: tic Hello,,2,2,0,0,,,");
  const ClickArea& t = D().areas[1];
  EXPECT_EQ(t.kind, "txt");
  EXPECT_EQ(t.cursor, 0);
  EXPECT_GT(t.width, 0);
  // A word where a number belongs throws ScriptFailure.
  EXPECT_THROW(Execute("click pic.bmp,porta,0,0,0,0,abc"), ScriptFailure);
}

}  // namespace
}  // namespace varneth::testing
