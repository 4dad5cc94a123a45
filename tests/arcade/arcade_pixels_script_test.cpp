// Arcade scripts that draw: the plot grid and tile maps read back with "getplot", sprites and
// their collisions, frame strips and "bateu?", figures, game colours and buffer copies, on the
// small pictures and maps of pixel_game/.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "arcade/arcade.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                   kYellow = 0xFFFFFF00, kCyan = 0xFF00FFFF;

class ArcadeDrawingTest : public GameFixture {
 protected:
  ArcadeDrawingTest() {
    RegisterArcadeCommands(in.Commands());
    game.Settings[SettingsLine::kTextFontSize] = "10";
    game.Settings[SettingsLine::kTextColor] = "FF0000";
    game.Settings[SettingsLine::kBackColor] = "000000";
    for (const auto& entry : std::filesystem::directory_iterator(VARNETH_PIXEL_GAME)) {
      std::ifstream file(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << file.rdbuf();
      WriteFile(entry.path().filename().string(), bytes.str());
    }
  }
  Arcade& A() { return ArcadeOf(in); }
  // Runs `arcade` as the arcade script "arc" from a main script.
  void Play(const std::string& arcade) {
    WriteScript("arc", arcade);
    WriteScript("start", "zonplay= arc\nreg= 200,after");
    Run("start");
  }
  uint32_t At(int32_t x, int32_t y) { return A().state.buffer.Pixel(x, y) | 0xFF000000; }
  const std::string& R(int n) { return game.Registers[static_cast<size_t>(n)]; }
};

// Cells of 4 x 4, the map 01 02 / 02 00 and the tile set white, red, green.
const std::string kTiles = "defplot 4,4\ntilemap map.tlm,tiles.bmp\n";

TEST_F(ArcadeDrawingTest, GridValuesFromTilesMapsAndPlotsReadBack) {
  struct Case {
    std::string script;
    std::string expected;  // register 1 afterwards
  };
  const Case cases[] = {
      {"tilemap 1,2\ngetplot 1,1,2", "1"},
      {"tilemap 1,2\ngetplot 1,2,2", "2"},
      {"tilemap 1,2\ngetplot 1,1,3", "2"},
      // An entry 0 writes nothing into the grid.
      {"setplot 2,3,9\ntilemap 1,2\ngetplot 1,2,3", "9"},
      // Row offset 1: the map's second row lands on screen row 0.
      {"tilemap 0,0,2,1,1\ngetplot 1,0,0", "2"},
      {"tile 3,3,2\ngettile 1,3,3", "2"},
      {"tiles 0,0,1,1|0|2|0|1|2\ngetplot 1,1,0\ngetplot 2,0,0\nreg$ 1,#2", "21"},
      {"setplot 5,5,7\ngetplot 1,5,5", "7"},
      {"setplot 5,5,7\nclearbuf\ngetplot 1,5,5", "0"},
      {"setplot 5,5,7\nclearplot\ngetplot 1,5,5", "0"},
      {"plot 3,4\nplotline 11\nplotline 0X1\ngetplot 1,5,4\ngetplot 2,6,5\nreg$ 1,#2", "255255"},
      {"setplot 2,2,9\nifplot 2,2,9,y\nreg= 1,n\nfim\n:y\nreg= 1,y", "y"},
      {"setplot 2,2,9\nifplot 2,2,8,y\nreg= 1,n\nfim\n:y\nreg= 1,y", "n"},
      // Outside the grid: nothing read, nothing written.
      {"reg= 1,x\nsetplot 190,0,5\ngetplot 1,190,0", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    game.Registers[1] = "";
    Play(kTiles + c.script);
    EXPECT_EQ(R(1), c.expected);
    EXPECT_TRUE(dialogs.errors.empty());
  }
}

TEST_F(ArcadeDrawingTest, TileMapDrawsTilesWithMagentaLeftOut) {
  Play(kTiles + "clearbuf 0000FF\ntilemap 1,2");
  EXPECT_EQ(At(4, 8), kRed);    // entry (0, 0): tile 1 at cell (1, 2)
  EXPECT_EQ(At(8, 8), kGreen);  // entry (1, 0): tile 2 at cell (2, 2)
  EXPECT_EQ(At(9, 9), kBlue);   // its magenta pixel leaves the buffer as it was
  EXPECT_EQ(At(8, 12), kBlue);  // entry (1, 1) is 0: no tile
  EXPECT_EQ(At(3, 8), kBlue);
}

TEST_F(ArcadeDrawingTest, PicturesOntoCellsAndIntoTheGrid) {
  Play(kTiles + "clearbuf 0000FF\nputplot 2,1,hero.bmp\ngetplot 1,2,1");
  EXPECT_EQ(R(1), "0");  // "putplot" leaves the grid alone
  EXPECT_EQ(At(8, 4), kBlue);
  EXPECT_EQ(At(9, 4), kYellow);
  EXPECT_EQ(At(12, 4), kCyan);
  // Every picture pixel becomes a cell; the page background colour (black) is an empty one.
  const int64_t before = loop.NowMs();
  Play(kTiles + "scanplot back.bmp,1,0,ON,5\ngetplot 1,1,0\ngetplot 2,16,15\nreg$ 1,/\nreg$ 1,#2");
  EXPECT_EQ(R(1), "255/255");
  EXPECT_EQ(At(4, 0), 0xFF000080u);
  EXPECT_EQ(At(8, 4), 0xFF101080u);
  EXPECT_EQ(loop.NowMs() - before, 16 * 50);  // "ON" shows every row and waits 10 x delay
}

TEST_F(ArcadeDrawingTest, MalformedMapEndsTheRunAndKeepsTheRowsRead) {
  Play("defplot 4,4\nreg= 1,a\ntilemap bad.tlm\nreg= 1,b");
  EXPECT_EQ(R(1), "a");
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_TRUE(dialogs.errors[0].starts_with("Erro no script arc.scp: ")) << dialogs.errors[0];
  EXPECT_EQ(R(200), "after");
  dialogs.errors.clear();
  // The first row was read before the failure; a missing map changes nothing.
  Play("tilemap missing.tlm\ntilemap 0,0\ngetplot 1,1,0\ngetplot 2,0,1\nreg$ 1,/\nreg$ 1,#2");
  EXPECT_EQ(R(1), "2/0");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(ArcadeDrawingTest, BrokenTileListEndsTheRunWithTheTilesBeforeIt) {
  Play(kTiles + "reg= 1,a\ntiles 0,0,1,1|0|x|\nreg= 1,b");
  EXPECT_EQ(R(1), "a");
  EXPECT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(At(0, 0), kRed);
}

TEST_F(ArcadeDrawingTest, SpritesMoveAnimateAndCollideWhenTheirBoxesTouch) {
  const std::string load =
      "clearbuf 0000FF\nloadsprite hero,hero.bmp,2\nloadsprite wall,hero.bmp,2\n"
      "sprite wall,14,0\n";
  const std::string collide = "\ncollsprite hero,wall,hit\nreg= 1,miss\nfim\n:hit\nreg= 1,hit";
  Play(load + "sprite hero,10,0" + collide);
  EXPECT_EQ(R(1), "hit");       // (10, 0, 4, 4) touches (14, 0, 4, 4)
  EXPECT_EQ(At(10, 0), kBlue);  // magenta left out
  EXPECT_EQ(At(11, 0), kYellow);
  Play(load + "sprite hero,9,0" + collide);
  EXPECT_EQ(R(1), "miss");
  // The frame advanced after the first draw; an empty y keeps the row.
  Play("sprite hero,30,\nsprite hero,40,");
  EXPECT_EQ(At(30, 0), kCyan);
  EXPECT_EQ(At(40, 0), kBlue);
  EXPECT_EQ(At(41, 0), kYellow);
  // A missing picture on a known name keeps its strip.
  Play("loadsprite hero,none.bmp\nsprite hero,50,0,1");
  EXPECT_EQ(At(50, 0), kCyan);
  EXPECT_TRUE(dialogs.errors.empty());
}

// A picture that exists but cannot be read leaves the strip as it was and still sets the frame
// count, so drawing the sprite goes on without a division by zero.
TEST_F(ArcadeDrawingTest, UnreadableSpritePictureKeepsTheStripAndCountsOneFrame) {
  WriteFile("bad.gif", "not a picture");
  WriteFile("bad.jpg", "neither");
  for (const char* file : {"bad.gif", "bad.jpg"}) {
    SCOPED_TRACE(file);
    dialogs.errors.clear();
    Play("clearbuf 0000FF\nloadsprite a," + std::string(file) +
         "\nsprite a,0,0\nloadsprite hero,hero.bmp,2\nloadsprite hero," + file +
         "\nsprite hero,20,0\nreg= 1,done");
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(R(1), "done");
    EXPECT_EQ(At(0, 0), kBlue) << "nothing to draw";
    // The known record keeps its strip, now as one frame of the strip's whole width.
    EXPECT_EQ(At(21, 0), kYellow);
    EXPECT_EQ(At(24, 0), kCyan);
  }
}

TEST_F(ArcadeDrawingTest, FrameStripDrawsFramesAndAnswersBateu) {
  struct Case {
    std::string test;
    std::string expected;
  };
  const Case cases[] = {
      {"bateu? 11,0,0,10,0,hit", "hit"},
      {"bateu? 10,0,0,10,0,hit", "miss"},  // the magenta pixel
      {"iftransp= 10,0,1,10,0,hit", "hit"},
      {"bateu? 11,0,0,10,0,", "miss"},     // no label, no jump
      {"bateu? 500,0,0,0,0,hit", "miss"},  // beyond the strip
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.test);
    Play("frame hero.bmp,2\n" + c.test + "\nreg= 1,miss\nfim\n:hit\nreg= 1,hit");
    EXPECT_EQ(R(1), c.expected);
  }
  Play("clearbuf 0000FF\nframe 1,20,20\nframe 0,30,20,8,8\nframe 2,40,20");
  EXPECT_EQ(At(20, 20), kCyan);
  EXPECT_EQ(At(31, 29), kBlue);  // frame 0 stretched to 8 x 8: its magenta corner 2 x 2
  EXPECT_EQ(At(32, 22), kYellow);
  EXPECT_EQ(At(40, 20), kBlue);  // index past the count draws nothing
  // A count of 0 ends the run.
  Play("reg= 1,a\nframe hero.bmp,0\nreg= 1,b");
  EXPECT_EQ(R(1), "a");
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(ArcadeDrawingTest, BackgroundWindowCopiesFromItsSourcePoint) {
  Play("clearbuf 0000FF\nfundo back.bmp,10,10,4,4,2,3\nfundo back.bmp,a,20,2,2");
  EXPECT_EQ(At(10, 10), 0xFF000000u | 32 << 16 | 48 << 8 | 0x80);
  EXPECT_EQ(At(14, 10), kBlue);
  EXPECT_EQ(At(1, 20), 0xFF000080u);  // an x that is not an integer is 1
  EXPECT_EQ(At(0, 20), kBlue);
}

TEST_F(ArcadeDrawingTest, FiguresPixelsAndTheirColours) {
  Play(
      "clearbuf 000000\npaint 2,2,5,5,00FF00\ndefpixel 3\npixel 10,10,0000FF\n"
      "defpixel 1\nrect 20,20,30,30\nmoveto 40,40\nlineto 50,40,00FF00\nelipse 60,60,70,70");
  EXPECT_EQ(At(2, 2), kGreen);
  EXPECT_EQ(At(4, 4), kGreen);
  EXPECT_EQ(At(5, 5), kBlack);
  EXPECT_EQ(At(12, 12), kBlue);
  EXPECT_EQ(At(13, 10), kBlack);
  EXPECT_EQ(At(20, 25), kRed);  // the game text colour
  EXPECT_EQ(At(25, 25), kBlack);
  EXPECT_EQ(At(45, 40), kGreen);
  EXPECT_EQ(At(65, 60), kRed);
  // A colour that is not hexadecimal ends the run.
  Play("reg= 1,a\npaint 0,0,5,5,zz\nreg= 1,b");
  EXPECT_EQ(R(1), "a");
  EXPECT_EQ(dialogs.errors.size(), 1u);
}

TEST_F(ArcadeDrawingTest, GameColoursThroughRegisters) {
  Play("getrgb 1,txt\ngetrgb 2,\nreg= 3,abc\nputrgb 3,fnd\nreg= 4,255\nputrgb 4,lnk");
  EXPECT_EQ(R(1), "16711680");
  EXPECT_EQ(R(2), "8421504");
  EXPECT_EQ(game.Setting(SettingsLine::kBackColor), "808080");
  EXPECT_EQ(game.Setting(SettingsLine::kLinkColor), "0000FF");
}

TEST_F(ArcadeDrawingTest, BufferCopiesSwapsAndMirrors) {
  Play(
      "clearbuf 000000\npaint 0,0,10,10,FF0000\ncopybuffer\nclearbuf 000000\n"
      "baktobuf 0,0,5,5");
  EXPECT_EQ(At(2, 2), kRed);
  EXPECT_EQ(At(7, 7), kBlack);
  Play("clearbuf 000000\npaint 0,0,2,2,00FF00\nswapbuf\nreg= 1,#0");
  EXPECT_EQ(At(0, 0), kRed);  // the back buffer's red square came back
  EXPECT_EQ(A().state.backBuffer.Pixel(0, 0) | 0xFF000000, kGreen);
  Play("swapbuf\nflip h\nflip hrz");
  EXPECT_EQ(At(0, 0), kBlack);
  EXPECT_EQ(At(759, 0), kGreen);
  Play("scroll left,0,0,,,10");
  EXPECT_EQ(At(749, 0), kGreen);
}

TEST_F(ArcadeDrawingTest, PhotoIsSavedInsideTheGameFolderOnly) {
  Play("clearbuf 00FF00\nreg= 7,shot\ngetfoto 7,buf\nreg= 8,../out\ngetfoto 8,buf\ngetfoto");
  EXPECT_TRUE(std::filesystem::exists(dir + "shot.jpg"));
  EXPECT_TRUE(std::filesystem::exists(dir + "foto.jpg"));
  EXPECT_FALSE(std::filesystem::exists(dir + "../out.jpg"));
  EXPECT_TRUE(dialogs.errors.empty());
}

}  // namespace
}  // namespace varneth::testing
