// The text box on the Monitor of model "4": scaled by the Monitor's scale, flow positions kept.
#include "present/text/text_box.h"

#include "present/present_fixture.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"
#include "support/recording_text_painter.h"

namespace varneth::testing {
namespace {

// What the painter wrote, one "x,y,size:text" a text.
std::vector<std::string> Written(const RecordingTextPainter& painter) {
  std::vector<std::string> lines;
  for (const auto& d : painter.drawn)
    lines.push_back(std::to_string(d.x) + "," + std::to_string(d.y) + "," +
                    std::to_string(d.font.size) + ":" + d.text);
  return lines;
}

class MonitorTextBoxTest : public PresentFixture {
 protected:
  MonitorTextBoxTest() {
    D().textPainter = &painter;
    game.Settings[SettingsLine::kTextFontSize] = "10";
    LoadLayout();
    // With no screen to ask, the Monitor fills 1920 x 1080: a design of 960 x 540 gives the
    // scale 2.
    Execute("modo= 4,960,540");
    D().style.fontSize = 10;
  }
  RecordingTextPainter painter{6};
};

TEST_F(MonitorTextBoxTest, TheBoxIsScaledAndPicturesStayAtTheFlowPosition) {
  ASSERT_EQ(MonitorOf(in).scale, 2.0);
  WritePicture("p.bmp", 20, 15, Rgb(255, 0, 0));
  // The arguments are cut at commas: the markup's own commas come through Memo3.
  D().memo3 = "#fig,p.bmp,,,,,,left aa @bb|alvo|";
  Execute("memo $,10,20,100,50");
  TextBox& b = TextBoxOf(in);
  EXPECT_TRUE(BoxShown(in, BoxWindow::kMonitor));
  EXPECT_FALSE(BoxShown(in, BoxWindow::kMain));
  EXPECT_EQ(b.panel.left, 20);
  EXPECT_EQ(b.panel.top, 40);
  EXPECT_EQ(b.panel.width, 200);
  EXPECT_EQ(b.page.Width(), 190);
  // The picture floats at the left margin, twice its size; the text starts right of it, in a
  // font twice the size.
  EXPECT_EQ(b.page.Pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(b.page.Pixel(39, 29) & 0xFFFFFF, 0xFF0000u);
  ASSERT_FALSE(painter.drawn.empty());
  EXPECT_EQ(Written(painter).back(), "40,0,20:aa bb");
  const ClickArea& link = D().areas[99];
  EXPECT_TRUE(link.active);
  EXPECT_EQ(link.left, 40 + 18);
  EXPECT_EQ(link.height, 20);
}

TEST_F(MonitorTextBoxTest, MemoOfCollectedTextFlowsItsLinesTogether) {
  Execute("texto= um");
  D().memo3 += "\r\n";
  Execute("texto dois");
  Execute("memo $");
  EXPECT_EQ(Written(painter), (std::vector<std::string>{"0,0,20:um dois"}));
  EXPECT_EQ(TextBoxOf(in).panel.width, 1920) << "the design width, scaled";
}

}  // namespace
}  // namespace varneth::testing
