// The free display ("display="): texts and pictures on each area and model, and the map picture
// saved after each drawing on it.
#include <filesystem>

#include "engine/commands.h"
#include "graphics/drawing.h"
#include "graphics/picture_codecs.h"
#include "platform/files.h"
#include "present/map/map.h"
#include "present/present_fixture.h"
#include "support/recording_text_painter.h"

namespace varneth::testing {
namespace {

// kGrey is the colour the BackColor setting gives as 0A0A0A, so a grey pixel after a drawing means
// the drawing did not reach it.
constexpr uint32_t kBlue = Rgb(0, 0, 200), kGrey = Rgb(10, 10, 10);

// The panel is 100 x 80, the picture screen 200 x 120 and the map box 300 x 150. Text drawing goes
// to a recording painter, so each text call's text, place, target and font can be read back from
// painter.drawn.
class FreeDisplayTest : public PresentFixture {
 protected:
  FreeDisplayTest() {
    game.Settings[SettingsLine::kPanelVisible] = "*";
    game.Settings[SettingsLine::kPanelWidth] = "100";
    game.Settings[SettingsLine::kPanelHeight] = "80";
    game.Settings[SettingsLine::kPictureScreenWidth] = "200";
    game.Settings[SettingsLine::kPictureScreenHeight] = "120";
    game.Settings[SettingsLine::kMapWidth] = "300";
    game.Settings[SettingsLine::kMapHeight] = "150";
    game.Settings[SettingsLine::kBackColor] = "0A0A0A";
    game.Settings[SettingsLine::kTextColor] = "FFFFFF";
    game.Settings[SettingsLine::kTextFontName] = "Arial";
    game.Settings[SettingsLine::kTextFontSize] = "12";
    LoadLayout();
    // Model 2 image tags build their src from this folder URL followed by the picture's name.
    game.GameFolderUrl = "file:///jogo/";
    D().textPainter = &painter;
    // 6 x 4 blue with a magenta corner.
    Bitmap piece(6, 4, kBlue);
    // The magenta corner lands on the picture's top-left pixel, which the tests expect to keep the
    // colour underneath.
    piece.SetPixel(0, 0, Rgb(255, 0, 255));
    WriteFile("peca.bmp", WriteBmp(piece));
  }

  // The trace that one command line leaves, after the command word.
  std::string TraceOf(const std::string& line) {
    Execute(line);
    // The word keeps its trailing space. With no space in the line, npos + 1 wraps to 0, the word
    // is empty, find returns 0 and the whole trace comes back.
    std::string word = line.substr(0, line.find(' ') + 1);
    size_t at = in.TraceText.find(word);
    return at == std::string::npos ? in.TraceText : in.TraceText.substr(at + word.size());
  }

  // Callers take htmlPage's size before a command and pass it here to get only the lines that
  // command added.
  std::vector<std::string> PageLinesFrom(size_t first) {
    return {D().htmlPage.begin() + static_cast<ptrdiff_t>(first), D().htmlPage.end()};
  }

  Bitmap SavedMap(const std::string& name = "mapa.bmp") {
    std::string bytes, error;
    Bitmap map;
    // Any failure to read or decode yields an empty Bitmap, so a comparison against the expected
    // map fails instead of stopping the test.
    if (!game.Files().Read(game.PictureDir + name, bytes) || !ReadBmp(bytes, map, error)) return {};
    return map;
  }

