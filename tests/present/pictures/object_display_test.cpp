// The object display ("dispobj=") and the one-object display ("showobj="): tiles, their clicks,
// the HTML grid, and one object's name, description and picture in each model.
#include "graphics/drawing.h"
#include "graphics/picture_codecs.h"
#include "present/clicks/surface_clicks.h"
#include "present/present_fixture.h"
#include "support/recording_text_painter.h"
#include "world/objects.h"

namespace varneth::testing {
namespace {

// Green is the tile's transparent key; red is what should show through after drawing.
constexpr uint32_t kRed = Rgb(200, 0, 0), kGreen = Rgb(0, 200, 0), kGrey = Rgb(10, 10, 10);

class ObjectDisplayTest : public PresentFixture {
 protected:
  ObjectDisplayTest() {
    game.Settings[SettingsLine::kPanelVisible] = "*";
    game.Settings[SettingsLine::kPanelWidth] = "100";
    game.Settings[SettingsLine::kPanelHeight] = "80";
    game.Settings[SettingsLine::kPictureScreenWidth] = "200";
    game.Settings[SettingsLine::kPictureScreenHeight] = "120";
    game.Settings[SettingsLine::kBackColor] = "0A0A0A";
    game.Settings[SettingsLine::kTextColor] = "FFFFFF";
    game.Settings[SettingsLine::kTextFontSize] = "12";
    LoadLayout();
    D().textPainter = &painter;
    // dispobj's loc and an object's place are compared with this location.
    game.CurrentLocation = "sala";
    // A red tile whose bottom-left pixel (green) is its transparent colour, with one magenta
    // pixel that stays.
    Bitmap tile(4, 4, kRed);
    tile.SetPixel(0, 3, kGreen);
    // A second green pixel, away from the corner, shows that the key colour is left out wherever
    // it appears.
    tile.SetPixel(3, 0, kGreen);
    tile.SetPixel(1, 1, Rgb(255, 0, 255));
    WriteFile("tile.bmp", WriteBmp(tile));
  }

  void AddObject(const std::string& id, const std::string& place, const std::string& picture,
                 const std::string& name = "", const std::string& description = "") {
    game.Objs.push_back(id);
    // Each object takes eight record lines in this order: id, name, description, place, picture
    // and three empty ones.
    for (const std::string& line :
         {id, name, description, place, picture, std::string(), std::string(), std::string()})
      game.ObjectRecords.push_back(line);
    // The index is rebuilt after each addition, so the display commands can find the new object.
    RebuildObjectIndex(game);
  }

  // The trace that one command line leaves, after the command word.
  std::string TraceOf(const std::string& line) {
    Execute(line);
    std::string word = line.substr(0, line.find(' ') + 1);
    size_t at = in.TraceText.find(word);
    return at == std::string::npos ? in.TraceText : in.TraceText.substr(at + word.size());
  }

  // The active records of a group's range.
  std::vector<ClickArea> ActiveAreas(AreaGroup group) {
    std::vector<ClickArea> out;
    AreaRange range = RangeOf(group);
    // The range's last index is inclusive.
    for (int32_t i = range.first; i <= range.last; ++i)
      if (D().areas[i].active) out.push_back(D().areas[i]);
    return out;
  }

