// The main window with the demo game, offscreen: the first location against a stored picture,
// and clicks on a picture area and on a panel button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <filesystem>
#include <string>
#include <vector>

#include "player_fixture.h"

namespace varneth {
namespace {

class DemoWindowTest : public testing::PlayerTest {
 protected:
  DemoWindowTest() { StartDemo(); }
};

// The pixels of the window that differ from the stored picture `reference`; inside `texts` a
// little is forgiven, because text may be antialiased a little differently.
int DifferencesFromReference(QWidget& window, const char* reference,
                             const std::vector<QRect>& texts, QRect caret = QRect()) {
  QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage expected(QString(VARNETH_REFERENCE_DIR "/") + reference);
  if (expected.isNull()) {
    ADD_FAILURE() << "no stored picture " << reference;
    return -1;
  }
  expected = expected.convertToFormat(QImage::Format_RGB32);
  if (shot.size() != expected.size()) {
    ADD_FAILURE() << reference << " has another size";
    return -1;
  }
  auto inText = [&](int x, int y) {
    for (const QRect& r : texts)
      if (r.contains(x, y)) return true;
    return false;
  };
  int differences = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      QRgb a = shot.pixel(x, y), b = expected.pixel(x, y);
      if (caret.contains(x, y)) continue;
      int tolerance = inText(x, y) ? 64 : 0;
      if (std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
          std::abs(qBlue(a) - qBlue(b)) > tolerance) {
        if (++differences <= 5)
          ADD_FAILURE() << reference << ": pixel " << x << "," << y << " differs";
      }
    }
  }
  return differences;
}

