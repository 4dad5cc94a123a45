// The Monitor window of model "4" without widgets: "print" through its own layout, captions,
// the input field Inpt4, clicks on its canvas, keys and the bar colour.
#include "windows/monitor.h"

#include "graphics/picture_codecs.h"
#include "present/clicks/surface_clicks.h"
#include "present/input/input.h"
#include "present/present_fixture.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"
#include "present/text/text_output.h"
#include "support/recording_text_painter.h"
#include "world/objects.h"

namespace varneth::testing {
namespace {

// A written text with the size and colour of its font.
struct Written {
  int32_t x, y;
  std::string text;
  int32_t size;
  uint32_t color;
  friend bool operator==(const Written&, const Written&) = default;
};

class MonitorTest : public PresentFixture {
 protected:
  MonitorTest() {
    D().textPainter = &painter;
    game.Settings[SettingsLine::kTextFontSize] = "12";
    game.Settings[SettingsLine::kBackColor] = "000000";
    game.Settings[SettingsLine::kTextColor] = "FFFFFF";
    game.Settings[SettingsLine::kLinkColor] = "0000FF";
    game.Settings[SettingsLine::kVisitedLinkColor] = "FF0000";
    LoadLayout();
    // With no screen to ask, the Monitor fills 1920 x 1080: a design of 960 x 540 gives the
    // scale 2.
    Execute("modo= 4,960,540");
  }

  std::vector<std::string> Words() {
    std::vector<std::string> out;
    for (const auto& d : painter.drawn) out.push_back(d.text);
    return out;
  }

  std::vector<Written> Drawn() {
    std::vector<Written> out;
    for (const auto& d : painter.drawn)
      out.push_back({d.x, d.y, d.text, d.font.size, d.font.color});
    return out;
  }

  MonitorState& M() { return MonitorOf(in); }

  RecordingTextPainter painter;
};

TEST_F(MonitorTest, TheSwitchScalesTheCanvasAndHidesTheMainWindow) {
  const Display& d = D();
  EXPECT_DOUBLE_EQ(M().scale, 2.0);
  EXPECT_EQ(M().width, 1920);
  EXPECT_EQ(M().height, 1080);
  EXPECT_TRUE(d.layout.monitorVisible);
  EXPECT_FALSE(d.layout.mainVisible);
  EXPECT_EQ(M().picture.Width(), 1920);
  // The same model again leaves the Monitor as it is, scale included.
  Execute("modo= 4");
  EXPECT_DOUBLE_EQ(M().scale, 2.0);
  Execute("modo= 1");
  EXPECT_FALSE(D().layout.monitorVisible);
  EXPECT_TRUE(D().layout.mainVisible);
  EXPECT_DOUBLE_EQ(M().scale, 1.0);
}

TEST_F(MonitorTest, PrintScalesItsRectangleAndStopsAtTheBottom) {
  // Font 12 at scale 2 is 24 with a step of 36; a rectangle 50 high (100 scaled) holds the
  // lines at 0 and 36, not the one at 72.
  Execute("print aaaa bbbb cccc,10,20,30,50,,,,12");
  EXPECT_EQ(in.TraceText, "   0: print aaaa ,20,40,60,100,FFFFFF,biu,000000,12");
  EXPECT_EQ(M().textLeft, 20);
  EXPECT_EQ(M().textTop, 40);
  EXPECT_EQ(Drawn(), (std::vector<Written>{{20, 40, "aaaa ", 24, Rgb(255, 255, 255)},
                                           {20, 76, "bbbb ", 24, Rgb(255, 255, 255)}}));
  // A word wider than the rectangle starts a new line even at the start of one.
  painter.drawn.clear();
  Execute("print aaaa bbbb,10,20,10,50,,,,12");
  EXPECT_EQ(Drawn(), (std::vector<Written>{{20, 76, "aaaa ", 24, Rgb(255, 255, 255)}}));
  EXPECT_EQ(M().font.size, 24) << "the canvas font returns to the text size, scaled";
}

TEST_F(MonitorTest, PrintBreaksLinesAtSectionSignsAndWidth) {
  Execute(
      "print um \xA7\xA7"
      "dois tres quatro,0,0,50,200,,,,10");
  // Size 20, step 30; the rectangle is 100 pixels wide.
  std::vector<std::pair<int32_t, int32_t>> at;
  for (const auto& d : painter.drawn) at.emplace_back(d.x, d.y);
  EXPECT_EQ(Words(), (std::vector<std::string>{"um ", "dois ", "tres ", "quatro"}));
  EXPECT_EQ(at, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 60}, {50, 60}, {0, 90}}))
      << "two section signs leave one empty line";
}