  RecordingTextPainter painter;
};

TEST_F(ObjectDisplayTest, ThePlaceAloneShowsTheLocationsObjectsOnThePanelInFiveColumns) {
  AddObject("faca", "sala", "tile.bmp");
  AddObject("pote", "cozinha", "tile.bmp");  // elsewhere
  AddObject("lamp", "sala", "tile.bmp");
  Display& d = D();
  d.panelBuffer.Fill(kGrey);
  // loc resolves to the current location, sala. The defaults are the panel at (0,0) with its full
  // 100 x 80 and 5 columns, so tiles are 100 / 5 = 20 pixels square.
  EXPECT_EQ(TraceOf("dispobj= loc"), "sala,fnc,0,0,100,80,5");
  // 20-pixel tiles from (0, 0): the key colour is left out, magenta is not.
  EXPECT_EQ(d.panelBuffer.Pixel(0, 0), kRed);
  EXPECT_EQ(d.panelBuffer.Pixel(19, 19), kRed);
  EXPECT_EQ(d.panelBuffer.Pixel(0, 19), kGrey);  // bottom-left key
  EXPECT_EQ(d.panelBuffer.Pixel(19, 0), kGrey);  // the same colour elsewhere
  EXPECT_EQ(d.panelBuffer.Pixel(6, 6), Rgb(255, 0, 255));
  EXPECT_EQ(d.panelBuffer.Pixel(25, 1), kRed);   // the second tile
  EXPECT_EQ(d.panelBuffer.Pixel(45, 1), kGrey);  // no third
  // Only faca and lamp, the two objects in sala, get areas, in record order and one tile apart.
  std::vector<ClickArea> areas = ActiveAreas(AreaGroup::kFnc);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].target, "faca");
  EXPECT_EQ(areas[1].target, "lamp");
  EXPECT_EQ(areas[1].left, 20);
  EXPECT_EQ(areas[1].top, 0);
  EXPECT_EQ(areas[1].width, 20);
  EXPECT_EQ(areas[1].height, 20);
  EXPECT_EQ(areas[1].cursor, 1);
  EXPECT_EQ(areas[1].label, "");
  EXPECT_EQ(d.objectGrid.columns, 5);
}

TEST_F(ObjectDisplayTest, ElevenObjectsInFiveColumnsFillThreeRowsOrTwoWhenTheGridIsTwoCellsHigh) {
  for (int i = 0; i < 11; ++i) AddObject("o" + std::to_string(i), "jog", "tile.bmp");
  AddObject("outro", "sala", "tile.bmp");
  // An empty place is traced as jog. 50 pixels over 5 columns make 10-pixel tiles, so row r starts
  // at top 5 + 10r, and outro, in sala, is left out.
  EXPECT_EQ(TraceOf("dispobj= ,tel,10,5,50,100,5"), "jog,tel,10,5,50,100,5");
  std::vector<ClickArea> areas = ActiveAreas(AreaGroup::kTel);
  ASSERT_EQ(areas.size(), 11u);
  EXPECT_EQ(areas[5].left, 10);
  EXPECT_EQ(areas[5].top, 15);
  // The eleventh object opens a third row at 5 + 2 * 10.
  EXPECT_EQ(areas[10].top, 25);
  EXPECT_EQ(D().screenBuffer.Pixel(50, 24), kGrey);  // the fifth tile's key pixel
  EXPECT_EQ(D().screenBuffer.Pixel(10 + 5, 5 + 2 * 10 + 5), kRed);

  // Zeroing the group first lets the next count see only the areas from this call.
  D().areas.Zero(AreaGroup::kTel);
  // A grid 20 pixels high holds two 10-pixel rows, so only 10 of the 11 objects get a tile.
  EXPECT_EQ(TraceOf("dispobj= jog,tel,10,5,50,20"), "jog,tel,10,5,50,20,5");
  areas = ActiveAreas(AreaGroup::kTel);
  ASSERT_EQ(areas.size(), 10u);
  EXPECT_EQ(areas.back().target, "o9");
}

TEST_F(ObjectDisplayTest, AClickOnATileRunsTheObjectsScript) {
  AddObject("moeda", "jog", "tile.bmp");
  AddObject("chave", "jog", "");  // no picture: nothing drawn, the tile still clickable
  WriteScript("chave", "reg= 1,pegou a chave\n");
  // Two columns over the 100-pixel panel make 50-pixel tiles, so chave's tile spans x 50 to 99.
  WriteScript("inventario", "dispobj= jog,fnc,0,0,100,80,2\n");
  std::vector<std::string> lines = Run("inventario");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "   0: dispobj= jog,fnc,0,0,100,80,2");
  Display& d = D();
  EXPECT_EQ(d.telCmd.Pixel(10, 10), kRed);                         // shown after the run
  EXPECT_EQ(d.telCmd.Pixel(60, 10), d.panelBuffer.Pixel(99, 79));  // nothing in the second
  PointerMoved(in, Surface::kPanel, 60, 10);
  PointerReleased(in, Surface::kPanel, 60, 10);
  // The click on chave's tile ran the script named after the object's id.
  EXPECT_EQ(game.Registers[1], "pegou a chave");
}

