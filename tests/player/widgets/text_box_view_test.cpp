// The text box in the player's window, offscreen: the wheel, Page Down and the model-3 scroll box
// keeping its own wheel; the page drawn sharp at twice the density; smooth scrolling.
#include "present/widgets/text_box_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "player/widgets/player.h"
#include "player_fixture.h"
#include "present/text/text_box.h"
#include "present/widgets/qt_text_painter.h"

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
    for (int i = 0; i < 60; ++i) text += "linha \xA7 ";
    Write("start.scp", "memo " + text + ",10,10,300,200\r\n");
    StartGame("jogo");
  }

  void Wheel(QWidget* target, int delta) {
    QPointF local(5, 5);
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
  }
  TextBox& Box() { return TextBoxOf(player_.Interp()); }
  void Execute(const std::string& line) {
    player_.Interp().RestOfLine = line;
    player_.Interp().ExecuteLine();
    QApplication::processEvents();
  }
};

// The smallest rectangle around the pixels of `image` (in device pixels) within `band` that differ
// from `ground`.
QRect Ink(const QImage& image, QRect band, QRgb ground) {
  QRect ink;
  band &= image.rect();
  for (int y = band.top(); y <= band.bottom(); ++y)
    for (int x = band.left(); x <= band.right(); ++x)
      if (image.pixel(x, y) != ground) ink |= QRect(x, y, 1, 1);
  return ink;
}

TEST_F(TextBoxWindowTest, TheWheelAndPageDownScrollTheBoxWidgets) {
  TextBoxView& view = player_.TextBox();
  ASSERT_TRUE(view.Panel()->isVisibleTo(&player_.Main()));
  int32_t ratio = Box().scroll.ratio;
  ASSERT_GT(Box().scroll.travel, 0);
  // Wherever the pointer is: the wheel belongs to the window.
  Wheel(player_.Main().Msg()->viewport(), -120);
  EXPECT_EQ(Box().scroll.thumbPos, ratio);
  EXPECT_EQ(view.Page()->y(), -Box().scroll.offset);
  EXPECT_EQ(view.Thumb()->y(), ratio);

  int32_t before = Box().scroll.offset;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(player_.Main().Msg(), &press);
  EXPECT_GT(Box().scroll.offset, before);
  EXPECT_EQ(view.Page()->y(), -Box().scroll.offset);
}

// Keys from the window system come through the window first, and one after another at the same
// address: each press of Page Down scrolls, with the focus in the command line.
TEST_F(TextBoxWindowTest, PageKeysFromTheWindowSystemScrollEachTime) {
  QWidget& window = player_.Main();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  player_.Main().Input()->setFocus();
  QApplication::processEvents();
  int32_t before = Box().scroll.offset;
  QTest::keyClick(window.windowHandle(), Qt::Key_PageDown);
  int32_t once = Box().scroll.offset;
  EXPECT_GT(once, before);
  QTest::keyClick(window.windowHandle(), Qt::Key_PageDown);
  EXPECT_GT(Box().scroll.offset, once);
  QTest::keyClick(window.windowHandle(), Qt::Key_PageUp);
  EXPECT_EQ(Box().scroll.offset, once);
}

TEST_F(TextBoxWindowTest, TheModel3ScrollBoxTakesItsOwnWheel) {
  QScrollArea* sbox2 = player_.Main().Sbox2();
  player_.Interp().RestOfLine = "modo= 3";
  player_.Interp().ExecuteLine();
  QApplication::processEvents();
  sbox2->widget()->resize(100, 3000);
  sbox2->show();
  QScrollBar* bar = sbox2->verticalScrollBar();
  bar->setRange(0, 2000);
  bar->setValue(500);
  int32_t thumb = Box().scroll.thumbPos;
  Wheel(sbox2->viewport(), -240);
  EXPECT_EQ(bar->value(), 740);
  EXPECT_EQ(Box().scroll.thumbPos, thumb);
}

}  // namespace
}  // namespace varneth

