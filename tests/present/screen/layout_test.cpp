// Display models and layout: values from the settings lines, model switches, the run reset and
// the layout commands.
#include "present/screen/layout.h"

#include <cstdlib>
#include <functional>

#include "engine/failure.h"
#include "present/present_fixture.h"
#include "present/screen/monitor_state.h"
#include "shell/settings.h"

namespace varneth::testing {
namespace {

// Adds nothing to `PresentFixture`; it only groups the layout tests under one fixture name.
class LayoutTest : public PresentFixture {};

// The text is read as hex pairs in red, green, blue order, and missing pairs give zero: "FF" gives
// pure red, and in "12345" the last pair is the lone "5", so 0x05. Empty or non-hex text throws
// `ScriptFailure`, while `ColorFromTextOr` returns its fallback instead.
TEST(ColorFromTextTest, RearrangesPairsIntoAWidgetColour) {
  EXPECT_EQ(ColorFromText("FF8000"), Rgb(0xFF, 0x80, 0x00));
  EXPECT_EQ(ColorFromText("0000FF"), Rgb(0, 0, 0xFF));
  EXPECT_EQ(ColorFromText("FF"), Rgb(0xFF, 0, 0));  // a shorter text gives what its pairs give
  EXPECT_EQ(ColorFromText("12345"), Rgb(0x12, 0x34, 0x05));
  for (const char* bad : {"", "GG0000", "12 456"})
    EXPECT_THROW(ColorFromText(bad), ScriptFailure) << bad;
  EXPECT_EQ(ColorFromTextOr("zz", Rgb(1, 2, 3)), Rgb(1, 2, 3));
}

// One table row: the settings lines to set, a reader that pulls one number out of the display, the
// number expected and a label for failures.
struct SettingCase {
  std::vector<std::pair<size_t, std::string>> lines;
  std::function<int32_t(const Display&)> read;
  int32_t expected;
  const char* what;
};

TEST_F(LayoutTest, EveryAreaTakesItsSettingsLines) {
  const SettingCase cases[] = {
      {{{11, "800"}}, [](const Display& d) { return d.layout.windowWidth; }, 800, "window width"},
      {{{12, "500"}}, [](const Display& d) { return d.layout.windowHeight; }, 500, "window height"},
      {{{22, "50"}}, [](const Display& d) { return d.layout.abok1.left; }, 50, "Abok1 left"},
      {{{23, "60"}}, [](const Display& d) { return d.layout.abok1.top; }, 60, "Abok1 top"},
      {{{58, "400"}}, [](const Display& d) { return d.layout.panTel.width; }, 400, "Tela width"},
      {{{59, "200"}},
       [](const Display& d) { return d.screenBuffer.Height(); },
       200,
       "ScreenBuffer height"},
      {{{22, "50"}, {27, "10"}},
       [](const Display& d) { return d.layout.msg.left; },
       60,
       "Msg left relative to Abok1"},
      {{{22, "50"}, {27, "10"}, {88, "*"}},
       [](const Display& d) { return d.layout.msg.left; },
       10,
       "Msg left absolute"},
      {{{29, "300"}}, [](const Display& d) { return d.layout.msg.width; }, 300, "Msg width"},
      {{{35, "*"}}, [](const Display& d) { return int32_t{d.layout.msg.visible}; }, 1, "Msg shown"},
      {{{36, "7"}}, [](const Display& d) { return d.layout.input.left; }, 7, "Input left"},
      {{{44, "*"}},
       [](const Display& d) { return int32_t{d.layout.input.visible}; },
       1,
       "Input shown in model 1"},
      {{{45, "600"}}, [](const Display& d) { return d.layout.abok2.left; }, 600, "panel left"},
      {{{47, "150"}},
       [](const Display& d) { return d.panelBuffer.Width(); },
       150,
       "PanelBuffer width"},
      {{{53, "*"}},
       [](const Display& d) { return int32_t{d.layout.abok2.visible}; },
       1,
       "panel shown"},
      {{{94, "0000FF"}},
       [](const Display& d) { return int32_t(d.panelBuffer.Pixel(0, 0) & 0xFFFFFF); },
       0x0000FF,
       "panel colour"},
      {{{18, "00FF00"}},
       [](const Display& d) { return int32_t(d.screenBuffer.Pixel(0, 0) & 0xFFFFFF); },
       0x00FF00,
       "screen filled with the background"},
      {{{16, "14"}}, [](const Display& d) { return d.style.fontSize; }, 14, "font size"},
      {{{67, "BxU"}},
       [](const Display& d) {
         // Packs the three flags into one number so one expected value checks them all: bold
         // counts 4, italic 2 and underline 1, so "BxU" expects 5, bold and underline set and
         // italic not.
         return int32_t(d.style.bold * 4 + d.style.italic * 2 + d.style.underline);
       },
       5,
       "style letters"},
      {{{64, "700"}, {65, "380"}},
       [](const Display& d) { return d.layout.lbFim.top; },
       383,
       "end button label"},
      {{{49, "400"}, {50, "300"}},
       [](const Display& d) { return d.telMod3.Width(); },
       379,
       "model-3 canvas"},
  };
  for (const SettingCase& c : cases) {
    game.Settings.assign(110, std::string());
    // `D()` returns a reference, so this replaces the interpreter's own display.
    D() = Display{};
    for (const auto& [line, value] : c.lines) game.Settings[line] = value;
    LoadLayout();
    EXPECT_EQ(c.read(D()), c.expected) << c.what;
  }
}

// Calls `ApplyLayout` alone, without the model switch in `LoadLayout`, and expects `LoadError` for
// a width that is not a number.
TEST_F(LayoutTest, ALayoutLineThatIsNotANumberFailsTheLoad) {
  game.Settings[SettingsLine::kPanelWidth] = "largo";
  EXPECT_THROW(ApplyLayout(in), LoadError);
}

// Every picture that the layout makes, with the limits that any size from a game must keep.
void ExpectPicturesWithinLimits(const Display& d) {
  // Empty pictures are skipped. The pixel count is taken in 64 bits because the product of two
  // 32-bit sides can overflow.
  for (const Bitmap* picture :
       {&d.backdrop, &d.screenBuffer, &d.tela, &d.panelBuffer, &d.telMod3, &d.hud}) {
    if (picture->IsEmpty()) continue;
    EXPECT_LE(picture->Width(), kMaxGameSide);
    EXPECT_LE(picture->Height(), kMaxGameSide);
    EXPECT_LE(int64_t{picture->Width()} * picture->Height(), kMaxPicturePixels);
  }
}

TEST_F(LayoutTest, SizeLinesBeyondAPicturesLimitsAreClamped) {
  const std::pair<size_t, size_t> sizeLines[] = {
      {SettingsLine::kWindowWidth, SettingsLine::kWindowHeight},
      {SettingsLine::kPanelWidth, SettingsLine::kPanelHeight},
      {SettingsLine::kCanvasWidth, SettingsLine::kCanvasHeight},
      {SettingsLine::kPictureScreenWidth, SettingsLine::kPictureScreenHeight},
  };
  // Each width and height pair is set to 60000 and to INT_MIN in turn, while the positions and the
  // font size go to the matching end of the int range.
  for (auto [widthLine, heightLine] : sizeLines) {
    // 60000 would take 14 GB for one picture; INT_MIN wrapped to a huge size in the
    // differences the layout takes.
    for (const char* value : {"60000", "-2147483648"}) {
      SCOPED_TRACE(std::to_string(widthLine) + " = " + value);
      game.Settings.assign(110, std::string());
      D() = Display{};
      game.Settings[widthLine] = game.Settings[heightLine] = value;
      // Positions and font sizes at the ends of the int range too: the message box adds two.
      for (size_t line :
           {SettingsLine::kDisplayLeft, SettingsLine::kMessageLeft, SettingsLine::kPanelLeft,
            SettingsLine::kEndButtonLeft, SettingsLine::kTextFontSize})
        game.Settings[line] = value[0] == '-' ? "-2147483648" : "2147483647";
      // `ASSERT` stops this case when loading throws, since the checks below would read a
      // half-built layout.
      ASSERT_NO_THROW(LoadLayout());
      ExpectPicturesWithinLimits(D());
      const Layout& l = D().layout;
      EXPECT_LE(l.windowWidth, kMaxGameSide);
      EXPECT_GE(l.windowHeight, 1);
      // Takes the value as 64 bits before `std::abs`, since the absolute value of a 32-bit INT_MIN
      // does not fit in 32 bits.
      EXPECT_LE(std::abs(int64_t{l.msg.left}), kMaxCoordinate);
      // The model-3 canvas, at a model switch and at a fresh run.
      Execute("modo= 3");
      ExpectPicturesWithinLimits(D());
      WriteScript("vazio", "");
      Run("vazio");
      ExpectPicturesWithinLimits(D());
      // The streamed `front()` is evaluated only when the expectation fails, which is when
      // `errors` has an element.
      EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    }
  }
}

// Each case sets one settings line to a missing, undecodable or unsupported picture. The game must
// load, run twice and report exactly once across the load and both runs.
TEST_F(LayoutTest, ABrokenPictureInTheSettingsIsReportedOnceAndTheGameStillRuns) {
  WriteFile("quebrada.bmp", "BM");
  WriteFile("quebrada.gif", "GIF89a");
  struct Case {
    size_t line;
    std::string name;
    std::string reported;  // the file that the message names
  };
  // For the end button, the message names "U-botao.bmp" rather than the name written in the
  // setting.
  const Case cases[] = {
      {SettingsLine::kPanelPicture, "nada.png", "nada.png"},
      {SettingsLine::kPanelPicture, "quebrada.bmp", "quebrada.bmp"},
      {SettingsLine::kPanelPicture, "notas.txt", "notas.txt"},
      {SettingsLine::kPictureScreenPicture, "nada.png", "nada.png"},
      {SettingsLine::kBackdropPicture, "quebrada.gif", "quebrada.gif"},
      {SettingsLine::kOpeningPicture, "nada.jpg", "nada.jpg"},
      {SettingsLine::kEndButtonPicture, "botao.bmp", "U-botao.bmp"},
  };
  // The start script refers to a missing picture, so the last trace line of each run shows that
  // the run got past the reset.
  WriteScript("start", "tela= outra.bmp\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ": " + c.name);
    game.Settings.assign(110, std::string());
    D() = Display{};
    dialogs.errors.clear();
    game.Settings[c.line] = c.name;
    ASSERT_NO_THROW(LoadLayout());
    // The run goes on past the reset: its own line is traced as always.
    for (int run = 0; run < 2; ++run) {
      std::vector<std::string> lines = Run("start");
      ASSERT_FALSE(lines.empty());
      EXPECT_TRUE(lines.back().ends_with("outra.bmp <--- arquivo n\xE3o existe")) << lines.back();
    }
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_NE(dialogs.errors[0].find(game.PictureDir + c.reported), std::string::npos)
        << dialogs.errors[0];
  }
}

TEST_F(LayoutTest, ModelSwitches) {
  game.Settings[SettingsLine::kPanelVisible] = "*";
  WritePicture("a.bmp", 10, 10, Rgb(1, 2, 3));
  LoadLayout();
  Display& d = D();
  // "modo=" with the current model keeps the areas of the current model; "mode=" clears them.
  Execute("shape= a.bmp,0,0,,,x");
  ASSERT_TRUE(d.areas[0].active);
  Execute("modo= 1");
  EXPECT_FALSE(d.areas[0].active);  // the first step always clears the areas
  d.screenBuffer.Fill(Rgb(9, 9, 9));
  // Switching with "modo=" to the model already in use leaves the screen buffer alone: the fill of
  // 9, 9, 9 survives. "mode= 1" refills it with the back colour.
  Execute("modo= 1");
  EXPECT_EQ(d.screenBuffer.Pixel(0, 0), Rgb(9, 9, 9));
  Execute("mode= 1");
  EXPECT_EQ(d.screenBuffer.Pixel(0, 0), d.style.backColor);

  game.Settings[SettingsLine::kCanvasWidth] = "400";
  game.Settings[SettingsLine::kCanvasHeight] = "300";
  Execute("modo= 3");
  EXPECT_EQ(d.layout.page, DisplayPage::k3);
  EXPECT_EQ(d.telMod3.Width(), 382);
  EXPECT_EQ(d.telMod3.Height(), 290);
  EXPECT_FALSE(d.layout.msg.visible);

  // The scale makes the height fill the 1080-pixel screen, so top is 0. Left centres the scaled
  // width: (1920 - 1645) / 2 = 137.5, kept as 137.
  Execute("modo= 4");  // the headless screen is 1920 x 1080
  const MonitorState& m = MonitorOf(in);
  EXPECT_NEAR(m.scale, 1080.0 / 420, 1e-9);
  EXPECT_EQ(m.width, 1645);
  EXPECT_EQ(m.height, 1080);
  EXPECT_EQ(m.left, 137);
  EXPECT_EQ(m.top, 0);
  EXPECT_FALSE(d.layout.mainVisible);
  EXPECT_TRUE(d.layout.monitorVisible);

  // Model 0 hides the monitor and puts the scale back to 1.0.
  Execute("modo= 0");
  EXPECT_EQ(d.layout.page, DisplayPage::k0);
  EXPECT_FALSE(d.layout.monitorVisible);
  EXPECT_EQ(m.scale, 1.0);
  Execute("modo= 7");  // recorded, no page change
  // An unknown model is kept as its text and maps to `kOther`.
  EXPECT_EQ(game.DisplayModelText(), "7");
  EXPECT_EQ(game.Model(), DisplayModel::kOther);
  EXPECT_EQ(d.layout.page, DisplayPage::k0);
}

TEST_F(LayoutTest, AFreshRunResetsStyleCaptionsAreasAndPanel) {
  game.Settings[SettingsLine::kTextColor] = "FFFF00";
  game.Settings[SettingsLine::kPanelVisible] = "*";
  game.Settings[SettingsLine::kPanelColor] = "0000FF";
  WritePicture("a.bmp", 10, 10, Rgb(1, 2, 3));
  WritePicture("fundo.bmp", 4, 4, Rgb(7, 7, 7));
  LoadLayout();
  Display& d = D();
  // Script "um" fills area 0 with a shape and area 20 with `lnkfnc`, and sets the panel background
  // picture that the reset draws.
  WriteScript("um", "shape= a.bmp,0,0,,,dois\nlnkfnc= a.bmp,dois,5,5\nimgfndfunc fundo.bmp\n");
  WriteScript("dois", "");
  Run("um");
  EXPECT_TRUE(d.areas[0].active);
  EXPECT_TRUE(d.areas[20].active);
  // Changes that the fresh run of "dois" must undo; the expected values come from the settings,
  // such as the text colour from the yellow setting.
  d.style.textColor = Rgb(1, 1, 1);
  d.layout.captionText = "legenda";
  d.layout.legda.top = 10;
  Run("dois");
  EXPECT_FALSE(d.areas[0].active);
  EXPECT_FALSE(d.areas[20].active);
  EXPECT_EQ(d.style.textColor, Rgb(0xFF, 0xFF, 0));
  EXPECT_EQ(d.layout.captionText, "");
  EXPECT_EQ(d.layout.legda.top, 1000);
  // The panel was filled again, with the background picture of line 109 over it.
  EXPECT_EQ(d.telCmd.Pixel(3, 3), Rgb(7, 7, 7));
  EXPECT_EQ(d.telCmd.Pixel(20, 20), Rgb(0, 0, 0xFF));

  // Without AutoClear only the style, captions and areas are reset.
  Execute("autocls off");
  // `telCmd` still receives what the panel buffer holds at the end of the run, but the reset no
  // longer refills the panel buffer.
  d.panelBuffer.Fill(Rgb(5, 5, 5));
  Run("dois");
  EXPECT_EQ(d.telCmd.Pixel(20, 20), Rgb(5, 5, 5));
}

TEST_F(LayoutTest, LayoutCommands) {
  LoadLayout();
  Layout& l = D().layout;
  // "deftel=" with position and size only hides the picture screen: its ninth argument is empty.
  Execute("deftel= 1,2,300,200");
  EXPECT_EQ(D().screenBuffer.Width(), 300);
  EXPECT_FALSE(l.panTel.visible);
  // The seventh argument fills the screen buffer with green, and a ninth argument that is not
  // empty shows the picture screen again.
  Execute("deftel= ,,,,,,00FF00,,12");
  EXPECT_TRUE(l.panTel.visible);
  EXPECT_EQ(D().screenBuffer.Pixel(5, 5), Rgb(0, 0xFF, 0));

  // Fields go in the order left, top, two skipped, font name, two skipped, style letters and size,
  // so "B" sets bold and 9 sets the size.
  Execute("defmsg= 10,20,,,Arial,,,B,9");
  EXPECT_EQ(l.msg.left, 10);
  EXPECT_EQ(l.msg.font.name, "Arial");
  EXPECT_TRUE(l.msg.font.bold);
  EXPECT_EQ(l.msg.font.size, 9);
  // A field that is not a number leaves its value as it was, while the other fields still apply:
  // left stays 10 and top becomes 30.
  Execute("defmsg= x,30");  // not a number: unchanged
  EXPECT_EQ(l.msg.left, 10);
  EXPECT_EQ(l.msg.top, 30);
  Execute("defcmd= off");
  EXPECT_FALSE(l.input.visible);
  // A colour that does not convert ends the run; what came before it stays set.
  EXPECT_THROW(Execute("defvis= 77,,,,,,ZZ"), ScriptFailure);
  EXPECT_EQ(l.abok1.left, 77);

  l.input.visible = true;
  // An empty third field leaves the input as it was, and "off" in the fourth field hides both the
  // end button and its label.
  Execute("visible= on,off,,off");
  EXPECT_TRUE(l.abok1.visible);
  EXPECT_FALSE(l.abok2.visible);
  EXPECT_TRUE(l.input.visible);
  EXPECT_FALSE(l.btFim.visible);
  EXPECT_FALSE(l.lbFim.visible);
  Execute("visible= stop");
  EXPECT_FALSE(l.mainEnabled);

  int32_t top = l.msgMd0.top, height = l.msgMd0.height;
  // From the starting height h, the bare form and then "on" leave the top at 20 and the height at
  // h - 40. "off" then sets the top to 5 and the height to h - 20.
  Execute("barratop");
  Execute("barratop on");
  EXPECT_EQ(l.msgMd0.top, 20);
  EXPECT_EQ(l.msgMd0.height, height - 40);  // not idempotent
  Execute("barratop off");
  EXPECT_EQ(l.msgMd0.top, 5);
  EXPECT_EQ(l.msgMd0.height, height - 20);
  (void)top;

  Execute("msgbar= both");
  EXPECT_EQ(l.msgScrollBars, ScrollBars::kBoth);
  // An empty argument resets the scroll bars to none.
  Execute("msgbar=");
  EXPECT_EQ(l.msgScrollBars, ScrollBars::kNone);
}

}  // namespace
}  // namespace varneth::testing