TEST_F(ObjectDisplayTest, TheHtmlGridIsOneDivisionWithTwoLinesATileAndABreakAfterEachRow) {
  Execute("modo= 2");
  for (const char* id : {"a", "b", "c"}) AddObject(id, "jog", std::string(id) + ".png");
  size_t before = D().htmlPage.size();
  EXPECT_EQ(TraceOf("dispobj= jog,tel,5,6,60,70,2"), "jog,tel,5,6,60,70,2");
  std::vector<std::string> lines(D().htmlPage.begin() + static_cast<ptrdiff_t>(before),
                                 D().htmlPage.end());
  const std::string& dir = game.PictureDir;
  // 60 pixels over 2 columns give 30-pixel images. The src is PictureDir joined to the record's
  // picture, and a br follows the second tile, ending the first row.
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "<div style=\"width:60px; height:70px; position:absolute; top:6px; left:5px;\">",
                "<a href=Scp=a>", "<img src=" + dir + "a.png width=30 height=30 border=0></a>",
                "<a href=Scp=b>", "<img src=" + dir + "b.png width=30 height=30 border=0></a>",
                "<br>", "<a href=Scp=c>",
                "<img src=" + dir + "c.png width=30 height=30 border=0></a>", "</div>"}));
  // In model 2 the grid adds links to the page and no click areas.
  EXPECT_TRUE(ActiveAreas(AreaGroup::kTel).empty());
}

TEST_F(ObjectDisplayTest, OddAreasAndNumbersNeitherDrawOutsideNorHang) {
  for (int i = 0; i < 40; ++i) AddObject("o" + std::to_string(i), "jog", "tile.bmp");
  Display& d = D();
  Bitmap panel = d.panelBuffer;
  // An area the grid does not know: values stored, nothing drawn, no record made.
  EXPECT_EQ(TraceOf("dispobj= jog,xyz"), "jog,xyz,0,0,100,80,5");
  EXPECT_TRUE(ActiveAreas(AreaGroup::kFnc).empty());
  // Model "0" shows nothing on "tel".
  Execute("modo= 0");
  EXPECT_EQ(TraceOf("dispobj= jog,tel"), "jog,tel,0,0,100,80,5");
  EXPECT_TRUE(ActiveAreas(AreaGroup::kTel).empty());
  Execute("modo= 1");
  // 1-pixel cells over a huge grid, columns past the integer range (the default 5), the widest
  // numbers there are: every case ends, in the pictures' bounds.
  EXPECT_EQ(TraceOf("dispobj= jog,fnc,-5,-5,16384,16384,16384"), "jog,fnc,-5,-5,16384,16384,16384");
  // 2147483648 is one past the largest int32_t, so the column count falls back to 5 in the trace.
  EXPECT_EQ(TraceOf("dispobj= jog,fnc,0,0,100,80,2147483648"), "jog,fnc,0,0,100,80,5");
  EXPECT_EQ(TraceOf("dispobj= jog,fnc,2147483647,2147483647,2147483647,2147483647,1"),
            "jog,fnc,2147483647,2147483647,2147483647,2147483647,1");
  EXPECT_EQ(TraceOf("dispobj= jog,fnc,0,0,-2147483648,2147483647,2147483647"),
            "jog,fnc,0,0,-2147483648,2147483647,2147483647");
  // A negative column count is traced as given.
  EXPECT_EQ(TraceOf("dispobj= jog,fnc,0,0,100,2147483647,-1"), "jog,fnc,0,0,100,2147483647,-1");
  // None of these cases resized the panel.
  EXPECT_EQ(d.panelBuffer.Width(), panel.Width());
  EXPECT_EQ(d.panelBuffer.Height(), panel.Height());
}

