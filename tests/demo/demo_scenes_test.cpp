// The demo's own scenes in the player's window, offscreen: the scene after an offline message,
// the panel's map button in the tower, the opened chest, the unaccented commands, the pages kept
// inside the picture's frame, the close-look window clear of the links, and the shell game's
// minute.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "player_fixture.h"
#include "present/screen/display.h"
#include "windows/widgets/floating_window.h"

namespace varneth {
namespace {

// The bottom of the picture's frame in the window: below it lies the wood between the picture
// and the message box.
constexpr int kPictureBottom = 291;

class DemoScenesTest : public testing::PlayerTest {
 protected:
  DemoScenesTest() { StartCopyOf(VARNETH_DEMO_DIR, "demo"); }

  void Run(const std::string& script) {
    player_.Interp().RunScript(script, -1);
    loop_.Run(-1);
    QApplication::processEvents();
  }
  // Runs lines as a script of their own.
  void RunLines(const std::string& lines) {
    Write("passo.scp", lines);
    Run("passo");
  }
  QString Message() { return player_.Main().Msg()->toPlainText(); }
  const ClickArea* ActiveArea(const std::string& target) {
    const ClickAreas& areas = player_.Screen().areas;
    for (int32_t i = 0; i < 180; ++i)
      if (areas[i].active && areas[i].target == target) return &areas[i];
    return nullptr;
  }
  // The bottom edge of a widget in the main window's coordinates, clipped by its parents.
  int VisibleBottom(QWidget* widget) {
    QRect shown = widget->visibleRegion().boundingRect();
    return widget->mapTo(&player_.Main(), shown.bottomLeft()).y();
  }
};

// Offline, the group and the notes say so on a line of their own, and the lighthouse comes back
// with its panel: the buttons to leave are still there.
TEST_F(DemoScenesTest, OfflineMessagesEndTheirLineAndTheLighthouseComesBack) {
  Run("farol");
  for (const char* script : {"grupo", "recados"}) {
    SCOPED_TRACE(script);
    Run(script);
    EXPECT_EQ(player_.Game().CurrentLocation, "farol");
    EXPECT_TRUE(ActiveArea("praia")) << "the panel's way out";
    EXPECT_TRUE(Message().contains(QString::fromUtf8(".\nA porta do farol")))
        << Message().toStdString();
  }
}

// In the tower, the map button on the panel is not covered by the way down.
TEST_F(DemoScenesTest, TheTowersMapButtonOpensTheMap) {
  Run("torre");
  const ClickArea* down = ActiveArea("farol");
  ASSERT_TRUE(down);
  QTest::mouseClick(player_.Main().TelCmd(), Qt::LeftButton, Qt::NoModifier, QPoint(170, 175));
  loop_.Run(-1);
  EXPECT_EQ(player_.Screen().layout.page, DisplayPage::kMapa);
  EXPECT_FALSE(down->Contains(170, 175));
}

// Once opened, the chest shows its lid up, and says it is empty.
TEST_F(DemoScenesTest, TheOpenedChestStaysOpen) {
  RunLines("poeobj lanterna,jog\r\npoeobj chave,jog\r\nscript gruta\r\n");
  const ClickArea* chest = ActiveArea("bau");
  ASSERT_TRUE(chest);
  EXPECT_EQ(chest->label, "bau.png");
  Run("bau");
  chest = ActiveArea("bau");
  ASSERT_TRUE(chest);
  EXPECT_EQ(chest->label, "bau_aberto.png");
  Run("bau");
  EXPECT_TRUE(Message().startsWith(QString::fromUtf8("O ba\u00fa est\u00e1 aberto e vazio.")));
}

// A phrase with an accent is understood without it too.
TEST_F(DemoScenesTest, UnaccentedPhrasesAreUnderstood) {
  QLineEdit* line = player_.Main().Input();
  QTest::keyClicks(line, "inventario");
  QTest::keyClick(line, Qt::Key_Return);
  loop_.Run(-1);
  EXPECT_TRUE(Message().startsWith(QString::fromUtf8("Voc\u00ea n\u00e3o carrega nada.")));
  QTest::keyClicks(line, "recomecar");
  QTest::keyClick(line, Qt::Key_Return);
  loop_.Run(-1);
  EXPECT_TRUE(Message().startsWith(QString::fromUtf8("Tudo volta ao seu lugar.")));
}

// The note, the book's page and the map stay inside the picture's frame, and the map shows no
// piece of a scroll bar cut by its edge.
TEST_F(DemoScenesTest, PagesStayInsideThePicturesFrame) {
  MainWindow& window = player_.Main();
  Run("nota");
  EXPECT_LE(VisibleBottom(window.MsgMd0()), kPictureBottom);
  Run("voltar");
  Run("biblioteca");
  EXPECT_LE(VisibleBottom(window.WebB()), kPictureBottom);
  Run("sair");
  QTest::mouseClick(window.TelCmd(), Qt::LeftButton, Qt::NoModifier, QPoint(170, 175));
  loop_.Run(-1);
  QApplication::processEvents();
  ASSERT_EQ(player_.Screen().layout.page, DisplayPage::kMapa);
  QScrollArea* map = window.Sbc1();
  EXPECT_LE(VisibleBottom(map), kPictureBottom);
  EXPECT_EQ(map->visibleRegion().boundingRect(), map->rect()) << "the whole box shows";
}

// The close-look window opens clear of every link of the scene where the thing was taken.
TEST_F(DemoScenesTest, TheCloseLookWindowCoversNoLink) {
  for (const char* place : {"farol", "torre", "praia"}) {
    SCOPED_TRACE(place);
    RunLines("poeobj lanterna," + std::string(place) + "\r\nscript " + place + "\r\n");
    Run("lanterna");
    QWidget& look = player_.Floating().Window(1);
    ASSERT_TRUE(look.isVisible());
    const QRect covered = look.geometry();
    const ClickAreas& areas = player_.Screen().areas;
    QWidget* tela = player_.Main().Tela();
    for (int32_t i = 0; i < 20; ++i) {
      if (!areas[i].active) continue;
      const QRect link(tela->mapToGlobal(QPoint(areas[i].left, areas[i].top)),
                       QSize(areas[i].width, areas[i].height));
      EXPECT_FALSE(covered.intersects(link)) << areas[i].label;
    }
    Run("fechar");
  }
}

// The shell game lasts a minute of the clock, between its two pauses of 2.5 seconds.
TEST_F(DemoScenesTest, TheShellGameLastsAMinute) {
  const int64_t start = loop_.NowMs();
  Run("conchas");
  EXPECT_EQ(player_.Game().CurrentLocation, "praia");
  EXPECT_GE(loop_.NowMs() - start, 65000);
  EXPECT_LT(loop_.NowMs() - start, 67000);
}

}  // namespace
}  // namespace varneth
