// The drawing commands on each model's surface: the plot grid, square pixels, lines, ellipses,
// rectangles, "scanplot", "getpixel" and "getfoto".
#include "effects/effects_state.h"
#include "graphics/picture_codecs.h"
#include "present/present_fixture.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"

namespace varneth::testing {
namespace {

// Drives each drawing command through Execute and reads pixels back to check where it painted. The
// pixels come from the screen buffer, the Monitor buffer or the visible picture. The fixture sets
// a black background and a white text colour before loading the layout, so untouched pixels
// compare as kBlack and commands without a colour paint kWhite. Traced returns only the trace of
// the line just run. Drawn turns a rectangle into rows of '#' and '.', so whole shapes compare as
// text.
const uint32_t kBlack = Rgb(0, 0, 0), kWhite = Rgb(255, 255, 255), kRed = Rgb(255, 0, 0);

class DrawingTest : public PresentFixture {
 protected:
  DrawingTest() {
    game.Settings[SettingsLine::kBackColor] = "000000";
    game.Settings[SettingsLine::kTextColor] = "FFFFFF";
    LoadLayout();
  }
  std::string Traced(const std::string& line) {
    Execute(line);
    return in.TraceText;
  }
  Bitmap& Screen() { return D().screenBuffer; }
  // The pixels of the screen buffer from (0, 0) to (w, h) as '#' where they are `colour`.
  std::string Drawn(int32_t w, int32_t h, uint32_t colour, const Bitmap* picture = nullptr) {
    // With no picture given, the screen buffer is read; colours must match exactly, so a near
    // shade prints '.'.
    const Bitmap& p = picture ? *picture : Screen();
    std::string out;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) out += p.Pixel(x, y) == colour ? '#' : '.';
      out += '\n';
    }
    return out;
  }
};

TEST_F(DrawingTest, PlotFillsOneCellOfTheGrid) {
  Execute("defplot 10,8");
  // plot traces only its name, never its arguments.
  EXPECT_EQ(Traced("plot 3,2"), "   0: plot ");  // nothing is traced
  // With cells of 10 x 8, cell (3, 2) spans x 30..39 and y 16..23; these are its inside corners
  // and the pixel just past each edge.
  const struct {
    int32_t x, y;
    bool set;
  } points[] = {{30, 16, true},  {39, 23, true},  {29, 16, false},
                {40, 16, false}, {30, 15, false}, {39, 24, false}};
  for (const auto& p : points) {
    SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(Screen().Pixel(p.x, p.y) == kWhite, p.set);
  }
  Execute("unplot 3,2");
  EXPECT_EQ(Screen().Pixel(30, 16), kBlack);
  // Cell (0, 0) spans 0..9 by 0..7, so (9, 7) is its last pixel.
  Execute("plot= 0,0,FF0000");
  EXPECT_EQ(Screen().Pixel(9, 7), kRed);

  EffectsState& e = EffectsOf(in);
  // Words as sizes give plot cells of 5 x 5, yet a word gives a pixel size of 1 while no argument
  // at all gives 5.
  Execute("defplot abc,abc");
  EXPECT_EQ(e.plotWidth, 5);
  EXPECT_EQ(e.plotHeight, 5);
  Execute("defpixel abc");
  EXPECT_EQ(e.pixelSize, 1);
  Execute("defpixel");
  EXPECT_EQ(e.pixelSize, 5);
}

TEST_F(DrawingTest, PixelsLinesAndOutlines) {
  Execute("defpixel 2");
  // A pen of 2 makes pixel (1, 1) the square (1, 1) to (2, 2), the block in rows 1 and 2.
  Execute("pixel 1,1,FF0000");
  Execute("defpixel 1");
  Execute("moveto 4,0");
  // From (4, 0) this paints x 4..7; the next line starts at (8, 0) and paints it, down to (8, 2).
  Execute("lineto 8,0,FF0000");
  Execute("lineto 8,3,FF0000");
  // The rect outlines x 0..3 by y 4..6, its far corner left out as a line's end is; paint fills x
  // 6..8 by y 4..5.
  Execute("rect 0,4,4,7,FF0000");
  Execute("paint 6,4,9,6,FF0000");
  // Each line leaves out its end point; the next line from there draws it.
  EXPECT_EQ(Drawn(10, 8, kRed),
            "....#####.\n"
            ".##.....#.\n"
            ".##.....#.\n"
            "..........\n"
            "####..###.\n"
            "#..#..###.\n"
            "####......\n"
            "..........\n");
  Screen().Fill(kBlack);
  // The ellipse touches the top, left and right of the 50 x 50 box at (25, 0), (0, 25) and (49,
  // 25), never x 50, and leaves its middle and corners unpainted.
  Execute("elipse");  // 0, 0, 50, 50 in the text colour
  EXPECT_EQ(Screen().Pixel(25, 0), kWhite);
  EXPECT_EQ(Screen().Pixel(0, 25), kWhite);
  EXPECT_EQ(Screen().Pixel(49, 25), kWhite);
  EXPECT_EQ(Screen().Pixel(50, 25), kBlack);
  EXPECT_EQ(Screen().Pixel(25, 25), kBlack);
  EXPECT_EQ(Screen().Pixel(0, 0), kBlack);
  // Pens wider than a line are thick outlines; a rect's pen stays inside it.
  Screen().Fill(kBlack);
  Execute("defpixel 2");
  // With pen 2 the outline of 0..4 is two pixels thick, leaving only (2, 2) hollow.
  Execute("rect 0,0,5,5,FF0000");
  EXPECT_EQ(Drawn(6, 6, kRed),
            "#####.\n"
            "#####.\n"
            "##.##.\n"
            "#####.\n"
            "#####.\n"
            "......\n");
}