TEST_F(ObjectDisplayTest, AColumnCountOfZeroEndsTheRun) {
  AddObject("moeda", "jog", "tile.bmp");
  WriteScript("zero", "dispobj= jog,fnc,0,0,100,80,0\nreg= 1,depois\n");
  std::vector<std::string> lines = Run("zero");
  ASSERT_FALSE(lines.empty());
  // A zero column count ends the run with a division error, and the following line is never
  // reached.
  EXPECT_TRUE(lines.back().ends_with(" <--- Divis\xE3o por zero")) << lines.back();
  EXPECT_EQ(game.Registers[1], "");
  // One error dialog names the script and the error.
  EXPECT_EQ(dialogs.errors, std::vector<std::string>{"Erro no script zero: Divis\xE3o por zero"});
}

TEST_F(ObjectDisplayTest, ShowObjectWithAnUnknownIdChangesNothing) {
  AddObject("espada", "jog", "tile.bmp", "Espada", "Uma espada.");
  for (const char* model : {"0", "1", "2", "3"}) {
    SCOPED_TRACE(model);
    Execute(std::string("modo= ") + model);
    Display& d = D();
    std::string msg = d.layout.msgText, md0 = d.layout.msgMd0Text;
    size_t page = d.htmlPage.size();
    EXPECT_EQ(TraceOf("showobj= machado,tit,msg"), "");
    // A prefix of a known id, espad, is not taken for espada.
    EXPECT_EQ(TraceOf("showobj= espad,dsc,msg"), "");
    EXPECT_EQ(d.layout.msgText, msg);
    EXPECT_EQ(d.layout.msgMd0Text, md0);
    EXPECT_EQ(d.htmlPage.size(), page);
  }
}

TEST_F(ObjectDisplayTest, ShowObjectInModelOneWritesTheMessageBoxTheScreenAndThePanel) {
  AddObject("espada", "jog", "tile.bmp", "Espada", "Uma espada.");
  Display& d = D();
  d.layout.msgText = "Antes";
  EXPECT_EQ(TraceOf("showobj= espada,tit,msg"), "");
  // Antes gains a CRLF before the title, and the title ends with one.
  EXPECT_EQ(d.layout.msgText, "Antes\r\nEspada\r\n");
  // The description goes to the message box whatever the third argument says.
  Execute("showobj= espada,dsc,tel");
  EXPECT_EQ(d.layout.msgText, "Antes\r\nEspada\r\nUma espada.\r\n");

  // The title on the screen: the size changed, the colour given, clipped to the rectangle, and
  // the screen's font back afterwards.
  Execute("showobj= espada,tit,tel,30,40,25,10,4,00FF00");
  // The size comes out as 16, the screen font's 12 plus the 4 given, and the rectangle is 25 wide
  // from (30,40).
  ASSERT_EQ(painter.drawn.size(), 1u);
  EXPECT_EQ(painter.drawn[0].text, "Espada");
  EXPECT_EQ(painter.drawn[0].font.size, 16);
  EXPECT_EQ(painter.drawn[0].font.color, Rgb(0, 255, 0));
  EXPECT_EQ(painter.drawn[0].targetWidth, 25);  // written on the clipped piece
  EXPECT_EQ(d.screenFont.size, 12);
  EXPECT_EQ(d.screenFont.color, d.style.textColor);
  // On the panel in its own font, at (left, top).
  Execute("showobj= espada,tit,fnc,3,4");
  ASSERT_EQ(painter.drawn.size(), 2u);
  EXPECT_EQ(painter.drawn[1].x, 3);
  EXPECT_EQ(painter.drawn[1].targetWidth, d.panelBuffer.Width());
  EXPECT_EQ(painter.drawn[1].font, d.panelFont);
  Execute("showobj= espada,tit,pan");
  // The pan area draws no title, so the painter still holds two calls.
  EXPECT_EQ(painter.drawn.size(), 2u);

  // The picture, 180 pixels square unless told, magenta left out.
  d.screenBuffer.Fill(kGrey);
  Execute("showobj= espada,shp,tel,10,10");
  EXPECT_EQ(d.screenBuffer.Pixel(10, 10), kRed);
  // Each tile pixel becomes a 45-pixel block in the 180 square. The screen's 120 rows cut it off
  // below, so the checks stay above y 120.
  EXPECT_EQ(d.screenBuffer.Pixel(189, 189 - 180 + 100), kRed);
  EXPECT_EQ(d.screenBuffer.Pixel(60, 60), kGrey);  // the magenta pixel stretched, left out
  EXPECT_EQ(d.screenBuffer.Pixel(10, 189 - 100), kRed);
  d.panelBuffer.Fill(kGrey);
  Execute("showobj= espada,shp,fnc,0,0,8,8");
  // At 8 x 8 each tile pixel is a 2-pixel block, so (0,7) comes from the green (0,3), and (8,8)
  // lies just past the square.
  EXPECT_EQ(d.panelBuffer.Pixel(0, 7), kGreen);  // no bottom-left key here
  EXPECT_EQ(d.panelBuffer.Pixel(8, 8), kGrey);
}

