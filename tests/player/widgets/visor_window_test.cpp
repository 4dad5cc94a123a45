// The visor in the player's window, offscreen: a panorama turned by a held arrow key and by a
// drag of the mouse, on the test clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "effects/visor.h"
#include "graphics/picture_codecs.h"
#include "player/widgets/player.h"
#include "player_fixture.h"

namespace varneth {
namespace {

uint32_t ColumnColour(int32_t x) { return Rgb(x & 0xFF, (x >> 8) & 0xFF, 0x40); }

void Send(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent event(type, at, widget->mapToGlobal(at),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void Key(QWidget* widget, QEvent::Type type, int key) {
  QKeyEvent event(type, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

class VisorWindowTest : public testing::PlayerTest {
 protected:
  VisorWindowTest() {
    Write("jogo.ini", testing::SettingsFile({{5, "250"}, {11, "900"}, {12, "420"}, {26, "1"}}));
    Write("jogo.rgs", "\r\n\r\n\r\n\r\n");
    Write("jogo.obz", "");
    Write("jogo.obx", "");
    Bitmap panorama(800, 100);
    for (int32_t y = 0; y < 100; ++y)
      for (int32_t x = 0; x < 800; ++x) panorama.SetPixel(x, y, ColumnColour(x));
    Write("pano.bmp", WriteBmp(panorama));
    Write("start.scp", "visor 360,0,0,200,100,pano.bmp,,10,4\r\n");
    StartGame("jogo");
  }

  // The colour the window shows at a point of the picture screen.
  uint32_t Shown(QPoint at) {
    QApplication::processEvents();
    QImage shot = player_.Main().Tela()->grab().toImage();
    return shot.pixel(at) | 0xFF000000;
  }
};

TEST_F(VisorWindowTest, AHeldArrowAndADragTurnThePanorama) {
  MainWindow& window = player_.Main();
  QWidget* input = window.Input();
  Key(input, QEvent::KeyPress, Qt::Key_Right);
  loop_.Run(40);  // four ticks of 10 ms
  Key(input, QEvent::KeyRelease, Qt::Key_Right);
  EXPECT_FALSE(VisorTimerRunning(player_.Interp()));
  loop_.Run(100);
  EXPECT_EQ(VisorOf(player_.Interp()).originX, 16);
  EXPECT_EQ(Shown(QPoint(0, 0)), ColumnColour(16));
  EXPECT_EQ(Shown(QPoint(199, 99)), ColumnColour(215));

  // Dragging 20 pixels to the left turns back past the seam.
  QWidget* tela = window.Tela();
  Send(tela, QEvent::MouseButtonPress, QPoint(100, 50), Qt::LeftButton);
  Send(tela, QEvent::MouseMove, QPoint(80, 50), Qt::LeftButton);
  Send(tela, QEvent::MouseButtonRelease, QPoint(80, 50), Qt::NoButton);
  EXPECT_EQ(VisorOf(player_.Interp()).originX, 796);
  EXPECT_EQ(Shown(QPoint(0, 0)), ColumnColour(796));
  EXPECT_EQ(Shown(QPoint(4, 0)), ColumnColour(0));
}

}  // namespace
}  // namespace varneth
