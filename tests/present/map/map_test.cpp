// The map page: clamped scrolling, the marker's place and its drags, the commands' traces,
// excerpts as buttons that toggle the map, and additions that survive a restart.
#include "present/map/map.h"

#include <filesystem>

#include "engine/commands.h"
#include "graphics/drawing.h"
#include "graphics/picture_codecs.h"
#include "graphics/picture_loader.h"
#include "present/clicks/surface_clicks.h"
#include "present/present_fixture.h"
#include "present/screen/layout.h"
#include "wiring/wiring.h"

namespace varneth::testing {
namespace {

constexpr uint32_t kSea = Rgb(0, 0, 160), kLand = Rgb(0, 160, 0), kRed = Rgb(200, 0, 0);
constexpr uint32_t kWhite = Rgb(255, 255, 255);

class MapTest : public PresentFixture {
 protected:
  MapTest() {
    // A map box of 200 x 100 and a panel to put excerpts on.
    game.Settings[SettingsLine::kMapWidth] = "200";
    game.Settings[SettingsLine::kMapHeight] = "100";
    game.Settings[SettingsLine::kPanelVisible] = "*";
    game.Settings[SettingsLine::kPanelWidth] = "100";
    game.Settings[SettingsLine::kPanelHeight] = "80";
    game.Settings[SettingsLine::kInputVisible] = "*";
    game.Settings[SettingsLine::kDisplayHeight] = "323";
    WritePicture("ilha.bmp", 500, 300, kSea);
    WritePicture("estreita.bmp", 400, 300, kSea);
    // A red square whose bottom-left pixel is white: the white is left out when it is added.
    Bitmap tower(4, 4, kRed);
    tower.SetPixel(0, 3, kWhite);
    WriteFile("torre.bmp", WriteBmp(tower));
    LoadLayout();
  }

  MapState& Map() { return MapOf(in); }

  // The trace of one line after its command word.
  std::string TraceOf(const std::string& line) {
    Execute(line);
    std::string word = line.substr(0, line.find(' ') + 1);
    size_t at = in.TraceText.find(word);
    return at == std::string::npos ? in.TraceText : in.TraceText.substr(at + word.size());
  }