TEST_F(MonitorTest, PrintedLinksBecomeAreasOfTheScreenGroup) {
  game.Exits[kNorte] = "farol";
  Execute("print ir ao @norte|@norte| agora,0,0,60,200,,,,10");
  // "ir " and "ao " fill 60 of the 120 pixels; the label "norte" (50) fits after them.
  const Display& d = D();
  const ClickArea& area = d.areas[0];
  EXPECT_TRUE(area.active);
  EXPECT_EQ(area.label, "norte");
  EXPECT_EQ(area.target, "farol");
  EXPECT_EQ(area.left, 60);
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.width, 50);
  EXPECT_EQ(area.height, 20);
  EXPECT_EQ(area.cursor, 1);
  EXPECT_EQ(painter.drawn[2].font.color, Rgb(0, 0, 255)) << "links in the link colour";
  EXPECT_EQ(painter.drawn[3].font.color, Rgb(255, 255, 255));

  // A link that does not fit moves to the next line with its area.
  painter.drawn.clear();
  Execute("print abcdefghijk @x|lugar| y,0,0,60,200,,,,10");
  EXPECT_EQ(d.areas[1].left, 0);
  EXPECT_EQ(d.areas[1].top, 30);
  // A link at the very end keeps no closing bar in its target.
  Execute("print ver @ali|lugar|,0,0,60,200,,,,10");
  EXPECT_EQ(d.areas[2].target, "lugar");
}

TEST_F(MonitorTest, TheTwentyFirstLinkReusesTheFirstRecord) {
  std::string text;
  for (int i = 0; i < 21; ++i) text += "@l" + std::to_string(i) + "|s" + std::to_string(i) + "| ";
  Execute("print " + text + ",0,0,960,540,,,,1");
  EXPECT_EQ(D().areas[0].target, "s20");
  EXPECT_EQ(D().areas[1].target, "s1");
}

TEST_F(MonitorTest, PrintOfMemo3AndOfNothing) {
  Execute("print $,0,0,960,540");
  EXPECT_TRUE(painter.drawn.empty()) << "an empty Memo3 draws nothing";
  Execute("'primeiro bloco'");
  Execute("print $,0,0,960,540");
  EXPECT_EQ(Words(), (std::vector<std::string>{"primeiro ", "bloco"}));
}

TEST_F(MonitorTest, CaptionsAreScaledAndTheShadowAlwaysOffset) {
  Execute("legenda= Ol\xE1,10,20,100,30,Arial,12,FFFF00,FFFF00");
  const MonitorState& m = M();
  EXPECT_EQ(m.captionText, "Ol\xE1");
  EXPECT_EQ(m.legda.left, 20);
  EXPECT_EQ(m.legda.top, 40);
  EXPECT_EQ(m.legda.width, 200);
  EXPECT_EQ(m.legda.font.size, 24);
  EXPECT_EQ(m.sombra.left, 18);
  EXPECT_EQ(m.sombra.top, 42);
  EXPECT_EQ(D().layout.captionText, "") << "the main window's caption is not touched";
  // A fresh run empties it.
  WriteScript("vazio", "");
  Run("vazio");
  EXPECT_EQ(M().captionText, "");
}