TEST_F(DrawingTest, TheMonitorScalesCoordinatesAndPens) {
  // Coordinates and pen sizes are doubled on the Monitor buffer `m`.
  Execute("modo= 4,960,540");  // scale 2
  Bitmap& m = MonitorOf(in).buffer;
  // A solid square of PixelSize x scale, at the scaled corner: 36 pixels from (20, 20).
  Execute("defpixel 3");
  Execute("pixel 10,10,FF0000");
  EXPECT_EQ(m.Pixel(20, 20), kRed);
  EXPECT_EQ(m.Pixel(21, 21), kRed);
  EXPECT_EQ(m.Pixel(25, 25), kRed);
  EXPECT_EQ(m.Pixel(26, 26), kBlack);
  EXPECT_EQ(m.Pixel(19, 20), kBlack);
  int painted = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) painted += m.Pixel(x, y) == kRed;
  EXPECT_EQ(painted, 36);

  m.Fill(kBlack);
  Execute("defpixel 1");
  Execute("moveto 0,1");
  // Pen 1 doubled is 2 rows thick, rows 2 and 3, and the end x 6 is left out: x 0..5.
  Execute("lineto 3,1,FF0000");  // (0, 2) to (6, 2), pen 2
  Execute("defplot 2,2");
  // Cells of 2 x 2 double to 4 x 4, so cell (4, 0) spans x 16..19 and y 0..3.
  Execute("plot 4,0,FF0000");  // (16, 0) 4 x 4
  EXPECT_EQ(Drawn(20, 5, kRed, &m),
            "................####\n"
            "................####\n"
            "######..........####\n"
            "######..........####\n"
            "....................\n");
}

TEST_F(DrawingTest, ModelsWithoutASurfaceDrawNothing) {
  // With mode 0 none of these lines may leave a white pixel anywhere in the first 10 x 10.
  Execute("mode= 0");
  Screen().Fill(kBlack);
  for (const char* line : {"plot 0,0", "pixel 0,0", "lineto 5,5", "rect", "paint", "elipse"})
    Execute(line);
  EXPECT_EQ(Drawn(10, 10, kWhite).find('#'), std::string::npos);
}

TEST_F(DrawingTest, ScanPlotEnlargesEveryPixelIntoACell) {
  Bitmap picture(3, 2, kRed);
  picture.SetPixel(2, 1, Rgb(0, 0, 255));
  WriteFile("tiny.bmp", WriteBmp(picture));
  // With no defplot each picture pixel becomes a 5 x 5 cell: pixel (2, 1) covers x 10..14 and y
  // 5..9, and the 3 x 2 picture ends before x 15 and y 10.
  Execute("scanplot tiny.bmp,0,0");
  EXPECT_EQ(Screen().Pixel(0, 0), kRed);
  EXPECT_EQ(Screen().Pixel(14, 9), Rgb(0, 0, 255));
  EXPECT_EQ(Screen().Pixel(10, 5), Rgb(0, 0, 255));
  EXPECT_EQ(Screen().Pixel(15, 0), kBlack);
  EXPECT_EQ(Screen().Pixel(0, 10), kBlack);
  // Cells far off the screen cost nothing and draw nothing.
  Screen().Fill(kBlack);
  Execute("scanplot tiny.bmp,-2000000000,2000000000");
  // An offset of -1,-1 shifts one cell up-left, so picture pixel (2, 1) lands in cell (1, 0), x
  // 5..9.
  Execute("scanplot tiny.bmp,-1,-1");
  EXPECT_EQ(Screen().Pixel(0, 0), kRed);  // picture pixel (1, 1)
  EXPECT_EQ(Screen().Pixel(9, 0), Rgb(0, 0, 255));
  // "on" shows every cell and waits between them.
  int64_t before = loop.NowMs();
  Execute("scanplot tiny.bmp,0,0,on,5");
  // Six cells at 5 ms each are 30 ms of loop time, and the result is on the visible picture, not
  // only the buffer.
  EXPECT_EQ(loop.NowMs() - before, 6 * 5);
  EXPECT_EQ(D().tela.Pixel(14, 9), Rgb(0, 0, 255));
}

