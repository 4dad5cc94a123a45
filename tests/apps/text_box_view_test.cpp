// The text box in the player's window, offscreen: the wheel, Page Down and the model-3 scroll box
// keeping its own wheel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include "player.h"
#include "player_fixture.h"
#include "present/text/text_box.h"

namespace varneth {
namespace {

class TextBoxWindowTest : public testing::PlayerTest {
 protected:
  void SetUp() override {
    Write("jogo.ini", testing::SettingsFile({{5, "250"}, {11, "900"}, {12, "420"}}));
    Write("jogo.rgs", "\r\n\r\n\r\n\r\n");
    Write("jogo.obz", "");
    Write("jogo.obx", "");
    std::string text;
    // Sixty repeats of the phrase make the memo longer than its 300 x 200 box, so the box has
    // scroll travel to test.
    for (int i = 0; i < 60; ++i) text += "linha \xA7 ";
    Write("start.scp", "memo " + text + ",10,10,300,200\r\n");
    StartGame("jogo");
  }

  // Sends a wheel event at point (5, 5) of `target` straight to it; a negative vertical delta
  // scrolls down, and 120 is one notch.
  void Wheel(QWidget* target, int delta) {
    QPointF local(5, 5);
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  }
  TextBox& Box() { return TextBoxOf(player_.Interp()); }
};

TEST_F(TextBoxWindowTest, TheWheelAndPageDownScrollTheBoxWidgets) {
  TextBoxView& view = player_.TextBox();
  ASSERT_TRUE(view.Panel()->isVisibleTo(&player_.Main()));
  int32_t ratio = Box().scroll.ratio;
  ASSERT_GT(Box().scroll.travel, 0);
  // Wherever the pointer is: the wheel belongs to the window.
  Wheel(player_.Main().Msg()->viewport(), -120);
  // One notch down moves the thumb by one ratio step, and the page widget moves up by the scroll
  // offset.
  EXPECT_EQ(Box().scroll.thumbPos, ratio);
  EXPECT_EQ(view.Page()->y(), -Box().scroll.offset);
  EXPECT_EQ(view.Thumb()->y(), ratio);

  int32_t before = Box().scroll.offset;
  // Page Down goes to the message box, not the text box, and still scrolls the box.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(player_.Main().Msg(), &press);
  EXPECT_GT(Box().scroll.offset, before);
  EXPECT_EQ(view.Page()->y(), -Box().scroll.offset);
}

TEST_F(TextBoxWindowTest, TheModel3ScrollBoxTakesItsOwnWheel) {
  QScrollArea* sbox2 = player_.Main().Sbox2();
  // Switches to display model 3 through the interpreter, as a script line would.
  player_.Interp().RestOfLine = "modo= 3";
  player_.Interp().ExecuteLine();
  QApplication::processEvents();
  sbox2->widget()->resize(100, 3000);
  sbox2->show();
  QScrollBar* bar = sbox2->verticalScrollBar();
  bar->setRange(0, 2000);
  bar->setValue(500);
  int32_t thumb = Box().scroll.thumbPos;
  // Two notches down move the scroll box's own bar from 500 to 740, while the text box's thumb
  // stays where it was.
  Wheel(sbox2->viewport(), -240);
  EXPECT_EQ(bar->value(), 740);
  EXPECT_EQ(Box().scroll.thumbPos, thumb);
}

}  // namespace
}  // namespace varneth