TEST_F(MonitorTest, TheBarColourCommand) {
  Execute("borda4= 00FF00");
  EXPECT_EQ(M().barColor, Rgb(0, 255, 0));
  EXPECT_EQ(in.TraceText, "   0: borda4= ");
  Execute("border4=");
  EXPECT_EQ(M().barColor, D().style.backColor);
}

TEST_F(MonitorTest, ClicksOnTheCanvasRunTargetsAndGiveDesignOffsets) {
  WriteScript("alvo", "reg= 1,fui");
  WriteScript("tela", "reg= 2,tela");
  Execute("print @ir longe|alvo|,0,0,960,540,,,,10");
  const ClickArea& area = D().areas[0];
  ASSERT_TRUE(area.active);
  EXPECT_EQ(MonitorPointerMoved(in, area.left + 30, area.top + 5), 1);
  game.LastClick = {7, 7};
  MonitorPointerPressed(in, area.left + 30, area.top + 5);
  EXPECT_EQ(game.LastClick.x, 7) << "a press on the Monitor leaves LastClick";
  MonitorPointerReleased(in, area.left + 30, area.top + 5);
  EXPECT_EQ(game.Registers[1], "fui");
  EXPECT_EQ(D().clickOffset.x, 15) << "30 canvas pixels at scale 2";
  EXPECT_EQ(D().clickOffset.y, 2);

  // Over no area a press runs the screen script, as do the caption and Enter.
  D().screenScript = "tela";
  EXPECT_EQ(MonitorPointerMoved(in, 1900, 1000), 0);
  MonitorPointerPressed(in, 1900, 1000);
  EXPECT_EQ(game.Registers[2], "tela");
  game.Registers[2].clear();
  D().screenScript = "tela";
  CaptionPressed(in);
  EXPECT_EQ(game.Registers[2], "tela");
  game.Registers[2].clear();
  D().screenScript = "tela";
  EXPECT_TRUE(MonitorKeyWentDown(in, kKeyEnter));
  EXPECT_EQ(game.Registers[2], "tela");
  EXPECT_FALSE(MonitorKeyWentDown(in, 'A'));
  EXPECT_EQ(game.LastKeyDown, 'A');
  MonitorKeyWentUp(in);
  EXPECT_EQ(game.LastKeyDown, 0);
}

TEST_F(MonitorTest, PressedPicturesShowOnTheVisibleCanvasOnly) {
  WritePicture("solto.bmp", 40, 20, Rgb(0, 0, 200));
  WritePicture("premido.bmp", 40, 20, Rgb(200, 0, 0));
  Display& d = D();
  ClickArea& area = d.areas[d.areas.NewArea(AreaGroup::kTel)];
  area = ClickArea{true, 100, 100, 20, 40, 1, "", "solto.bmp", "", "premido.bmp", ""};
  MonitorPointerMoved(in, 110, 110);
  MonitorPointerPressed(in, 110, 110);
  EXPECT_EQ(M().picture.Pixel(120, 110) & 0xFFFFFF, 0xC80000u);
  EXPECT_EQ(M().buffer.Pixel(120, 110) & 0xFFFFFF, 0u);
  MonitorPointerReleased(in, 110, 110);
  EXPECT_EQ(M().picture.Pixel(120, 110) & 0xFFFFFF, 0x0000C8u);
}

TEST_F(MonitorTest, TheInputFieldInRegisterMode) {
  WriteScript("lido", "reg= 3,ok");
  game.Registers[5] = "antes";
  Execute("inptdef= Arial,FFFFFF,000000,10,1");
  Execute("input 5,10,20,100,30,lido");
  const Layout& l = D().layout;
  const MonitorState& m = M();
  EXPECT_TRUE(m.input.area.visible);
  EXPECT_FALSE(l.inputReg.area.visible) << "model 4 uses the Monitor's field";
  EXPECT_EQ(m.input.area.left, 20);
  EXPECT_EQ(m.input.area.width, 200);
  EXPECT_EQ(m.input.area.font.size, 20);
  EXPECT_TRUE(m.input.border);
  EXPECT_EQ(m.input.text, "antes");
  MonitorFieldEnterReleased(in, "ignorado");
  EXPECT_EQ(game.Registers[5], "antes") << "the release confirms only commands";
  MonitorFieldEnterPressed(in, "novo\nvalor");
  EXPECT_EQ(game.Registers[5], "novo\r\nvalor");
  EXPECT_EQ(game.Registers[3], "ok");
  EXPECT_FALSE(M().input.area.visible);

  Execute("input 5,10,20");
  Execute("input off");
  EXPECT_FALSE(M().input.area.visible);
}