  Bitmap Saved(const std::string& name) {
    Bitmap saved;
    EXPECT_FALSE(LoadPicture(*files, dir, name, saved).has_value());
    return saved;
  }
};

TEST_F(MapTest, TheViewIsClampedAndTheMarkerPlacedInTheVisibleArea) {
  // The map box starts with an empty picture of its own size and the built-in marker.
  EXPECT_EQ(Map().picture.Width(), 200);
  EXPECT_EQ(Map().picture.Height(), 100);
  EXPECT_EQ(Map().marker.Width(), 29);
  EXPECT_EQ(Map().marker.Height(), 46);
  EXPECT_EQ(Map().markerLeft, 160);
  EXPECT_EQ(TransparentMarker(Map()).Pixel(0, 45), 0u);  // its background is left out

  struct Case {
    const char* picture;
    const char* posmap;
    int32_t scrollX, scrollY, markerLeft, markerTop;
  } cases[] = {
      // Both bars show, so the view is 192 x 92: up to 308 and 208 pixels of scrolling.
      {"ilha.bmp", "10,20,300,0", 300, 0, 310, 20},
      {"estreita.bmp", "10,20,300,0", 208, 0, 218, 20},  // stops at the largest position
      {"ilha.bmp", "0,0,-50,999", 0, 208, 0, 208},
      {"ilha.bmp", "2147483647,-2147483648,2147483647,7", 308, 7, kMaxCoordinate, -kMaxCoordinate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.posmap);
    Execute(std::string("loadmap= ") + c.picture);
    EXPECT_EQ(TraceOf(std::string("posmap= ") + c.posmap), c.posmap);
    // Nothing moves before the map is shown.
    Execute("showmap on");
    EXPECT_EQ(D().layout.page, DisplayPage::kMapa);
    EXPECT_EQ(Map().shownScrollX, c.scrollX);
    EXPECT_EQ(Map().shownScrollY, c.scrollY);
    EXPECT_EQ(Map().markerLeft, c.markerLeft);
    EXPECT_EQ(Map().markerTop, c.markerTop);
  }
  // A map that fits has no bars and nothing to scroll.
  WritePicture("pequena.bmp", 50, 50, kSea);
  Execute("loadmap= pequena.bmp");
  EXPECT_EQ(MapViewport(in).width, 200);
  EXPECT_EQ(MapViewport(in).height, 100);
  ScrollMapTo(in, 30, 30);
  EXPECT_EQ(Map().shownScrollX, 0);
  EXPECT_EQ(Map().shownScrollY, 0);
}

TEST_F(MapTest, ShowmapTakesTheMarkerAndLeavesEmptyArgumentsAlone) {
  Execute("loadmap= ilha.bmp");
  Execute("posmap= 10,20,0,0");
  Bitmap marker(6, 8, kRed);
  marker.SetPixel(0, 7, kWhite);
  WriteFile("barco.bmp", WriteBmp(marker));
  Execute("showmap on,barco.bmp,,33");
  EXPECT_EQ(Map().markerX, 10);  // empty: kept
  EXPECT_EQ(Map().markerY, 33);
  EXPECT_EQ(Map().markerTop, 33);
  EXPECT_EQ(Map().marker.Width(), 6);
  EXPECT_EQ(TransparentMarker(Map()).Pixel(0, 7), 0u);  // its bottom-left colour left out
  EXPECT_FALSE(D().layout.input.visible);
  EXPECT_EQ(D().layout.abok1.width, 200);
  EXPECT_EQ(D().layout.abok1.height, 100);

  // "voce=" leaves magenta out instead, and a missing picture changes nothing.
  Execute("voce= nada.bmp");
  EXPECT_EQ(Map().marker.Width(), 6);
  Bitmap magenta(3, 3, Rgb(255, 0, 255));
  magenta.SetPixel(1, 1, kRed);
  WriteFile("eu.bmp", WriteBmp(magenta));
  EXPECT_EQ(TraceOf("voce= eu.bmp"), "");
  Bitmap shown = TransparentMarker(Map());
  EXPECT_EQ(shown.Pixel(0, 0), 0u);
  EXPECT_EQ(shown.Pixel(1, 1), kRed);

  // "off" goes back to the model's page with its input.
  Execute("showmap off");
  EXPECT_EQ(D().layout.page, DisplayPage::k1);
  EXPECT_TRUE(D().layout.input.visible);
  EXPECT_EQ(D().layout.abok1.height, 323);
  Execute("showmap maybe");
  EXPECT_EQ(D().layout.page, DisplayPage::k1);
}

TEST_F(MapTest, ShowmapOffLeavesTheMapInTheMonitorModelToo) {
  // The main window of model "4" shows page "1"; the map page would otherwise stay for good.
  SetDisplayModel(in, "4");
  Execute("showmap on");
  Execute("showmap off");
  EXPECT_EQ(D().layout.page, DisplayPage::k1);
}

TEST_F(MapTest, DragsAreUndoneByTheNextRun) {
  WriteScript("nada", "reg= 1,x\n");
  Execute("loadmap= ilha.bmp");
  Execute("posmap= 10,20,100,50");
  Execute("showmap on");
  ASSERT_EQ(Map().shownScrollX, 100);

  // Grab and drag: the point grabbed stays under the pointer, within the scroll limits.
  MapPressed(in, MouseButton::kRight, 60, 60);
  EXPECT_EQ(game.PressedButton, "btrg");
  EXPECT_EQ(game.LastClick.x, 60);
  MapMoved(in, 40, 70);
  EXPECT_EQ(Map().shownScrollX, 120);
  EXPECT_EQ(Map().shownScrollY, 40);
  MapMoved(in, -10000, -10000);
  EXPECT_EQ(Map().shownScrollX, 308);
  EXPECT_EQ(Map().shownScrollY, 208);
  MapReleased(in);
  EXPECT_EQ(game.PressedButton, "");
  MapMoved(in, 0, 0);  // no button held: nothing moves
  EXPECT_EQ(Map().shownScrollX, 308);

  // The marker follows the pointer.
  MarkerPressed(in, 5, 5);
  MarkerMoved(in, 15, 2);
  EXPECT_EQ(Map().markerLeft, 120);
  EXPECT_EQ(Map().markerTop, 67);
  MarkerReleased(in, 100, 100);  // released off the marker: no click
  EXPECT_EQ(D().layout.page, DisplayPage::kMapa);

  // Neither drag touched the stored view, which every run puts back.
  EXPECT_EQ(Map().scrollX, 100);
  Run("nada");
  EXPECT_EQ(Map().shownScrollX, 100);
  EXPECT_EQ(Map().shownScrollY, 50);
  EXPECT_EQ(Map().markerLeft, 110);
  EXPECT_EQ(Map().markerTop, 70);
}

TEST_F(MapTest, AClickOnTheMarkerReturnsToTheGame) {
  WriteScript("volta", "reg= 3,voltou\n");
  game.ReturnScript = "volta";
  Execute("showmap on");
  MarkerPressed(in, 3, 3);
  MarkerReleased(in, 4, 4);
  EXPECT_EQ(game.Registers[3], "voltou");
  EXPECT_EQ(D().layout.page, DisplayPage::k1);
  // The return script's fresh run lays the input out again.
  EXPECT_TRUE(D().layout.input.visible);
  // A release without a press on the marker is no click.
  game.Registers[3].clear();
  Execute("showmap on");
  MarkerReleased(in, 4, 4);
  EXPECT_EQ(game.Registers[3], "");
}

TEST_F(MapTest, TheToggleRemembersTheInputAndTheNotebook) {
  Layout& l = D().layout;
  // Opened by "showmap" first, the toggle goes back to what it remembers from the start: a hidden
  // input and no height.
  Execute("showmap on");
  ToggleMap(in);
  EXPECT_EQ(l.page, DisplayPage::k1);
  EXPECT_FALSE(l.input.visible);
  EXPECT_EQ(l.abok1.height, 0);

  l.input.visible = true;
  l.abok1.height = 271;
  ToggleMap(in);
  EXPECT_EQ(l.page, DisplayPage::kMapa);
  EXPECT_FALSE(l.input.visible);
  EXPECT_EQ(l.abok1.height, 100);  // the map's height
  ToggleMap(in);
  EXPECT_EQ(l.page, DisplayPage::k1);
  EXPECT_TRUE(l.input.visible);
  EXPECT_EQ(l.abok1.height, 271);
}

TEST_F(MapTest, ExcerptsBecomeButtonsThatToggleTheMap) {
  Bitmap map(300, 200, kSea);
  FillRect(map, {100, 40, 20, 10}, kLand);
  WriteFile("ilha.bmp", WriteBmp(map));
  Execute("loadmap= ilha.bmp");

  // Before "defpicmap" nothing is copied and no area is made.
  EXPECT_EQ(TraceOf("picmap= 100,40"), "100,40");
  EXPECT_EQ(D().areas.Counter(AreaGroup::kFnc), 20);

  EXPECT_EQ(TraceOf("defpicmap= mar,1,2,3,4"), "mar <--- local inexistente");
  EXPECT_EQ(Map().excerptArea, "");
  EXPECT_EQ(TraceOf("defpicmap= fnc,10,5,20,x"), "fnc,10,5,20,0");
  EXPECT_EQ(TraceOf("defpicmap= fnc,10,5,20,10"), "fnc,10,5,20,10");
  D().panelBuffer.Fill(kWhite);
  EXPECT_EQ(TraceOf("picmap= "), "100,40");  // the last excerpt's corner
  const Bitmap& panel = D().panelBuffer;
  EXPECT_EQ(panel.Pixel(10, 5), kLand);
  EXPECT_EQ(panel.Pixel(29, 14), kLand);
  EXPECT_EQ(panel.Pixel(30, 14), kWhite);
  EXPECT_EQ(panel.Pixel(9, 5), kWhite);
  const ClickArea& area = D().areas[20];
  EXPECT_TRUE(area.active);
  EXPECT_EQ(area.target, "picFmap");
  EXPECT_EQ(area.cursor, 1);
  EXPECT_EQ(area.left, 10);
  EXPECT_EQ(area.width, 20);

  // Clicked, it opens the map; clicked again, it closes it.
  PointerMoved(in, Surface::kPanel, 15, 8);
  PointerReleased(in, Surface::kPanel, 15, 8);
  EXPECT_EQ(D().layout.page, DisplayPage::kMapa);
  PointerReleased(in, Surface::kPanel, 15, 8);
  EXPECT_EQ(D().layout.page, DisplayPage::k1);

  // On the picture screen too: no script named "picFmap" is looked for.
  Execute("defpicmap= tel,0,0,20,10");
  Execute("picmap= 100,40");
  EXPECT_EQ(D().screenBuffer.Pixel(19, 9), kLand);
  PointerMoved(in, Surface::kScreen, 5, 5);
  PointerReleased(in, Surface::kScreen, 5, 5);
  EXPECT_EQ(D().layout.page, DisplayPage::kMapa);
  PointerReleased(in, Surface::kScreen, 5, 5);
  EXPECT_EQ(D().layout.page, DisplayPage::k1);

  // Excerpts past any edge, and sizes past any picture, are cut to what both pictures hold.
  Execute("defpicmap= pan,-5,890,2147483647,2147483647");
  Execute("picmap= 290,-2147483648");
  Execute("defpicmap= tel,-2147483648,0,50,50");
  Execute("picmap= 2147483647,0");
  EXPECT_EQ(D().areas[1].width, 50);
}

TEST_F(MapTest, AdditionsArePaintedAndSavedWhole) {
  Execute("loadmap= ilha.bmp,salvo.bmp");
  EXPECT_EQ(Map().saveName, "salvo.bmp");
  EXPECT_EQ(TraceOf("addmap= 10,20,torre.bmp,salvo.bmp"), "10,20,torre.bmp,salvo.bmp");
  EXPECT_EQ(Map().picture.Pixel(11, 20), kRed);
  EXPECT_EQ(Map().picture.Pixel(10, 23), kSea);  // the bottom-left colour is left out
  Bitmap saved = Saved("salvo.bmp");
  EXPECT_EQ(saved, Map().picture);
  // Written through a file beside it and renamed: nothing else is left in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find("salvo.bmp."), std::string::npos);

  EXPECT_EQ(TraceOf("addmap= 1,2,nada.bmp,salvo.bmp"),
            "1,2,nada.bmp <--- arquivo n\xE3o encontrado");
  // Numbers far outside the map draw nothing and still save.
  EXPECT_EQ(TraceOf("addmap= 2147483647,-2147483648,torre.bmp,salvo.bmp"),
            "2147483647,-2147483648,torre.bmp,salvo.bmp");
  EXPECT_EQ(Saved("salvo.bmp"), saved);
}

TEST_F(MapTest, AnAdditionComesBackAfterARestart) {
  Execute("loadmap= ilha.bmp,salvo.bmp");
  Execute("addmap= 30,40,torre.bmp,salvo.bmp");

  // Another start of the game in the same folder: its "loadmap" prefers the saved map.
  GameState again;
  again.ProgramDir = again.GameDir = again.PictureDir = dir;
  again.GameName = "jogo";
  again.Settings = game.Settings;
  Interpreter other{again, platform};
  WireGame(other);
  ApplyLayout(other);
  other.RestOfLine = "loadmap= ilha.bmp,salvo.bmp";
  other.ExecuteLine();
  EXPECT_EQ(MapOf(other).picture.Pixel(31, 40), kRed);
  EXPECT_EQ(MapOf(other).picture, MapOf(in).picture);

  // A save name without ".bmp" is still read, but free displays save to "mapa.bmp".
  std::filesystem::copy_file(dir + "salvo.bmp", dir + "salvo.dat");
  Execute("loadmap= estreita.bmp,salvo.dat");
  EXPECT_EQ(Map().saveName, "mapa.bmp");
  EXPECT_EQ(Map().picture.Width(), 400);  // ".dat" is no picture name: the base stays
  // A missing base does not matter when the saved map replaces it.
  Execute("loadmap= sumiu.png,salvo.bmp");
  EXPECT_EQ(Map().picture.Pixel(31, 40), kRed);
}

TEST_F(MapTest, NamesThatLeaveThePictureFolderAreRefused) {
  std::filesystem::create_directory(dir + "sub");
  WritePicture("sub/outra.bmp", 10, 10, kLand);
  const std::string refused(kOutsideGameFolder);
  for (const char* name : {"../fora.bmp", "sub/outra.bmp", "sub\\outra.bmp", ".."}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(TraceOf(std::string("addmap= 0,0,torre.bmp,") + name), "0,0,torre.bmp" + refused);
    EXPECT_EQ(TraceOf(std::string("addmap= 0,0,") + name + ",salvo.bmp"),
              std::string("0,0,") + name + refused);
    EXPECT_EQ(TraceOf(std::string("loadmap= ") + name), refused);
    EXPECT_EQ(TraceOf(std::string("loadmap= ilha.bmp,") + name), refused);
    EXPECT_EQ(Map().saveName, "mapa.bmp");
    EXPECT_EQ(Map().picture.Width(), 500);
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "../fora.bmp"));
  EXPECT_FALSE(std::filesystem::exists(dir + "salvo.bmp"));
  // An empty save name cannot be written: the run ends, and the map keeps the addition.
  WriteScript("vazio", "addmap= 0,0,torre.bmp\nreg= 1,depois\n");
  Run("vazio");
  EXPECT_EQ(game.Registers[1], "");
  EXPECT_EQ(Map().picture.Pixel(1, 0), kRed);
}

}  // namespace
}  // namespace varneth::testing