TEST_F(DrawingTest, GetPixelWritesBlueFirst) {
  Screen().SetPixel(1, 1, kRed);
  Screen().SetPixel(2, 1, Rgb(0xFF, 0x80, 0x00));
  WriteFile("dot.bmp", WriteBmp(Bitmap(2, 2, Rgb(0x12, 0x34, 0x56))));
  D().tela = Bitmap(2, 2, Rgb(1, 2, 3));
  const struct {
    const char* line;
    const char* value;
  } cases[] = {
      {"getpixel 5,1,1", "0000FF"},        {"getpixel= 5,2,1", "0080FF"},
      {"getpix= 5,1,1,dot.bmp", "563412"}, {"getpixel 5,1,1,tel", "030201"},
      {"getpixel 5,1,1,none.bmp", "-1"},   {"getpixel 5,-1,1", "-1"},
      {"getpixel 5,5000,1,tel", "-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Each case starts from "x" so a value left by the case before cannot pass.
    game.Registers[5] = "x";
    Execute(c.line);
    EXPECT_EQ(game.Registers[5], c.value);
  }
  // Under mode 3 the same read of the screen gives "-1".
  Execute("mode= 3");
  Execute("getpixel 5,1,1");
  EXPECT_EQ(game.Registers[5], "-1");
}

// The visible command panel has the panel's colour from the moment the layout is made, before
// any run has copied its buffer there.
TEST_F(DrawingTest, GetPixelReadsTheCommandPanelBeforeTheFirstRunEnds) {
  // 123456 read back blue first is 563412.
  game.Settings[SettingsLine::kPanelColor] = "123456";
  game.Settings[SettingsLine::kPanelVisible] = "*";
  LoadLayout();
  WriteScript("start", "getpixel 5,3,4,fnc");
  Run("start");
  EXPECT_EQ(game.Registers[5], "563412");
}

TEST_F(DrawingTest, GetPhotoWritesAJpegInsideTheGameFolder) {
  Screen().Fill(kRed);
  Execute("refresh");
  // With no arguments the picture is written as foto.jpg; JPEG is lossy, so channels are checked
  // against bounds, not exact values.
  Execute("getfoto");
  Bitmap read;
  std::string error;
  ASSERT_TRUE(DecodeJpeg(ReadFile("foto.jpg"), read, error)) << error;
  EXPECT_EQ(read.Width(), Screen().Width());
  EXPECT_EQ(read.Height(), Screen().Height());
  uint32_t p = read.Pixel(10, 10);
  EXPECT_GT(p >> 16 & 0xFF, 240u);
  EXPECT_LT(p >> 8 & 0xFF, 16u);

  Screen().Fill(kWhite);
  game.Registers[7] = "shot.png";
  // ".jpg" is appended even to a name that has an extension; "buf" reads the screen buffer, filled
  // white without a refresh.
  Execute("getfoto 7,buf");
  ASSERT_TRUE(DecodeJpeg(ReadFile("shot.png.jpg"), read, error)) << error;
  EXPECT_GT(read.Pixel(0, 0) & 0xFF, 240u);

  // A parent step, either separator or ".." alone is rejected with this trace, and no file appears
  // outside the folder.
  for (const char* name : {"../fora", "sub/foto", "a\\b", ".."}) {
    SCOPED_TRACE(name);
    game.Registers[7] = name;
    EXPECT_EQ(Traced("getfoto 7"), "   0: getfoto  <--- nome fora da pasta do jogo");
  }
  EXPECT_EQ(ReadFile("../fora.jpg"), "");
  // Under mode 0 getfoto writes no file.
  Execute("mode= 0");
  game.Registers[7] = "zero";
  Execute("getfoto 7");
  EXPECT_EQ(ReadFile("zero.jpg"), "");
}

}  // namespace
}  // namespace varneth::testing