// The geometry of a widget of the window, in the window's coordinates.
QRect InWindow(QWidget& window, QWidget* widget) {
  return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

// The text cursor at the start of the empty input line blinks.
QRect Caret(MainWindow& window) {
  return QRect(window.Input()->geometry().topLeft(), QSize(4, window.Input()->height()));
}

TEST_F(DemoWindowTest, TheFirstLocationLooksAsStored) {
  ASSERT_EQ(player_.Game().CurrentLocation, "praia");
  ASSERT_EQ(player_.Game().DisplayModelText(), "1");
  // The end button's caption, the message box and the strip of object links at the foot of the
  // picture hold text.
  MainWindow& window = player_.Main();
  QPoint tela = window.Tela()->mapTo(&window, QPoint(0, 0));
  EXPECT_EQ(DifferencesFromReference(
                window, "demo_praia.png",
                {window.LbFim()->geometry().adjusted(-2, -2, 2, 2), window.Msg()->geometry(),
                 QRect(tela + QPoint(0, 240), QSize(596, 31))},
                Caret(window)),
            0);
  EXPECT_TRUE(dialogs_.errors.empty());
}

// One scene of the demo in each of the other display models, against its stored picture.
struct ModelScene {
  const char* script;
  const char* model;
  const char* reference;
};

class DemoModelTest : public DemoWindowTest, public ::testing::WithParamInterface<ModelScene> {};

TEST_P(DemoModelTest, TheSceneLooksAsStored) {
  const ModelScene& scene = GetParam();
  player_.Interp().RunScript(scene.script, -1);
  loop_.Run(-1);
  QApplication::processEvents();
  ASSERT_EQ(player_.Game().DisplayModelText(), scene.model);
  MainWindow& window = player_.Main();
  std::vector<QRect> texts{window.LbFim()->geometry().adjusted(-2, -2, 2, 2)};
  if (std::string(scene.model) == "0") {
    texts.push_back(InWindow(window, window.MsgMd0()));
  } else if (std::string(scene.model) == "2") {
    // The page's text, left of and below the picture at its top right corner.
    QRect page = InWindow(window, window.WebB());
    texts.push_back(page.adjusted(0, 0, -205, 0));
    texts.push_back(page.adjusted(0, 140, 0, 0));
  } else if (std::string(scene.model) == "3") {
    // Two lines of text above the pictures.
    texts.push_back(QRect(InWindow(window, window.Tela3()).topLeft(), QSize(580, 50)));
  }
  EXPECT_EQ(DifferencesFromReference(window, scene.reference, texts, Caret(window)), 0);
  EXPECT_TRUE(dialogs_.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Models, DemoModelTest,
                         ::testing::Values(ModelScene{"nota", "0", "demo_nota.png"},
                                           ModelScene{"diario", "2", "demo_diario.png"},
                                           ModelScene{"gravuras", "3", "demo_gravuras.png"}),
                         [](const auto& info) { return std::string(info.param.script); });

TEST_F(DemoWindowTest, TheLocationTextShowsAndAnInlineLinkRunsItsScript) {
  MainWindow& window = player_.Main();
  EXPECT_TRUE(
      window.Msg()->toPlainText().contains(QString::fromUtf8("Voc\u00ea est\u00e1 numa praia")));
  // "print=" wrote the shell on the beach as a link at the foot of the picture.
  QTest::mouseClick(window.Tela(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 252));
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().CurrentScript, "concha");
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(DemoWindowTest, ClicksOnAPictureAreaAndOnAPanelButtonRunTheirScripts) {
  MainWindow& window = player_.Main();
  // The signpost on the beach leads to the lighthouse.
  QTest::mouseClick(window.Tela(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 180));
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().CurrentLocation, "farol");
  // The panel's south button shows its pressed picture while held, then walks back.
  Display& d = player_.Screen();
  QPoint south(65 + 50, 94 + 16);
  uint32_t before = d.telCmd.Pixel(south.x(), south.y());
  QTest::mousePress(window.TelCmd(), Qt::LeftButton, Qt::NoModifier, south);
  EXPECT_NE(d.telCmd.Pixel(south.x(), south.y()), before);
  QTest::mouseRelease(window.TelCmd(), Qt::LeftButton, Qt::NoModifier, south);
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().CurrentLocation, "praia");
  // The pointer over an area takes the area's shape.
  QTest::mouseMove(window.TelCmd(), QPoint(65 + 50, 10 + 16));
  EXPECT_EQ(window.TelCmd()->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(DemoWindowTest, ALinkInTheLibrarysPageRunsItsScript) {
  // The book in the tower opens the library, an HTML page in model "2".
  player_.Interp().RunScript("torre", -1);
  loop_.Run(-1);
  MainWindow& window = player_.Main();
  QTest::mouseClick(window.Tela(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 160));
  loop_.Run(-1);
  ASSERT_EQ(player_.Game().CurrentScript, "biblioteca");
  ASSERT_EQ(player_.Game().DisplayModelText(), "2");
  QApplication::processEvents();
  HtmlBrowser* page = window.WebB();
  ASSERT_TRUE(page->isVisible());
  QTextCursor words = page->document()->find("Ler o di");
  ASSERT_FALSE(words.isNull());
  QPoint inside = page->cursorRect(words).center() - QPoint(8, 0);
  ASSERT_EQ(page->anchorAt(inside).toStdString(), "Scp=diario");
  QTest::mouseMove(page->viewport(), inside);
  QTest::mouseClick(page->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().CurrentScript, "diario");
  QApplication::processEvents();
  EXPECT_TRUE(page->toPlainText().contains(QString::fromUtf8("Di\u00e1rio do faroleiro")));
  // The last link closes the book: back to model "1" and the tower.
  words = page->document()->find("Fechar o livro");
  ASSERT_FALSE(words.isNull());
  inside = page->cursorRect(words).center() - QPoint(8, 0);
  QTest::mouseClick(page->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().DisplayModelText(), "1");
  EXPECT_EQ(player_.Game().CurrentLocation, "torre");
  EXPECT_TRUE(dialogs_.errors.empty());
}

// The telescope in the tower shows the beach on the whole screen, in model "4".
class TelescopeTest : public DemoWindowTest {
 protected:
  TelescopeTest() {
    player_.Interp().RunScript("luneta", -1);
    loop_.Run(-1);
    QApplication::processEvents();
  }

  // A click at a point of the canvas, in canvas pixels.
  void ClickCanvas(QPoint at) {
    MonitorWindow& monitor = player_.Monitor();
    QTest::mouseMove(monitor.Monitor(), at);
    QTest::mouseClick(monitor.Monitor(), Qt::LeftButton, Qt::NoModifier, at);
    loop_.Run(-1);
    QApplication::processEvents();
  }
};

TEST_F(TelescopeTest, TheMonitorTakesOverAndLooksAsStored) {
  ASSERT_EQ(player_.Game().DisplayModelText(), "4");
  MonitorWindow& monitor = player_.Monitor();
  EXPECT_TRUE(monitor.isVisible());
  EXPECT_FALSE(player_.Main().isVisible());
  EXPECT_TRUE(monitor.Inpt4()->isVisible());
  EXPECT_TRUE(monitor.Inpt4()->hasFocus());
  // The caption, the printed text and the input field hold text.
  std::vector<QRect> texts{InWindow(monitor, monitor.Legda()).adjusted(-2, -2, 2, 2),
                           InWindow(monitor, monitor.Sombra()).adjusted(-2, -2, 2, 2),
                           InWindow(monitor, monitor.Inpt4())};
  const MonitorState& m = MonitorOf(player_.Interp());
  texts.push_back(
      QRect(InWindow(monitor, monitor.PanMon()).topLeft() + QPoint(m.textLeft, m.textTop),
            QSize(m.textWidth, m.textHeight)));
  EXPECT_EQ(DifferencesFromReference(monitor, "demo_luneta.png", texts), 0);
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(TelescopeTest, ThePrintedLinkLeadsBackToTheTower) {
  const Display& d = player_.Screen();
  const ClickArea& link = d.areas[0];
  ASSERT_TRUE(link.active);
  ASSERT_EQ(link.target, "sair");
  ClickCanvas(QPoint(link.left + link.width / 2, link.top + link.height / 2));
  EXPECT_EQ(player_.Game().DisplayModelText(), "1");
  EXPECT_EQ(player_.Game().CurrentLocation, "torre");
  EXPECT_FALSE(player_.Monitor().isVisible());
  EXPECT_TRUE(player_.Main().isVisible());
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(TelescopeTest, ACommandTypedIntoTheMonitorsFieldRuns) {
  QPlainTextEdit* field = player_.Monitor().Inpt4();
  QTest::keyClicks(field, "voltar");
  EXPECT_EQ(field->toPlainText().toStdString(), "VOLTAR") << "the field types in capitals";
  QTest::keyClick(field, Qt::Key_Return);
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().Registers[9], "voltar");
  EXPECT_EQ(player_.Game().CurrentLocation, "farol");
  EXPECT_EQ(player_.Game().DisplayModelText(), "1");
  EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(TelescopeTest, EnterOutsideTheFieldRunsTheScreenScript) {
  player_.Screen().screenScript = "sair";
  QTest::keyClick(&player_.Monitor(), Qt::Key_Return);
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().CurrentLocation, "torre");
}

}  // namespace
}  // namespace varneth
