// The map page in the player's window, offscreen: the scrolled map and the see-through marker as
// they show, dragging the map and the marker with the mouse, and a click on the marker.
#include "present/widgets/map_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include "graphics/drawing.h"
#include "graphics/picture_codecs.h"
#include "player/widgets/player.h"
#include "player_fixture.h"

namespace varneth {
namespace {

constexpr uint32_t kSea = Rgb(0, 0, 160), kLand = Rgb(0, 160, 0);

class MapWindowTest : public testing::PlayerTest {
 protected:
  void SetUp() override {
    Write("jogo.ini",
          testing::SettingsFile(
              {{5, "250"}, {8, "volta"}, {11, "900"}, {12, "420"}, {96, "300"}, {97, "200"}}));
    Write("jogo.rgs", "\r\n\r\n\r\n\r\n");
    Write("jogo.obz", "");
    Write("jogo.obx", "");
    Bitmap map(800, 500, kSea);
    FillRect(map, {300, 200, 40, 40}, kLand);
    Write("mapa.bmp", WriteBmp(map));
    Write("start.scp", "loadmap= mapa.bmp\r\nposmap= 50,40,250,150\r\nshowmap on\r\n");
    Write("volta.scp", "reg= 1,voltou\r\n");
    Write("nada.scp", "reg= 2,x\r\n");
    StartGame("jogo");
    QApplication::processEvents();
  }

  // A press, moves and a release with the left button held, in `target`'s coordinates: each
  // point is taken where the widget is at that moment, as a real pointer's would be.
  void Drag(QWidget* target, QPoint from, QPoint by) {
    QPoint global = target->mapToGlobal(from);
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
      QMouseEvent event(type, target->mapFromGlobal(at), at, Qt::LeftButton, held, Qt::NoModifier);
      QApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseButtonPress, global, Qt::LeftButton);
    send(QEvent::MouseMove, global + by / 2, Qt::LeftButton);
    send(QEvent::MouseMove, global + by, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, global + by, Qt::NoButton);
  }

  QImage Shot() { return player_.Main().grab().toImage(); }
  MainWindow& W() { return player_.Main(); }
};

TEST_F(MapWindowTest, TheMapShowsScrolledWithTheMarkerSeeThrough) {
  EXPECT_EQ(W().Abok1()->currentIndex(), static_cast<int>(DisplayPage::kMapa));
  EXPECT_EQ(W().Sbc1()->horizontalScrollBar()->value(), 250);
  EXPECT_EQ(W().Sbc1()->verticalScrollBar()->value(), 150);
  QPoint corner = W().Sbc1()->mapTo(&W(), QPoint(0, 0));
  QImage shot = Shot();
  // The island at (300, 200) of the map lies at (50, 50) of the view.
  EXPECT_EQ(shot.pixel(corner + QPoint(85, 80)), kLand);
  EXPECT_EQ(shot.pixel(corner + QPoint(45, 80)), kSea);
  // The marker stands at (50, 40) of the view; its background shows the map.
  QPoint marker = W().Voce()->mapTo(&W(), QPoint(0, 0));
  EXPECT_EQ(marker, corner + QPoint(50, 40));
  EXPECT_EQ(shot.pixel(marker + QPoint(0, 45)), kLand);
  EXPECT_EQ(shot.pixel(marker + QPoint(14, 20)), Rgb(200, 30, 30));
}

TEST_F(MapWindowTest, DragsMoveTheMapAndTheMarkerUntilTheNextRun) {
  Drag(W().MapJog(), QPoint(400, 300), QPoint(-30, -20));
  EXPECT_EQ(W().Sbc1()->horizontalScrollBar()->value(), 280);
  EXPECT_EQ(W().Sbc1()->verticalScrollBar()->value(), 170);
  QPoint before = W().Voce()->pos();
  // A drag of the marker ends over it, which counts as a click: the game comes back.
  Drag(W().Voce(), QPoint(5, 5), QPoint(12, 7));
  EXPECT_EQ(W().Voce()->pos(), before + QPoint(12, 7));
  EXPECT_EQ(player_.Game().Registers[1], "voltou");
  EXPECT_EQ(W().Abok1()->currentIndex(), static_cast<int>(DisplayPage::k1));

  // Shown again, the map is where the stored view says.
  player_.Interp().RunScript("start", -1);
  QApplication::processEvents();
  Drag(W().MapJog(), QPoint(400, 300), QPoint(100, 100));
  EXPECT_EQ(W().Sbc1()->horizontalScrollBar()->value(), 150);
  player_.Interp().RunScript("nada", -1);
  QApplication::processEvents();
  EXPECT_EQ(W().Sbc1()->horizontalScrollBar()->value(), 250);
  EXPECT_EQ(W().Sbc1()->verticalScrollBar()->value(), 150);
  EXPECT_EQ(W().Voce()->pos(), QPoint(300, 190));
}

}  // namespace
}  // namespace varneth