TEST_F(MonitorTest, TheInputFieldInCommandMode) {
  WriteScript("comandos", "OLHAR|olhar");
  WriteScript("olhar", "reg= 1,olhei");
  WriteScript("outro", "reg= 1,outro");
  WriteScript("lugar", "reg= 1,lugar");
  game.CommandDictionary = "comandos";
  Execute("inptcmd= 7,0,0,100,30,outro");
  EXPECT_EQ(InputOf(in).MonitorInputMode, 1);
  MonitorFieldEnterPressed(in, "olhar");
  EXPECT_EQ(game.Registers[1], "") << "commands run on the release";
  MonitorFieldEnterReleased(in, "olhar");
  EXPECT_EQ(game.Registers[1], "olhei");
  EXPECT_EQ(game.Registers[7], "olhar");
  EXPECT_EQ(InputOf(in).LastCommand, "OLHAR");
  // An unknown command runs the field's script and stores nothing found.
  Execute("inptcmd= 7,0,0,100,30,outro");
  MonitorFieldEnterReleased(in, "voar");
  EXPECT_EQ(game.Registers[1], "outro");
  EXPECT_EQ(game.Registers[7], "");
  // An empty field runs the current location again.
  Execute("inptcmd= 7,0,0,100,30,outro");
  game.CurrentLocation = "lugar";
  MonitorFieldEnterReleased(in, "");
  EXPECT_EQ(game.Registers[1], "lugar");
  // "input" leaves command mode.
  Execute("input 7");
  EXPECT_EQ(InputOf(in).MonitorInputMode, 0);
}

