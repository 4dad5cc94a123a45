// Click areas: groups and counters, the hit test, the group commands, and clicks on the surfaces.
#include "present/clicks/click_areas.h"

#include "platform/headless_sound.h"
#include "present/clicks/surface_clicks.h"
#include "present/present_fixture.h"

namespace varneth::testing {
namespace {

ClickArea Box(int32_t left, int32_t top, int32_t width, int32_t height, std::string target) {
  ClickArea a;
  a.active = true;
  a.left = left;
  a.top = top;
  a.width = width;
  a.height = height;
  a.target = std::move(target);
  return a;
}

TEST(ClickAreasTest, CountersWrapWithinTheirGroups) {
  ClickAreas areas;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(areas.NewArea(AreaGroup::kTel), i);
  EXPECT_EQ(areas.NewArea(AreaGroup::kTel), 0);
  for (int i = 0; i < 20; ++i) areas.NewArea(AreaGroup::kFnc);
  EXPECT_EQ(areas.NewArea(AreaGroup::kFnc), 20);
  EXPECT_EQ(areas.NewArea(AreaGroup::kMd3), 60);
  for (int i = 0; i < 19; ++i) areas.NewArea(AreaGroup::kVsr);
  EXPECT_EQ(areas.NewArea(AreaGroup::kVsr), 119);
  EXPECT_EQ(areas.NewArea(AreaGroup::kVsr), 100);
  // The reset brings every counter back and deactivates all but the backdrop's records.
  areas[5] = Box(0, 0, 1, 1, "a");
  areas[45] = Box(0, 0, 1, 1, "b");
  areas.NewArea(AreaGroup::kPan);
  areas.ClearForReset();
  EXPECT_FALSE(areas[5].active);
  EXPECT_TRUE(areas[45].active);
  EXPECT_EQ(areas.Counter(AreaGroup::kTel), 0);
  EXPECT_EQ(areas.Counter(AreaGroup::kPan), 40);
  EXPECT_EQ(areas.Counter(AreaGroup::kMd3), 60);
}

TEST(ClickAreasTest, HitTestFindsTheLastActiveRecordWithEdgesInside) {
  ClickAreas areas;
  areas[2] = Box(10, 10, 20, 20, "baixo");
  areas[7] = Box(20, 20, 20, 20, "cima");
  areas[9] = Box(0, 0, 100, 100, "inativa");
  areas[9].active = false;
  areas[25] = Box(0, 0, 100, 100, "painel");
  const AreaRange tel = RangeOf(AreaGroup::kTel);
  struct Case {
    int32_t x, y, expected;
  } cases[] = {{15, 15, 2}, {25, 25, 7}, {30, 30, 7}, {40, 40, 7}, {41, 40, -1},
               {10, 10, 2}, {9, 10, -1}, {30, 10, 2}, {31, 10, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(areas.HitTest(tel, c.x, c.y), c.expected) << c.x << "," << c.y;
  EXPECT_EQ(areas.HitTest(RangeOf(AreaGroup::kFnc), 50, 50), 25);
}

class SurfaceClickTest : public PresentFixture {
 protected:
  SurfaceClickTest() {
    game.Settings[SettingsLine::kPanelVisible] = "*";
    LoadLayout();
    WritePicture("pedra.bmp", 20, 10, Rgb(100, 100, 100));
    WritePicture("pedra_d.bmp", 20, 10, Rgb(200, 0, 0));
    WriteScript("pegar", "reg= 1,pegou\n");
    WriteScript("cena", "shape= pedra.bmp,30,40,,,pegar,pedra_d.bmp\n");
  }
};

TEST_F(SurfaceClickTest, AClickOnAPictureAreaShowsThePressedPictureAndRunsTheScript) {
  Run("cena");
  Display& d = D();
  EXPECT_EQ(d.tela.Pixel(35, 45), Rgb(100, 100, 100));  // copied at the end of the run
  EXPECT_EQ(PointerMoved(in, Surface::kScreen, 35, 45), 1);
  EXPECT_EQ(PointerMoved(in, Surface::kScreen, 5, 5), 0);
  PointerMoved(in, Surface::kScreen, 50, 50);  // the bottom-right corner is inside
  PointerPressed(in, Surface::kScreen, MouseButton::kRight, 50, 50);
  EXPECT_EQ(game.PressedButton, "btrg");
  EXPECT_EQ(game.LastClick.x, 50);
  EXPECT_EQ(d.tela.Pixel(35, 45), Rgb(200, 0, 0));
  EXPECT_EQ(game.Registers[1], "");
  PointerReleased(in, Surface::kScreen, 50, 50);
  EXPECT_EQ(game.PressedButton, "");
  EXPECT_EQ(game.Registers[1], "pegou");
  EXPECT_EQ(d.clickOffset.x, 20);
  EXPECT_EQ(d.clickOffset.y, 10);
  // The run of "pegar" redrew nothing over the screen buffer, and the label picture came back.
  EXPECT_EQ(d.tela.Pixel(35, 45), Rgb(100, 100, 100));
  // A click beside the area runs nothing more.
  game.Registers[1].clear();
  PointerMoved(in, Surface::kScreen, 5, 5);
  PointerPressed(in, Surface::kScreen, MouseButton::kLeft, 5, 5);
  PointerReleased(in, Surface::kScreen, 5, 5);
  EXPECT_EQ(game.Registers[1], "");
  EXPECT_EQ(game.LastClick.x, 5);
}

TEST_F(SurfaceClickTest, TargetsLabelsAddressesAndTheMapToggle) {
  // A label of the current script continues after it when no run is in progress.
  WriteScript("rotulos", "shape= pedra.bmp,0,0,,,:fundo\nfim\n:fundo\nreg= 2,depois\n");
  Run("rotulos");
  EXPECT_EQ(game.Registers[2], "");
  PointerMoved(in, Surface::kScreen, 1, 1);
  PointerReleased(in, Surface::kScreen, 1, 1);
  EXPECT_EQ(game.Registers[2], "depois");

  // An address opens in the browser and runs no script.
  Display& d = D();
  d.areas[21] = Box(0, 0, 10, 10, "http://exemplo.org/x");
  PointerMoved(in, Surface::kPanel, 5, 5);
  PointerReleased(in, Surface::kPanel, 5, 5);
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0], "http://exemplo.org/x|");

  d.areas[22] = Box(50, 50, 10, 10, "picFmap");
  PointerMoved(in, Surface::kPanel, 55, 55);
  PointerReleased(in, Surface::kPanel, 55, 55);
  EXPECT_EQ(d.layout.page, DisplayPage::kMapa);
  PointerReleased(in, Surface::kPanel, 55, 55);
  EXPECT_EQ(d.layout.page, DisplayPage::k1);
}

TEST_F(SurfaceClickTest, BackdropLinksPressAndRelease) {
  HeadlessSoundDevice sound{loop};
  platform.sound = &sound;
  WriteFile("toc.wav", "");
  WriteScript("painel", "lnkpan= pedra.bmp,pegar,30,40,,,,pedra_d.bmp,toc.wav\n");
  Run("painel");
  Display& d = D();
  d.areas[3] = Box(0, 0, 500, 500, "tela");  // the picture screen's records are not the backdrop's
  EXPECT_EQ(d.backdrop.Pixel(35, 45), Rgb(100, 100, 100));

  // Over no area the backdrop shows the drag shape, and a click there runs nothing.
  EXPECT_EQ(PointerMoved(in, Surface::kBackdrop, 5, 5), 1);
  EXPECT_EQ(d.areas.hovered, -1);
  PointerPressed(in, Surface::kBackdrop, MouseButton::kLeft, 5, 5);
  PointerReleased(in, Surface::kBackdrop, 5, 5);
  EXPECT_EQ(game.LastClick.x, 5);
  EXPECT_EQ(game.Registers[1], "");
  EXPECT_TRUE(sound.TakeRequests().empty());

  PointerMoved(in, Surface::kBackdrop, 50, 50);  // the bottom-right corner is inside
  EXPECT_EQ(d.areas.hovered, 40);
  PointerPressed(in, Surface::kBackdrop, MouseButton::kRight, 50, 50);
  EXPECT_EQ(game.LastClick.x, 50);
  EXPECT_EQ(game.LastClick.y, 50);
  EXPECT_EQ(game.PressedButton, "");  // held buttons are the picture screen's and the canvas's
  EXPECT_EQ(d.backdrop.Pixel(35, 45), Rgb(200, 0, 0));
  std::vector<std::string> requests = sound.TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], "effect " + dir + "toc.wav");
  EXPECT_EQ(game.Registers[1], "");
  PointerReleased(in, Surface::kBackdrop, 50, 50);
  EXPECT_EQ(game.Registers[1], "pegou");
  EXPECT_EQ(d.clickOffset.x, 20);
  EXPECT_EQ(d.clickOffset.y, 10);
  EXPECT_EQ(d.backdrop.Pixel(35, 45), Rgb(100, 100, 100));
  // The run of "pegar" left the backdrop's records as they were.
  EXPECT_TRUE(d.areas[40].active);
  platform.sound = nullptr;
}