  RecordingTextPainter painter;
};

TEST_F(FreeDisplayTest, APictureIsPlacedAtItsOwnSizeOrStretchedWithMagentaLeftOut) {
  Display& d = D();
  d.screenBuffer.Fill(kGrey);
  // At its own size the 6 x 4 piece covers (10,20) to (15,23), and the top-left pixel stays grey
  // because the magenta corner is left out.
  EXPECT_EQ(TraceOf("display= peca.bmp,tel,10,20"), "peca.bmp,tel,10,20,6,4");
  EXPECT_EQ(d.screenBuffer.Pixel(10, 20), kGrey);
  EXPECT_EQ(d.screenBuffer.Pixel(15, 23), kBlue);
  EXPECT_EQ(d.screenBuffer.Pixel(16, 23), kGrey);
  // Empty left and top read as 0, and a height of 0 falls back to the picture's 4 while the width
  // 12 stretches it.
  EXPECT_EQ(TraceOf("display= peca.bmp,fnc,,,12,0"), "peca.bmp,fnc,0,0,12,4");
  EXPECT_EQ(d.panelBuffer.Pixel(11, 3), kBlue);
  d.backdrop = Bitmap(50, 50, kGrey);
  // A width that is no number falls back to 6. The height 8 doubles each row, so the piece ends at
  // (1+5, 1+7) and its magenta corner leaves (1,1) grey.
  EXPECT_EQ(TraceOf("display= peca.bmp,pan,1,1,x,8"), "peca.bmp,pan,1,1,6,8");
  EXPECT_EQ(d.backdrop.Pixel(6, 8), kBlue);
  EXPECT_EQ(d.backdrop.Pixel(1, 1), kGrey);
  // Models "0" and "4" draw nothing on "tel" and report the sizes given.
  Execute("modo= 0");
  // The missing height is traced as 0 here, not as the picture's 4.
  EXPECT_EQ(TraceOf("display= peca.bmp,tel,1,2,3"), "peca.bmp,tel,1,2,3,0");
}

TEST_F(FreeDisplayTest, PicturesAndTextsReportAMissingFileAWrongAreaAndAnEmptyText) {
  const struct {
    const char* line;
    const char* trace;
  } cases[] = {
      {"display= nada.png,tel", "nada.png <--- arquivo inexistente!"},
      {"display= peca.bmp,msg,1,2", "peca.bmp,msg <--- n\xE3o indicou o local tel/fnc/tel!"},
      {"display= peca.bmp", "peca.bmp, <--- n\xE3o indicou o local tel/fnc/tel!"},
      {"display= Ola,msg", "Ola,msg <--- n\xE3o indicou o local tel/fnc/tel!"},
      {"display= ,tel", " <--- texto/frase inexistente!"},
      {"display= $,tel", " <--- texto/frase inexistente!"},  // an empty message box
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(TraceOf(c.line), c.trace);
  }
  // No case reached the text painter, not even the text given the area msg.
  EXPECT_TRUE(painter.drawn.empty());
}

TEST_F(FreeDisplayTest, PicturesStackDownTheModelThreeCanvasByTheirOwnHeight) {
  Execute("modo= 3");
  Display& d = D();
  // The running position model 3 stacks pictures from; each picture's left and top are added to
  // it.
  d.pictureStackX = 2;
  d.pictureStackY = 0;
  // Read before drawing, since the last display below grows the canvas.
  int32_t height = d.telMod3.Height();
  EXPECT_EQ(TraceOf("display= peca.bmp,tel"), "peca.bmp,tel,0,0,6,4");
  EXPECT_EQ(d.pictureStackY, 4);
  EXPECT_EQ(TraceOf("display= peca.bmp,tel,1,0,12,40"), "peca.bmp,tel,1,0,12,40");
  EXPECT_EQ(d.pictureStackY, 8);  // the picture's own height, not the height drawn
  // The first piece ends at (2+0+5, 0+0+3); the second starts at (2+1, 4+0), so 12 x 40 ends at
  // (3+11, 4+39).
  EXPECT_EQ(d.telMod3.Pixel(7, 3), kBlue);
  EXPECT_EQ(d.telMod3.Pixel(3 + 11, 4 + 39), kBlue);
  // A picture below the canvas's end grows it to the picture's bottom and ten pixels more.
  Execute("display= peca.bmp,tel,0," + std::to_string(height));
  // That picture starts at y = 8 + height, the stack position plus the top given, so its bottom is
  // 4 further down and 10 more follow.
  EXPECT_EQ(d.telMod3.Height(), 8 + height + 4 + 10);
}

TEST_F(FreeDisplayTest, APictureInModelTwoIsAnImageTag) {
  Execute("modo= 2");
  size_t first = D().htmlPage.size();
  // In model 2 the size is traced as attribute text, followed by the align and the two fields
  // after it, empty here.
  EXPECT_EQ(TraceOf("display= peca.bmp,tel,1,2"), "peca.bmp,tel,1,2, width=6, height=4,,,");
  EXPECT_EQ(TraceOf("display= peca.bmp,tel,1,2,60,,left,a,b"),
            "peca.bmp,tel,1,2, width=60, height=4,left,a,b");
  EXPECT_EQ(TraceOf("display= peca.bmp,tel,,,,,center"),
            "peca.bmp,tel,0,0, width=6, height=4,center,,");
  // An align such as left goes into the img tag, center wraps the tag in a div, and the fields a
  // and b leave no mark on the page.
  EXPECT_EQ(PageLinesFrom(first),
            (std::vector<std::string>{
                "<img src=file:///jogo/peca.bmp width=6 height=4 border=0 >",
                "<img src=file:///jogo/peca.bmp width=60 height=4 border=0 align=left>",
                "<div align=center><img src=file:///jogo/peca.bmp width=6 height=4 border=0 "
                "></div>"}));
}

TEST_F(FreeDisplayTest, ATextGoesThroughTheCanvasWriterWithItsValues) {
  Display& d = D();
  // The position twice over, then width, height, size, colour and style.
  EXPECT_EQ(TraceOf("display= Ola mundo,tel,10,20"), "Ola m,tel,10,2010,20,200,0,12,FFFFFF,biu");
  ASSERT_EQ(painter.drawn.size(), 2u);
  EXPECT_EQ(painter.drawn[0].text, "Ola ");
  EXPECT_EQ(painter.drawn[0].x, 10);
  EXPECT_EQ(painter.drawn[0].y, 20);
  EXPECT_EQ(painter.drawn[0].target, &d.screenBuffer);
  EXPECT_EQ(d.printFontSize, 12);
  // The next one without a height takes this one's size; "~" is expanded, the style given.
  painter.drawn.clear();
  // The height field shows 12, the printFontSize the first text left, while the size given is 20.
  EXPECT_EQ(TraceOf("display= a~,fnc,1,2,50,,20,00FF00,B"),
            in.ExpandMarkup('~', "a~").substr(0, 5) + ",fnc,1,21,2,50,12,20,00FF00,B");
  ASSERT_EQ(painter.drawn.size(), 1u);
  EXPECT_EQ(painter.drawn[0].target, &d.panelBuffer);
  EXPECT_EQ(painter.drawn[0].font.size, 20);
  EXPECT_EQ(painter.drawn[0].font.color, Rgb(0, 255, 0));
  // The colour 00FF00 is read as red, green and blue hex pairs.
  EXPECT_TRUE(painter.drawn[0].font.bold);
  // "$" is the message box in model "1".
  d.layout.msgText = "Da caixa";
  painter.drawn.clear();
  // The message box's text is what gets drawn and traced for $. The width is the backdrop's, and
  // the height 20 is the size the panel text set.
  EXPECT_EQ(TraceOf("display= $,pan"),
            "Da ca,pan,0,00,0," + std::to_string(d.backdrop.Width()) + ",20,12,FFFFFF,biu");
  ASSERT_FALSE(painter.drawn.empty());
  EXPECT_EQ(painter.drawn[0].target, &d.backdrop);
  // Model "3": on the canvas, not moved by the running position; model "4": nothing drawn.
  Execute("modo= 3");
  d.pictureStackX = 30;
  painter.drawn.clear();
  // On the model 3 canvas the width is the canvas width less pictureStackX, yet the text is drawn
  // at x 5.
  EXPECT_EQ(TraceOf("display= Tres,tel,5,6"),
            "Tres,tel,5,65,6," + std::to_string(d.telMod3.Width() - 30) + ",12,12,FFFFFF,biu");
  ASSERT_EQ(painter.drawn.size(), 1u);
  EXPECT_EQ(painter.drawn[0].target, &d.telMod3);
  EXPECT_EQ(painter.drawn[0].x, 5);
  Execute("modo= 4");
  painter.drawn.clear();
  // Model 4 traces zero width and height and calls the painter not at all.
  EXPECT_EQ(TraceOf("display= Quatro,tel"), "Quatr,tel,0,00,0,0,12,12,FFFFFF,biu");
  EXPECT_TRUE(painter.drawn.empty());
}

TEST_F(FreeDisplayTest, ATextInModelTwoIsAFontLineWithTheStyleTagsNested) {
  Execute("modo= 2");
  size_t first = D().htmlPage.size();
  EXPECT_EQ(TraceOf("display= Ola,tel,1,2,,,14,FF0000,BIU"), "Ola,tel,1,21,2,,,14,FF0000,BIU");
  EXPECT_EQ(TraceOf("display= Ola,tel,1,2,,,14,,B"), "Ola,tel,1,21,2,,,14,,B");
  EXPECT_EQ(TraceOf("display= Ola,tel,1,2,,,,,xI"), "Ola,tel,1,21,2,,,,,xI");
  EXPECT_EQ(PageLinesFrom(first),
            (std::vector<std::string>{
                "<font face=Arial color=#FF0000 style=\"font-Size:14px; \"><b><em><u>Ola</u></em>"
                "</b></font>",
                "<font face=Arial color=#FFFFFF style=\"font-Size:14px; \"><b>Ola</b></font>",
                "<font face=Arial color=#FFFFFF style=\"font-Size:px; \"><em>Ola</em></font>"}));
}

TEST_F(FreeDisplayTest, EachDrawingOnTheMapRewritesItsFile) {
  // No map was loaded, so the piece goes on the map box's own picture and is saved as mapa.bmp in
  // the picture folder.
  EXPECT_EQ(TraceOf("display= peca.bmp,map,290,146"), "peca.bmp,map,290,146,6,4");
  Bitmap saved = SavedMap();
  ASSERT_EQ(saved.Width(), 300);  // the map box's size
  ASSERT_EQ(saved.Height(), 150);
  // The piece at (290,146) ends exactly on the map's last row and column, at (295,149).
  EXPECT_EQ(saved.Pixel(295, 149), kBlue);
  EXPECT_EQ(saved, MapOf(in).picture);
  EXPECT_EQ(TraceOf("display= Mapa,map,3,4"), "Mapa,map,3,43,4,0,0,12,FFFFFF,biu");
  ASSERT_EQ(painter.drawn.size(), 1u);
  EXPECT_EQ(painter.drawn[0].target, &MapOf(in).picture);
  // The file is written again even when the drawing changed nothing on it.
  std::filesystem::remove(game.PictureDir + "mapa.bmp");
  Execute("display= Mapa,map,3,4");
  EXPECT_EQ(SavedMap(), MapOf(in).picture);
  MapOf(in).saveName = "outro.bmp";
  // Stretched to 300 x 150 the piece covers the whole map, and the file written follows saveName.
  Execute("display= peca.bmp,map,0,0,300,150");
  EXPECT_EQ(SavedMap("outro.bmp").Pixel(299, 149), kBlue);
}

TEST_F(FreeDisplayTest, AMapSaveNameThatLeavesThePictureFolderIsRefused) {
  std::filesystem::create_directory(game.PictureDir + "sub");
  for (const char* name :
       {"../fora.bmp", "sub/mapa.bmp", "sub\\mapa.bmp", "..", "/tmp/mapa.bmp", ""}) {
    SCOPED_TRACE(name);
    MapOf(in).saveName = name;
    // Reset each round, so the text's height field, which takes the last printFontSize, reads 0 in
    // every trace.
    D().printFontSize = 0;
    EXPECT_EQ(TraceOf("display= peca.bmp,map"),
              "peca.bmp,map,0,0,6,4" + std::string(kOutsideGameFolder));
    EXPECT_EQ(TraceOf("display= Texto,map"),
              "Texto,map,0,00,0,0,0,12,FFFFFF,biu" + std::string(kOutsideGameFolder));
  }
  EXPECT_FALSE(std::filesystem::exists(game.PictureDir + "sub/mapa.bmp"));
  EXPECT_FALSE(std::filesystem::exists(game.PictureDir + "../fora.bmp"));
  // When the save name is refused or empty, not even the default name is written.
  EXPECT_FALSE(std::filesystem::exists(game.PictureDir + "mapa.bmp"));
}

TEST_F(FreeDisplayTest, AMapThatCannotBeWrittenEndsTheRun) {
  // A folder in the way of the file.
  std::filesystem::create_directory(game.PictureDir + "mapa.bmp");
  WriteScript("mapa", "display= peca.bmp,map\nreg= 1,depois\n");
  // Run returns the traced lines; the last names the path that could not be written.
  std::vector<std::string> lines = Run("mapa");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(
      lines.back().ends_with(" <--- N\xE3o consegui gravar " + game.PictureDir + "mapa.bmp"))
      << lines.back();
  // The line after the display never ran.
  EXPECT_EQ(game.Registers[1], "");
}

}  // namespace
}  // namespace varneth::testing
