// Picture commands: scene pictures, the hud, shapes, the backdrop, frames, background pictures,
// and the buffers copied to the visible pictures at the end of a run.
#include "graphics/drawing.h"
#include "graphics/picture_codecs.h"
#include "present/present_fixture.h"

namespace varneth::testing {
namespace {

constexpr uint32_t kMagentaPixel = Rgb(255, 0, 255);

class PictureCommandsTest : public PresentFixture {
 protected:
  PictureCommandsTest() {
    game.Settings[SettingsLine::kPictureScreenWidth] = "100";
    game.Settings[SettingsLine::kPictureScreenHeight] = "50";
    game.Settings[SettingsLine::kBackColor] = "000000";
    LoadLayout();
    WritePicture("cena.bmp", 10, 5, Rgb(0, 0, 200));
    WriteScript("alvo", "");
  }
  // What one command adds to its trace line after the line number and the command word.
  std::string TraceOf(const std::string& line) {
    Execute(line);
    std::string word = line.substr(0, line.find(' '));
    size_t at = in.TraceText.find(word);
    return at == std::string::npos ? in.TraceText : in.TraceText.substr(at + word.size() + 1);
  }
};

TEST_F(PictureCommandsTest, ScenePictureStretchesOverTheScreenAndSetsTheScreenScript) {
  Display& d = D();
  EXPECT_EQ(TraceOf("tela= cena.bmp,alvo"), "cena.bmp");
  EXPECT_EQ(d.screenScript, "alvo");
  EXPECT_EQ(d.screenBuffer.Pixel(99, 49), Rgb(0, 0, 200));  // stretched from 10 x 5
  EXPECT_EQ(d.tela.Pixel(0, 0), Rgb(0, 0, 200));            // and shown at once
  // A missing script keeps the screen script and the screen.
  d.screenBuffer.Fill(kOpaqueBlack);
  EXPECT_EQ(TraceOf("tela= cena.bmp,nada"), "cena.bmp,nada <--- script n\xE3o existe");
  EXPECT_EQ(d.screenScript, "alvo");
  EXPECT_EQ(d.screenBuffer.Pixel(0, 0), kOpaqueBlack);
  EXPECT_EQ(TraceOf("tela= falta.bmp"), "falta.bmp <--- arquivo n\xE3o existe");
  EXPECT_EQ(d.screenScript, "alvo");
  Execute("tela= cena.bmp");
  EXPECT_EQ(d.screenScript, "");
  // A name that exists but that no decoder takes shows what the loading buffer held.
  WriteFile("foto.GIF", "GIF89a");
  d.screenBuffer.Fill(kOpaqueBlack);
  Execute("tela= foto.GIF");
  EXPECT_EQ(d.screenBuffer.Pixel(50, 25), Rgb(0, 0, 200));
}

TEST_F(PictureCommandsTest, HudIsPlacedThenDrawnWithMagentaLeftOut) {
  Display& d = D();
  Bitmap hud(4, 4, kMagentaPixel);
  hud.SetPixel(1, 1, Rgb(0, 255, 0));
  WriteFile("hud.bmp", WriteBmp(hud));
  d.screenBuffer.Fill(Rgb(10, 10, 10));
  EXPECT_EQ(TraceOf("hud= hud.bmp,20,30"), "20,30");
  EXPECT_EQ(d.hudPos.x, 20);
  EXPECT_EQ(d.screenBuffer.Pixel(21, 31), Rgb(10, 10, 10));  // nothing drawn yet
  EXPECT_EQ(TraceOf("hud= on"), "on");
  EXPECT_EQ(d.screenBuffer.Pixel(21, 31), Rgb(0, 255, 0));
  EXPECT_EQ(d.screenBuffer.Pixel(20, 30), Rgb(10, 10, 10));
  EXPECT_EQ(TraceOf("hud="), " <--- falta par\xE2metro");

  // A hud link: the piece scaled into the hud, and an area with cursor 1.
  WritePicture("peca.bmp", 16, 16, Rgb(255, 255, 0));
  Execute("hud= lnk,peca.bmp,10,10,32,32,alvo");
  EXPECT_EQ(d.hud.Pixel(41, 41), Rgb(255, 255, 0));
  const ClickArea& area = d.areas[0];
  EXPECT_TRUE(area.active);
  EXPECT_EQ(area.kind, "lnk");
  EXPECT_EQ(area.width, 32);
  EXPECT_EQ(area.cursor, 1);
  EXPECT_EQ(area.target, "alvo");

  // The end of a run draws the shown hud into the buffer and copies the buffer to the screen.
  WriteScript("vazio", "");
  Run("vazio");
  EXPECT_EQ(d.tela.Pixel(21, 31), Rgb(0, 255, 0));
}

TEST_F(PictureCommandsTest, ShapesDrawPicturesAndTextsAndMakeAreas) {
  Display& d = D();
  Bitmap piece(6, 6, Rgb(0, 0, 255));
  piece.SetPixel(0, 0, kMagentaPixel);
  WriteFile("peca.bmp", WriteBmp(piece));
  d.screenBuffer.Fill(Rgb(10, 10, 10));
  Execute("shape= peca.bmp,5,5,12,12,alvo,peca_d.bmp");
  EXPECT_EQ(d.screenBuffer.Pixel(5, 5), Rgb(10, 10, 10));  // magenta left out
  EXPECT_EQ(d.screenBuffer.Pixel(16, 16), Rgb(0, 0, 255));
  EXPECT_EQ(d.areas[0].pressedPicture, "peca_d.bmp");
  EXPECT_EQ(d.areas[0].width, 12);
  EXPECT_EQ(TraceOf("shape= nada.bmp,1,1"), "nada.bmp <--- arquivo inexistente!");
  EXPECT_FALSE(d.areas[1].active);
  EXPECT_EQ(TraceOf("shape="), " <--- informe nome do shape/texto");
  // A text takes its measured size.
  Execute("shape= Porta,20,30,0,0,alvo");
  EXPECT_EQ(d.areas[1].left, 20);
  EXPECT_EQ(d.areas[1].width, d.Text().Measure(d.screenFont, "Porta").width);
  EXPECT_GT(d.areas[1].height, 0);
  Execute("shape= Sem,1,1");  // no script, no area
  EXPECT_FALSE(d.areas[2].active);
}

TEST_F(PictureCommandsTest, APngThatDoesNotDecodeEndsTheRunWithTheLoadersMessage) {
  WriteFile("quebrada.png", "not a picture");
  const std::string message = "N\xE3o consegui carregar a imagem " + game.PictureDir +
                              "quebrada.png: not a PNG file (bad signature)";
  for (const char* command : {"tela= quebrada.png", "painel= quebrada.png"}) {
    SCOPED_TRACE(command);
    dialogs.errors.clear();
    WriteScript("quebra", command);
    std::vector<std::string> lines = Run("quebra");
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().ends_with(" <--- " + message)) << lines.back();
    EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Erro no script quebra: " + message});
  }
}

TEST_F(PictureCommandsTest, ScriptNumbersAtTheEndsOfTheIntRangeStayWithinThePictureLimits) {
  Display& d = D();
  WritePicture("p.bmp", 4, 4, Rgb(0, 200, 0));
  // A hud built from pieces grows as far as a picture may, and no further.
  for (const char* line :
       {"hud= fig,p.bmp,0,0,30000,30000", "hud= fig,p.bmp,2147483647,2147483647,10,10",
        "hud= lnk,p.bmp,-2147483648,-2147483648,2147483647,2147483647,alvo",
        "shape= Porta,2147483647,2147483647,0,0,alvo", "shape= p.bmp,2147483647,-2147483648,,,alvo",
        "shape= p.bmp,0,0,2147483647,2147483647",
        "print Porta,-2147483648,-2147483648,,,,,,2147483647"}) {
    SCOPED_TRACE(line);
    Execute(line);
    EXPECT_LE(d.hud.Width(), kMaxGameSide);
    EXPECT_LE(int64_t{d.hud.Width()} * d.hud.Height(), kMaxPicturePixels);
  }
  EXPECT_EQ(d.hud.Pixel(0, 0), Rgb(0, 200, 0));
  EXPECT_TRUE(d.areas[0].active);              // the hud link, however far out
  EXPECT_EQ(d.areas[1].left, kMaxCoordinate);  // the text shape, saturated

  // The model-3 canvas grows downwards as far as its pixel limit.
  game.Settings[SettingsLine::kCanvasWidth] = "400";
  Execute("modo= 3");
  for (const char* line :
       {"lnfeed= 2147483647", "lnfeed= 2147483647", "tela= p.bmp",
        "linktel= Porta,alvo,0,2147483647,0,2147483647",
        "print Porta,-2147483648,2147483647,2147483647,2147483647,,,,2147483647"}) {
    SCOPED_TRACE(line);
    Execute(line);
    EXPECT_LE(int64_t{d.telMod3.Width()} * d.telMod3.Height(), kMaxPicturePixels);
  }
  EXPECT_EQ(d.telMod3.Width(), 382);
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(PictureCommandsTest, ABackdropThatDoesNotDecodeIsReportedAndTheWindowKeepsItsSize) {
  Display& d = D();
  WriteFile("quebrada.bmp", "BM");
  WritePicture("fundo.bmp", 30, 20, Rgb(50, 50, 50));
  Execute("painel= fundo.bmp");
  for (const char* name : {"quebrada.bmp", "fundo.txt"}) {
    SCOPED_TRACE(name);
    WriteFile("fundo.txt", "text");
    dialogs.errors.clear();
    EXPECT_EQ(TraceOf("painel= " + std::string(name)), name);  // the trace as always
    EXPECT_EQ(d.layout.windowWidth, 30);
    EXPECT_EQ(d.layout.windowHeight, 20);
    EXPECT_EQ(d.backdrop.Pixel(5, 5), Rgb(50, 50, 50));
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find(game.PictureDir + name), std::string::npos);
  }
}

TEST_F(PictureCommandsTest, BackdropFrameAndBackgroundPictures) {
  Display& d = D();
  Bitmap back(30, 20, Rgb(50, 50, 50));
  for (int y = 0; y < 20; ++y) back.SetPixel(0, y, kMagentaPixel);
  WriteFile("fundo.bmp", WriteBmp(back));
  EXPECT_EQ(TraceOf("painel= fundo.bmp"), "fundo.bmp");
  EXPECT_EQ(d.layout.windowWidth, 30);
  EXPECT_FALSE(d.layout.rectangular);
  std::vector<Rect> outline = OutlineOf(d.backdrop);
  ASSERT_EQ(outline.size(), 20u);
  EXPECT_EQ(outline[0], (Rect{1, 0, 29, 1}));
  game.Settings[SettingsLine::kRectangularWindow] = "*";
  Execute("painel fundo.bmp");
  EXPECT_TRUE(d.layout.rectangular);
  EXPECT_EQ(TraceOf("painel"), " <--- n\xE3o informou o nome do arquivo");

  d.layout.windowPage = WindowPage::kDefault;
  Execute("borda=");
  EXPECT_EQ(d.backdrop.Pixel(15, 0), kOpaqueBlack);
  EXPECT_EQ(d.backdrop.Pixel(15, 1), Rgb(50, 50, 50));
  Execute("borda= 3,FF0000");
  EXPECT_EQ(d.backdrop.Pixel(15, 2), Rgb(255, 0, 0));

  // Background pictures are stored as written and used by the next reset.
  WritePicture("f.bmp", 3, 3, Rgb(1, 2, 3));
  game.Registers[1] = "x";
  Execute("imgfndtela $1");
  EXPECT_EQ(game.Settings[SettingsLine::kPictureScreenPicture], "$1");
  Execute("imgfndtela f.bmp");
  WriteScript("vazio", "");
  Run("vazio");
  EXPECT_EQ(d.tela.Pixel(2, 2), Rgb(1, 2, 3));
}

}  // namespace
}  // namespace varneth::testing