TEST_F(SurfaceClickTest, ThePanelAndTheBackdropToggleTheMapPage) {
  struct Case {
    Surface surface;
    int32_t record;
  } cases[] = {{Surface::kPanel, 22}, {Surface::kBackdrop, 41}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    Display& d = D();
    Layout& l = d.layout;
    l.input.visible = true;
    l.abok1.height = 323;
    d.areas[c.record] = Box(50, 50, 10, 10, "picFmap");
    PointerMoved(in, c.surface, 55, 55);
    PointerReleased(in, c.surface, 55, 55);
    EXPECT_EQ(l.page, DisplayPage::kMapa);
    EXPECT_FALSE(l.input.visible);
    EXPECT_EQ(d.clickOffset.x, 5);
    l.abok1.height = 100;
    PointerReleased(in, c.surface, 55, 55);
    EXPECT_EQ(l.page, DisplayPage::k1);
    EXPECT_TRUE(l.input.visible);
    EXPECT_EQ(l.abok1.height, 323);
    d.areas[c.record].active = false;
  }
}

TEST_F(SurfaceClickTest, PanelLinksAndGroupCommands) {
  Display& d = D();
  WriteScript("botoes",
              "lnkfnc= pedra.bmp,pegar,5,6\n"
              "lnkfnc= pedra.bmp,pegar,40,6,40,20,,pedra_d.bmp\n");
  Run("botoes");
  EXPECT_EQ(d.areas[20].width, 20);  // the picture's size when none is given
  EXPECT_EQ(d.areas[20].cursor, 1);
  EXPECT_EQ(d.areas[21].width, 40);
  EXPECT_EQ(d.telCmd.Pixel(79, 25), Rgb(100, 100, 100));  // stretched over 40 x 20
  EXPECT_EQ(d.areas.Counter(AreaGroup::kFnc), 22);
  PointerMoved(in, Surface::kPanel, 50, 10);
  PointerPressed(in, Surface::kPanel, MouseButton::kLeft, 50, 10);
  EXPECT_EQ(d.telCmd.Pixel(50, 10), Rgb(200, 0, 0));
  PointerReleased(in, Surface::kPanel, 50, 10);
  EXPECT_EQ(game.Registers[1], "pegou");

  // A hidden panel takes no link and keeps its counter.
  Execute("visible= ,off");
  Execute("lnkfnc= pedra.bmp,pegar,5,6");
  EXPECT_EQ(d.areas.Counter(AreaGroup::kFnc), 20);  // the run of "pegar" reset it
  EXPECT_FALSE(d.areas[20].active);

  for (int i = 0; i < 20; ++i) d.areas[i] = Box(i, 0, 1, 1, "t" + std::to_string(i));
  Execute("linksoff tel");
  EXPECT_EQ(d.areas.HitTest(RangeOf(AreaGroup::kTel), 3, 0), -1);
  Execute("linkson tel");
  EXPECT_EQ(d.areas[3].target, "t3");
  EXPECT_EQ(d.areas.HitTest(RangeOf(AreaGroup::kTel), 3, 0), 3);
  d.areas.NewArea(AreaGroup::kMd3);
  Execute("zeralinks vsr");
  EXPECT_EQ(d.areas.Counter(AreaGroup::kMd3), 61);
  Execute("zeralinks");
  EXPECT_EQ(d.areas.Counter(AreaGroup::kMd3), 60);
  EXPECT_FALSE(d.areas[3].active);
}

}  // namespace
}  // namespace varneth::testing
