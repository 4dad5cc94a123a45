// The main window with a small beach game, offscreen (fixtures/beach, laid out as the demo is):
// what the first location and the scenes of the other display models paint where it matters, and
// clicks on a picture area and on a panel button. The suites keep the names they had when they
// played the demo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <string>
#include <vector>

#include "player_fixture.h"

namespace varneth {
namespace {

class DemoWindowTest : public testing::PlayerTest {
 protected:
  DemoWindowTest() { StartCopyOf(VARNETH_BEACH_FIXTURE, "jogo"); }

  // A picture of the game's folder.
  QImage GamePicture(const char* name) {
    QImage picture(QString::fromStdString(dir_ + name));
    EXPECT_FALSE(picture.isNull()) << name;
    return picture.convertToFormat(QImage::Format_RGB32);
  }
};

// What a window paints, as it would show on screen.
QImage Shot(QWidget& window) {
  return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour at `at` as "RRGGBB", the way scripts and settings write colours.
std::string ColourAt(const QImage& image, QPoint at) {
  if (!image.rect().contains(at)) return "outside";
  return QString::asprintf("%06X", image.pixel(at) & 0xFFFFFFu).toStdString();
}

// Whether some pixel inside `area` has exactly `colour`: the stems of a text drawn in it, or the
// flat parts of a picture drawn there at whatever place and scale.
bool Holds(const QImage& image, QRect area, const std::string& colour) {
  area &= image.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (ColourAt(image, QPoint(x, y)) == colour) return true;
  return false;
}

// The geometry of a widget of the window, in the window's coordinates.
QRect InWindow(QWidget& window, QWidget* widget) {
  return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

TEST_F(DemoWindowTest, TheFirstLocationShowsItsPicturesTextsAndPanel) {
  ASSERT_EQ(player_.Game().CurrentLocation, "praia");
  ASSERT_EQ(player_.Game().DisplayModelText(), "1");
  MainWindow& window = player_.Main();
  const QImage shot = Shot(window);
  // The settings' panel picture, as large as the window, is the backdrop around the boxes.
  const QImage backdrop = GamePicture("painel.png");
  for (QPoint p : {QPoint(5, 5), QPoint(630, 200), QPoint(890, 410)})
    EXPECT_EQ(ColourAt(shot, p), ColourAt(backdrop, p)) << p.x() << "," << p.y();
  // The beach's sky, sun, sea and sand at their places, and the signpost drawn over it at 30,150.
  const QPoint tela = InWindow(window, window.Tela()).topLeft();
  const QImage beach = GamePicture("praia.png");
  for (QPoint p : {QPoint(100, 20), QPoint(440, 135), QPoint(300, 210), QPoint(500, 240)})
    EXPECT_EQ(ColourAt(shot, tela + p), ColourAt(beach, p)) << p.x() << "," << p.y();
  EXPECT_EQ(ColourAt(shot, tela + QPoint(30 + 46, 150 + 10)),
            ColourAt(GamePicture("placa.png"), QPoint(46, 10)));
  // "print=" laid a paper strip at the foot of the picture, with the shell's link on it.
  EXPECT_EQ(ColourAt(shot, tela + QPoint(500, 256)), "F0E8D0");
  EXPECT_TRUE(Holds(shot, QRect(tela + QPoint(6, 246), QSize(200, 22)), "1050A0"));
  // The message box and the input line below it in the settings' colours, the box holding the
  // text.
  const QRect input = InWindow(window, window.Input());
  const QRect msg = InWindow(window, window.Msg()) & QRect(0, 0, window.width(), input.top());
  EXPECT_EQ(ColourAt(shot, msg.bottomRight() - QPoint(10, 6)), "101820");
  EXPECT_TRUE(Holds(shot, msg, "F0E8D0"));
  EXPECT_EQ(ColourAt(shot, input.center() + QPoint(input.width() / 4, 0)), "F0E8D0");
  // The panel has the buttons of the exits there are, north and east, and none to the south.
  const QPoint panel = InWindow(window, window.TelCmd()).topLeft();
  EXPECT_EQ(ColourAt(shot, panel + QPoint(65 + 10, 10 + 5)),
            ColourAt(GamePicture("bt_norte.png"), QPoint(10, 5)));
  EXPECT_EQ(ColourAt(shot, panel + QPoint(120 + 10, 52 + 5)),
            ColourAt(GamePicture("bt_leste.png"), QPoint(10, 5)));
  EXPECT_EQ(ColourAt(shot, panel + QPoint(65 + 10, 94 + 5)),
            ColourAt(shot, panel + QPoint(10, 200)));
  EXPECT_TRUE(dialogs_.errors.empty());
}

// A point of a picture of the game, to be found in a scene.
struct PicturePoint {
  const char* picture;
  QPoint at;
};

// One scene of the game in each of the other display models: the widget that takes the place of
// the picture and the message box, its background and text colours, the pictures drawn in it, and
// the panel button at 65,94 if the scene has one.
struct ModelScene {
  const char* script;
  const char* model;
  QWidget* (*area)(MainWindow&);
  const char* background;
  std::vector<const char*> colours;
  std::vector<PicturePoint> pictures;
  PicturePoint button;
};

class DemoModelTest : public DemoWindowTest, public ::testing::WithParamInterface<ModelScene> {};

TEST_P(DemoModelTest, TheSceneShowsItsTextAndPictures) {
  const ModelScene& scene = GetParam();
  player_.Interp().RunScript(scene.script, -1);
  loop_.Run(-1);
  QApplication::processEvents();
  ASSERT_EQ(player_.Game().DisplayModelText(), scene.model);
  MainWindow& window = player_.Main();
  const QImage shot = Shot(window);
  QWidget* widget = scene.area(window);
  ASSERT_TRUE(widget->isVisible());
  const QRect area = InWindow(window, widget);
  EXPECT_EQ(ColourAt(shot, area.bottomLeft() + QPoint(10, -10)), scene.background);
  for (const char* colour : scene.colours) EXPECT_TRUE(Holds(shot, area, colour)) << colour;
  for (const PicturePoint& p : scene.pictures)
    EXPECT_TRUE(Holds(shot, area, ColourAt(GamePicture(p.picture), p.at))) << p.picture;
  EXPECT_FALSE(Holds(shot, area, "FF00FF")) << "the pictures' transparent colour is not drawn";
  // The place of the panel's button shows the button, or the panel's own colour.
  const QPoint panel = InWindow(window, window.TelCmd()).topLeft();
  EXPECT_EQ(ColourAt(shot, panel + QPoint(65 + 10, 94 + 5)),
            scene.button.picture ? ColourAt(GamePicture(scene.button.picture), scene.button.at)
                                 : ColourAt(shot, panel + QPoint(10, 200)));
  EXPECT_TRUE(dialogs_.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Models, DemoModelTest,
    ::testing::Values(
        // The note as plain text, and the panel's button that puts it away.
        ModelScene{"nota",
                   "0",
                   [](MainWindow& w) -> QWidget* { return w.MsgMd0(); },
                   "000000",
                   {"F0E8D0"},
                   {},
                   {"bt_voltar.png", QPoint(10, 5)}},
        // The diary's page: white text, and the engraving at its top right corner.
        ModelScene{"diario",
                   "2",
                   [](MainWindow& w) -> QWidget* { return w.WebB(); },
                   "000000",
                   {"FFFFFF"},
                   {{"gravura.png", QPoint(100, 120)}, {"gravura.png", QPoint(2, 2)}},
                   {}},
        // The engravings: two lines with a link in the book's light blue, then the engraving and
        // the book.
        ModelScene{"gravuras",
                   "3",
                   [](MainWindow& w) -> QWidget* { return w.Tela3(); },
                   "000000",
                   {"FFFFFF", "8CC8FF"},
                   {{"gravura.png", QPoint(100, 120)}, {"livro.png", QPoint(60, 45)}},
                   {}}),
    [](const auto& info) { return std::string(info.param.script); });

TEST_F(DemoWindowTest, TheLocationTextShowsAndAnInlineLinkRunsItsScript) {
  MainWindow& window = player_.Main();
  EXPECT_TRUE(
      window.Msg()->toPlainText().contains(QString::fromUtf8("Voc\u00ea est\u00e1 numa praia")));
  // "print=" wrote the shell on the beach as a link at the foot of the picture.
  QTest::mouseClick(window.Tela(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 252));
  loop_.Run(-1);
  // The shell's script took it and drew the beach again: the message above the place's text,
  // the exit buttons back on the panel, and no shell left in the list at the foot.
  EXPECT_EQ(player_.Game().CurrentScript, "praia");
  EXPECT_TRUE(window.Msg()->toPlainText().startsWith(
      QString::fromUtf8("Pegou.\nVoc\u00ea est\u00e1 numa praia")));
  QApplication::processEvents();
  const QImage shot = Shot(window);
  const QPoint panel = InWindow(window, window.TelCmd()).topLeft();
  EXPECT_EQ(ColourAt(shot, panel + QPoint(65 + 10, 10 + 5)),
            ColourAt(GamePicture("bt_norte.png"), QPoint(10, 5)));
  const QPoint tela = InWindow(window, window.Tela()).topLeft();
  EXPECT_FALSE(Holds(shot, QRect(tela + QPoint(6, 246), QSize(200, 22)), "1050A0"));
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
  // The pointer over an area takes the area's shape. The move goes to the panel itself: offscreen
  // there is no stacking, and the game's backdrop window covers the whole screen.
  const QPoint north(65 + 50, 10 + 16);
  QMouseEvent move(QEvent::MouseMove, north, window.TelCmd()->mapToGlobal(north), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(window.TelCmd(), &move);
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

TEST_F(TelescopeTest, TheMonitorTakesOverAndShowsTheBeachAndTheText) {
  ASSERT_EQ(player_.Game().DisplayModelText(), "4");
  MonitorWindow& monitor = player_.Monitor();
  EXPECT_TRUE(monitor.isVisible());
  EXPECT_FALSE(player_.Main().isVisible());
  EXPECT_TRUE(monitor.Inpt4()->isVisible());
  EXPECT_TRUE(monitor.Inpt4()->hasFocus());
  const QImage shot = Shot(monitor);
  // The bars above and below the canvas take the colour of "borda4=".
  EXPECT_EQ(ColourAt(shot, QPoint(10, 10)), "102030");
  EXPECT_EQ(ColourAt(shot, QPoint(shot.width() - 10, shot.height() - 10)), "102030");
  // The lower bar reaches the last row, also when the rows left free are odd in number.
  for (QPoint p : {QPoint(0, shot.height() - 1), QPoint(shot.width() - 1, shot.height() - 1)})
    EXPECT_EQ(ColourAt(shot, p), "102030") << p.x() << "," << p.y();
  // The canvas: the beach enlarged to its width, and below it the paper of "corfnd=" with the
  // text of "cortxt=" and its link.
  const QRect canvas = InWindow(monitor, monitor.PanMon());
  const QImage beach = GamePicture("praia.png");
  const int pictureHeight = canvas.width() * beach.height() / beach.width();
  const QRect picture(canvas.topLeft(), QSize(canvas.width(), pictureHeight));
  const QRect paper = canvas.adjusted(0, pictureHeight + 1, 0, 0);
  for (QPoint p : {QPoint(300, 240), QPoint(440, 135), QPoint(100, 163)})
    EXPECT_TRUE(Holds(shot, picture, ColourAt(beach, p))) << p.x() << "," << p.y();
  EXPECT_EQ(ColourAt(shot, paper.bottomRight() - QPoint(10, 10)), "F0E8D0");
  for (const char* colour : {"203040", "1050A0"}) EXPECT_TRUE(Holds(shot, paper, colour)) << colour;
  // The caption in its colour, and the white input field.
  EXPECT_TRUE(Holds(shot, InWindow(monitor, monitor.Legda()), "FFF0C0"));
  const QRect field = InWindow(monitor, monitor.Inpt4());
  EXPECT_EQ(ColourAt(shot, field.center() + QPoint(field.width() / 4, 0)), "FFFFFF");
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

TEST_F(TelescopeTest, ATextTypedAtOnceReachesTheFieldAsKeysWould) {
  // The tool's typing: every character counts as a key for the game, in one insertion.
  QPlainTextEdit* field = player_.Monitor().Inpt4();
  QTest::keyClicks(field, "vol tar!");
  const QString byKeys = field->toPlainText();
  field->clear();
  player_.Monitor().TypeText(QStringLiteral("vol tar!"));
  EXPECT_EQ(field->toPlainText(), byKeys);
  EXPECT_EQ(player_.Game().LastKeyDown, 0) << "every key went up again";
}

TEST_F(TelescopeTest, EnterOutsideTheFieldRunsTheScreenScript) {
  player_.Screen().screenScript = "sair";
  QTest::keyClick(&player_.Monitor(), Qt::Key_Return);
  loop_.Run(-1);
  EXPECT_EQ(player_.Game().CurrentLocation, "torre");
}

}  // namespace
}  // namespace varneth
