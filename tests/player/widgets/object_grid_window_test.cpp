// The object grid in the player's window, offscreen: its tiles on the command panel, each
// picture with its bottom-left colour left out, and a click on a tile running the object's script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "graphics/picture_codecs.h"
#include "player/widgets/player.h"
#include "player_fixture.h"

namespace varneth {
namespace {

// A square tile of `colour` whose bottom-left pixel is black, the colour it leaves out.
std::string Tile(uint32_t colour) {
  Bitmap tile(10, 10, colour);
  tile.SetPixel(0, 9, kOpaqueBlack);
  tile.SetPixel(9, 0, kOpaqueBlack);
  return WriteBmp(tile);
}

class ObjectGridWindowTest : public testing::PlayerTest {
 protected:
  ObjectGridWindowTest() {
    Write("jogo.ini", testing::SettingsFile({{5, "3"},
                                             {11, "900"},
                                             {12, "420"},
                                             {SettingsLine::kPanelLeft, "675"},
                                             {SettingsLine::kPanelTop, "45"},
                                             {SettingsLine::kPanelWidth, "200"},
                                             {SettingsLine::kPanelHeight, "200"},
                                             {SettingsLine::kPanelVisible, "*"},
                                             {SettingsLine::kPanelColor, "405060"}}));
    Write("jogo.rgs", "\r\n\r\n\r\n\r\n");
    Write("jogo.obz", "moeda\r\nchave\r\n");
    Write("jogo.obx",
          "moeda\r\nMoeda\r\n\r\njog\r\nmoeda.bmp\r\n\r\n\r\n\r\n"
          "chave\r\nChave\r\n\r\njog\r\nchave.bmp\r\n\r\n\r\n\r\n");
    Write("moeda.bmp", Tile(Rgb(220, 180, 0)));
    Write("chave.bmp", Tile(Rgb(0, 0, 220)));
    Write("start.scp", "dispobj= jog,fnc,0,0,200,200,2\r\n");
    Write("chave.scp", "reg= 1,chave\r\n");
    StartGame("jogo");
  }
};

TEST_F(ObjectGridWindowTest, TheTilesShowOnThePanelAndAClickRunsTheObjectsScript) {
  MainWindow& window = player_.Main();
  PictureView* panel = window.TelCmd();
  const QImage shot = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shot.pixel(50, 50), qRgb(220, 180, 0));
  EXPECT_EQ(shot.pixel(150, 50), qRgb(0, 0, 220));
  EXPECT_EQ(shot.pixel(2, 97), qRgb(0x40, 0x50, 0x60));    // the key colour left out
  EXPECT_EQ(shot.pixel(197, 2), qRgb(0x40, 0x50, 0x60));   // wherever it is
  EXPECT_EQ(shot.pixel(50, 150), qRgb(0x40, 0x50, 0x60));  // no third object

  QMouseEvent move(QEvent::MouseMove, QPointF(150, 50), panel->mapToGlobal(QPointF(150, 50)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(panel, &move);
  QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(150, 50));
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().Registers[1], "chave");
  EXPECT_TRUE(dialogs_.errors.empty());
}

}  // namespace
}  // namespace varneth