TEST_F(MonitorTest, TheGameClosesInTheMainWindowWithTheMonitorsPicture) {
  // What the player saw last is the picture of the run before.
  WriteScript("pinta", "cls 00FF00");
  WriteScript("fim", "cls 0000FF\nencerrar 1");
  Run("pinta");
  Run("fim");
  const Display& d = D();
  EXPECT_FALSE(d.layout.monitorVisible);
  EXPECT_TRUE(d.layout.mainVisible);
  EXPECT_TRUE(loop.QuitRequested());
  // The picture screen (596 x 271 here) shows the Monitor's picture shrunk to 960 x 540.
  EXPECT_EQ(d.tela.Pixel(100, 100) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(MonitorTest, AFreshRunHidesTheFieldAndCopiesTheBuffer) {
  Execute("input 5,10,20");
  WriteScript("pinta", "cls 00FF00");
  Run("pinta");
  EXPECT_FALSE(M().input.area.visible);
  EXPECT_EQ(M().picture.Pixel(5, 5) & 0xFFFFFF, 0x00FF00u);
}

// A screen of a given size for the model switch.
class SizedScreen : public DisplayView {
 public:
  int32_t width = 0, height = 0;
  void ScreenSize(int32_t& w, int32_t& h) override {
    w = width;
    h = height;
  }
};

TEST_F(MonitorTest, TheCanvasAndItsBarsCoverTheWholeWindow) {
  SizedScreen screen;
  D().view = &screen;
  struct Case {
    int32_t width, height;
    Rect canvas, first, second;
  } cases[] = {
      // The canvas touches the top: bars left and right; 275 free columns leave 137 and 138.
      {1920, 1080, {137, 0, 1645, 1080}, {0, 0, 137, 1080}, {1782, 0, 138, 1080}},
      {1920, 1050, {160, 0, 1600, 1050}, {0, 0, 160, 1050}, {1760, 0, 160, 1050}},
      // Bars above and below; 185 free rows leave 92 above and 93 below.
      {1280, 1025, {0, 92, 1280, 840}, {0, 0, 1280, 92}, {0, 932, 1280, 93}},
      {1024, 768, {0, 48, 1024, 672}, {0, 0, 1024, 48}, {0, 720, 1024, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    screen.width = c.width;
    screen.height = c.height;
    Execute("mode= 4");
    EXPECT_EQ((Rect{M().left, M().top, M().width, M().height}), c.canvas);
    std::array<Rect, 2> bars = MonitorBars(M());
    EXPECT_EQ(bars[0], c.first);
    EXPECT_EQ(bars[1], c.second);
  }
  D().view = nullptr;
}

// The object display in model "4": the grid scaled onto the Monitor buffer, each tile a "tel"
// record that runs the object's id.
TEST_F(MonitorTest, TheObjectGridIsScaledOntoTheCanvasAndItsTilesRunTheObjects) {
  Bitmap tile(4, 4, Rgb(200, 0, 0));
  tile.SetPixel(0, 3, Rgb(0, 200, 0));  // the bottom-left pixel: the transparent colour
  WriteFile("tile.bmp", WriteBmp(tile));
  for (int i = 0; i < 7; ++i) {
    std::string id = "o" + std::to_string(i);
    game.Objs.push_back(id);
    for (const std::string& line :
         {id, std::string(), std::string(), std::string("jog"), std::string("tile.bmp"),
          std::string(), std::string(), std::string()})
      game.ObjectRecords.push_back(line);
  }
  RebuildObjectIndex(game);
  WriteScript("o4", "reg= 1,quarto");
  M().buffer.Fill(Rgb(1, 2, 3));
  // cell = (100 div 3) x 2 + 1 = 67; the grid 34 high becomes 68, and a row starting at 67
  // still fits (y <= height), the next at 134 does not.
  Execute("dispobj= jog,tel,10,20,100,34,3");
  EXPECT_EQ(in.TraceText, "   0: dispobj= jog,tel,20,40,200,68,3");
  const ObjectGrid& g = D().objectGrid;
  EXPECT_EQ(g.left, 20);
  EXPECT_EQ(g.width, 200);
  std::vector<ClickArea> areas;
  for (int32_t i = 0; i < 20; ++i)
    if (D().areas[i].active) areas.push_back(D().areas[i]);
  ASSERT_EQ(areas.size(), 6u);
  EXPECT_EQ(areas[4].target, "o4");
  EXPECT_EQ(areas[4].left, 20 + 67);
  EXPECT_EQ(areas[4].top, 40 + 67);
  EXPECT_EQ(areas[4].width, 67);
  EXPECT_EQ(areas[4].cursor, 1);
  EXPECT_EQ(M().buffer.Pixel(20 + 30, 40 + 10), Rgb(200, 0, 0));
  EXPECT_EQ(M().buffer.Pixel(20, 40 + 66), Rgb(1, 2, 3));  // the key colour left out
  EXPECT_EQ(MonitorPointerMoved(in, 20 + 67 + 5, 40 + 67 + 5), 1);
  MonitorPointerReleased(in, 20 + 67 + 5, 40 + 67 + 5);
  EXPECT_EQ(game.Registers[1], "quarto");

  // A column count of 0 ends the run here too.
  WriteScript("zero", "dispobj= jog,tel,0,0,100,100,0\nreg= 2,depois");
  trace.clear();
  in.RunScript("zero", -1);
  ASSERT_FALSE(trace.empty());
  EXPECT_TRUE(trace.back().ends_with(" <--- Divis\xE3o por zero")) << trace.back();
  EXPECT_EQ(game.Registers[2], "");
}

}  // namespace
}  // namespace varneth::testing
