// The backdrop window without widgets: settings line 90 at start, "fundo=" with pictures,
// colours (a bad one included), "on" and "off", and the screen switch over the real screens.
#include "graphics/picture_codecs.h"
#include "present/present_fixture.h"
#include "windows/screen_backdrop.h"

namespace varneth::testing {
namespace {

class BackdropTest : public PresentFixture {
 protected:
  ScreenBackdrop& B() { return ScreenBackdropOf(in); }
};

TEST_F(BackdropTest, ColoursGiveTheirColourAndAnythingElseGivesBlack) {
  struct Case {
    std::string value;
    uint32_t colour;
  };
  const Case cases[] = {
      {"FF0000", Rgb(255, 0, 0)}, {"00c0ff", Rgb(0, 192, 255)}, {"GG0000", kOpaqueBlack},
      {"FF00", kOpaqueBlack},     {"FF000000", kOpaqueBlack},   {"azul", kOpaqueBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    B() = ScreenBackdrop{};
    B().colour = Rgb(1, 2, 3);
    Execute("fundo= " + c.value);
    EXPECT_EQ(B().colour, c.colour);
    EXPECT_TRUE(B().visible);
    EXPECT_FALSE(B().showsPicture);
  }
  // A bad colour never fails the run, and the command adds nothing to the trace.
  WriteScript("a", "fundo= azul\n");
  std::vector<std::string> lines = Run("a");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "   0: fundo= ");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(BackdropTest, PicturesOffAndOnFollowTheStartUpLine) {
  WriteFile("fundo.bmp", WriteBmp(Bitmap(8, 6, Rgb(0, 0, 255))));
  Execute("fundo= fundo.bmp");
  EXPECT_TRUE(B().visible);
  EXPECT_TRUE(B().showsPicture);
  EXPECT_EQ(B().picture.Pixel(7, 5), Rgb(0, 0, 255));

  // An empty value hides it like "off"; with line 90 empty, "on" does not show it again.
  Execute("fundo= ");
  EXPECT_FALSE(B().visible);
  Execute("fundo= on");
  EXPECT_FALSE(B().visible);
  game.Settings[SettingsLine::kScreenBackdrop] = "0000FF";
  Execute("fundo= on");
  EXPECT_TRUE(B().visible);
  EXPECT_TRUE(B().showsPicture);  // the picture it had

  // A colour hides the picture; a picture that does not load leaves the one before, shown.
  Execute("fundo= 00FF00");
  EXPECT_FALSE(B().showsPicture);
  Execute("fundo= off");
  Execute("fundo= sumiu.jpg");
  EXPECT_TRUE(B().visible);
  EXPECT_EQ(B().picture.Pixel(7, 5), Rgb(0, 0, 255));
}

TEST_F(BackdropTest, ClosingHidesIt) {
  Execute("fundo= 0000FF");
  WriteScript("fim", "encerrar 0\n");
  Run("fim");
  EXPECT_FALSE(B().visible);
}

TEST_F(BackdropTest, StartUpShowsLineNinetyOrNothing) {
  StartScreenBackdrop(in);
  EXPECT_FALSE(B().visible);

  game.Settings[SettingsLine::kScreenBackdrop] = "nem cor nem figura";
  StartScreenBackdrop(in);
  EXPECT_TRUE(B().visible);
  EXPECT_EQ(B().colour, kOpaqueBlack);

  WriteFile("inicio.bmp", WriteBmp(Bitmap(4, 4, Rgb(9, 9, 9))));
  game.Settings[SettingsLine::kScreenBackdrop] = "inicio.bmp";
  game.PictureDir.clear();  // before a game loads, pictures lie beside the program
  StartScreenBackdrop(in);
  EXPECT_TRUE(B().showsPicture);
  EXPECT_EQ(B().picture.Pixel(0, 0), Rgb(9, 9, 9));
}

TEST(ScreenSwitchTest, MovesToTheScreenOnTheRightAndBackOnlyWhenThereIsOne) {
  const Rect primary{0, 0, 1920, 1080};
  const Rect right{1920, 0, 1280, 1024};
  // One screen, or none to the right: nothing moves, so nothing ends up off-screen.
  EXPECT_FALSE(SwitchScreens({primary}, 0, 900, 420));
  EXPECT_FALSE(SwitchScreens({}, 0, 900, 420));
  EXPECT_FALSE(SwitchScreens({primary, Rect{-1280, 0, 1280, 1024}}, 0, 900, 420));

  std::optional<ScreenPlacement> there = SwitchScreens({primary, right}, 0, 900, 420);
  ASSERT_TRUE(there);
  EXPECT_EQ(there->backdropLeft, 1920);
  EXPECT_EQ(there->backdropTop, 0);
  EXPECT_EQ(there->mainLeft, 1920 + (1280 - 900) / 2);
  EXPECT_EQ(there->mainTop, (1024 - 420) / 2);

  std::optional<ScreenPlacement> back = SwitchScreens({primary, right}, 1920, 900, 420);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->backdropLeft, 0);
  EXPECT_EQ(back->mainLeft, (1920 - 900) / 2);
  EXPECT_EQ(back->mainTop, (1080 - 420) / 2);
}

}  // namespace
}  // namespace varneth::testing