TEST_F(ObjectDisplayTest, AnEmptyColourForTheTitleOnTheScreenEndsTheRun) {
  AddObject("espada", "jog", "tile.bmp", "Espada", "Uma espada.");
  WriteScript("titulo", "showobj= espada,tit,tel,0,0,50,20,0,\nreg= 1,depois\n");
  std::vector<std::string> lines = Run("titulo");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().ends_with(" <--- '$' n\xE3o \xE9 um valor de cor v\xE1lido"))
      << lines.back();
  EXPECT_EQ(game.Registers[1], "");
  // After the run ends on the colour, the screen font's size still reads 12.
  EXPECT_EQ(D().screenFont.size, 12);
}

TEST_F(ObjectDisplayTest, ShowObjectInTheOtherModels) {
  AddObject("espada", "jog", "tile.bmp", "Espada~", "Uma espada.");
  game.GameFolderUrl = "file:///jogo/";
  Display& d = D();
  Execute("modo= 0");
  d.textEffect = "direto";
  Execute("showobj= espada,dsc");
  Execute("showobj= espada,shp,tel");
  // Only the description reaches msgMd0Text; the picture line adds nothing to it.
  EXPECT_EQ(d.layout.msgMd0Text, "Uma espada.\r\n");

  Execute("modo= 2");
  size_t before = d.htmlPage.size();
  Execute("showobj= espada,tit,msg,x,FF0000");
  Execute("showobj= espada,dsc");
  Execute("showobj= espada,shp,,left,,50");
  Execute("showobj= espada,shp,,,,x,y");
  std::vector<std::string> lines(d.htmlPage.begin() + static_cast<ptrdiff_t>(before),
                                 d.htmlPage.end());
  // The expected name goes through ExpandAllMarkup, since the ~ in Espada~ is expanded on the
  // page.
  std::string name = in.ExpandAllMarkup("Espada~");
  // Width 50 with an empty height keeps 180 for the height, the unreadable x and y each fall back
  // to 180, and src starts with GameFolderUrl.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "<font color=#FF0000 style=\"font-size:1.3em; \">" + name + "</font>",
                       "Uma espada.<br>",
                       "<img src=file:///jogo/tile.bmp width=50 height=180 border=0 align=left>",
                       "<img src=file:///jogo/tile.bmp width=180 height=180 border=0 >"}));

  // In models 3 and 4 none of the three parts changes memo3 or the model 3 canvas.
  for (const char* model : {"3", "4"}) {
    SCOPED_TRACE(model);
    Execute(std::string("modo= ") + model);
    std::string memo = d.memo3;
    Bitmap canvas = d.telMod3;
    for (const char* part : {"tit,tel", "dsc,msg", "shp,tel"})
      Execute(std::string("showobj= espada,") + part);
    EXPECT_EQ(d.memo3, memo);
    EXPECT_EQ(d.telMod3, canvas);
  }
}

}  // namespace
}  // namespace varneth::testing