namespace varneth {
namespace {

TEST_F(TextBoxWindowTest, AtTwiceTheDensityTheTextIsDrawnAgainAtTheSamePlaces) {
  TextBox& b = Box();
  TextPicture* page = player_.TextBox().Page();
  QImage flat = page->Rendered(1.0).convertToFormat(QImage::Format_ARGB32);
  QImage sharp = page->Rendered(2.0);
  EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
  ASSERT_EQ(sharp.size(), QSize(b.page.Width() * 2, b.page.Height() * 2));
  // The game's page stays in game pixels.
  EXPECT_EQ(flat.size(), QSize(b.page.Width(), b.page.Height()));

  QRgb ground = flat.pixel(flat.width() - 1, 0);
  int runs = 0, finer = 0;
  for (const PageStep& step : b.pageDrawing.steps) {
    if (step.kind != PageStep::Kind::kText) continue;
    SCOPED_TRACE(step.rect.top);
    ++runs;
    int32_t x = step.rect.left, y = step.rect.top, height = 15;
    QRect flatInk = Ink(flat, QRect(0, y, flat.width(), height), ground);
    QRect sharpInk = Ink(sharp, QRect(0, 2 * y, sharp.width(), 2 * height), ground);
    ASSERT_FALSE(flatInk.isEmpty());
    // The run drawn straight onto a page at twice the density: its glyphs are where the replay put
    // them, at twice the run's start.
    QImage direct(sharp.size(), QImage::Format_ARGB32_Premultiplied);
    direct.setDevicePixelRatio(2.0);
    direct.fill(ground);
    {
      QPainter painter(&direct);
      DrawTextAt(painter, x, y, step.font, step.text);
    }
    EXPECT_EQ(
        Ink(direct.convertToFormat(QImage::Format_ARGB32), sharpInk.adjusted(-4, -4, 4, 4), ground),
        sharpInk);
    EXPECT_NEAR(sharpInk.left(), 2 * flatInk.left(), 2);
    EXPECT_NEAR(sharpInk.top(), 2 * flatInk.top(), 2);
    // Finer than the page scaled up: many blocks of 2 x 2 device pixels are not of one colour.
    for (int by = sharpInk.top() & ~1; by <= sharpInk.bottom(); by += 2)
      for (int bx = sharpInk.left() & ~1; bx <= sharpInk.right(); bx += 2) {
        QRgb p = sharp.pixel(bx, by);
        if (sharp.pixel(bx + 1, by) != p || sharp.pixel(bx, by + 1) != p ||
            sharp.pixel(bx + 1, by + 1) != p)
          ++finer;
      }
  }
  EXPECT_EQ(runs, 60);
  EXPECT_GT(finer, 60 * 10);
}

TEST_F(TextBoxWindowTest, TheSeeThroughColourIsClearAtEitherDensity) {
  TextPicture* page = player_.TextBox().Page();
  // The page's own ground is the background switch's colour: only the text stays.
  uint32_t ground = Box().panel.color & 0xFFFFFF;
  char colour[7];
  std::snprintf(colour, sizeof colour, "%06X", ground);
  Execute(std::string("fndmemo on,") + colour);
  Execute("memo linha \xA7 linha,10,10,300,200");
  ASSERT_TRUE(Box().backgroundVisible);
  for (double ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    QImage image = page->Rendered(ratio).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
    int opaque = 0;
    for (int y = 0; y < image.height() / 4; ++y)
      for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
    EXPECT_GT(opaque, 10) << "the text stays";
  }

  // The switch turned on at a run's start, with the page unchanged: its colour clears at once.
  Execute("fndmemo off");
  Execute("memo linha,10,10,300,200");
  EXPECT_EQ(qAlpha(page->Rendered(1.0).pixel(299 - 10, 5)), 255);
  Execute(std::string("fndmemo on,") + colour);
  Box().backgroundVisible = true;
  player_.TextBox().Refresh();
  EXPECT_EQ(qAlpha(page->Rendered(1.0).pixel(299 - 10, 5)), 0);
}

TEST_F(TextBoxWindowTest, SmoothScrollingGlidesToTheNewPlaceWhileTheStateMovesAtOnce) {
  TextBoxView& view = player_.TextBox();
  view.SetSmoothScrolling(true);
  QWidget* anywhere = player_.Main().Msg()->viewport();
  Wheel(anywhere, -120);
  int32_t offset = Box().scroll.offset;
  EXPECT_EQ(Box().scroll.thumbPos, Box().scroll.ratio);
  EXPECT_EQ(view.Thumb()->y(), Box().scroll.thumbPos);
  EXPECT_GT(view.Page()->y(), -offset) << "gliding";
  QTest::qWait(400);
  EXPECT_EQ(view.Page()->y(), -offset);

  // Page Down glides too; a hover's refresh on the way does not cut it short.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(anywhere, &press);
  offset = Box().scroll.offset;
  view.Refresh();
  EXPECT_GT(view.Page()->y(), -offset);
  QTest::qWait(400);
  EXPECT_EQ(view.Page()->y(), -offset);

  // Dragging the thumb follows the pointer at once.
  QWidget* thumb = view.Thumb();
  auto mouse = [&](QEvent::Type type, int y) {
    QMouseEvent e(type, QPointF(2, y), thumb->mapToGlobal(QPointF(2, y)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(thumb, &e);
  };
  mouse(QEvent::MouseButtonPress, 2);
  mouse(QEvent::MouseMove, 22);
  mouse(QEvent::MouseButtonRelease, 22);
  EXPECT_EQ(view.Page()->y(), -Box().scroll.offset);

  // A wheel while gliding, then a new layout: the new page is at its top at once.
  Wheel(anywhere, 120);
  Execute("memo nova,10,10,300,200");
  EXPECT_EQ(Box().scroll.offset, 0);
  EXPECT_EQ(view.Page()->y(), 0);
  QTest::qWait(200);
  EXPECT_EQ(view.Page()->y(), 0);
}

}  // namespace
}  // namespace varneth
