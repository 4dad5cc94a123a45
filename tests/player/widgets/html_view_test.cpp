// The HTML view of model "2", offscreen: a page file shown, and a real click on a script link.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <fstream>
#include <memory>

#include "platform/game_sandbox.h"
#include "present/widgets/html_browser.h"

namespace varneth {
namespace {

TEST(HtmlBrowserTest, AClickOnAScriptLinkReportsItsAddress) {
  // A folder of its own: two builds' test runs at once on one machine must not share the page.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string dir = folder.path().toStdString() + "/";
  std::ofstream(dir + "tmp.htm", std::ios::binary)
      << "<body bgcolor=#000000><font face=\"Arial\" style=\"font-size:40px; \">\r\n"
         "<a href=Scp=praia&Prm=1>Ir \xE0 praia</a>\r\n</font></body>\r\n";
  HtmlBrowser browser;
  browser.resize(400, 200);
  browser.show();
  std::vector<std::string> followed;
  browser.onNavigateComplete = [&](const std::string& url) { followed.push_back(url); };
  browser.Navigate(std::make_shared<const GameSandbox>(), dir + "tmp.htm");
  ASSERT_TRUE(browser.toPlainText().contains(QString::fromUtf8("Ir \u00e0 praia")));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
  // Just before the end of the word "Ir" of the link.
  QTextCursor word = browser.document()->find("Ir");
  ASSERT_FALSE(word.isNull());
  QPoint inside = browser.cursorRect(word).center() - QPoint(8, 0);
  ASSERT_EQ(browser.anchorAt(inside).toStdString(), "Scp=praia&Prm=1");
  QTest::mouseMove(browser.viewport(), inside);
  QTest::mouseClick(browser.viewport(), Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_EQ(followed, (std::vector<std::string>{"Scp=praia&Prm=1"}));
}

// The colour that the view gives the text `word`, and whether the view paints it somewhere.
QColor ColourOfWord(HtmlBrowser& browser, const QString& word) {
  QTextCursor found = browser.document()->find(word);
  if (found.isNull()) return QColor();
  return found.charFormat().foreground().color();
}

bool Paints(QWidget& widget, QColor colour) {
  QImage shot = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (QColor(shot.pixel(x, y)) == colour) return true;
  return false;
}

TEST(HtmlBrowserTest, LinksTakeThePagesLinkColour) {
  HtmlBrowser browser;
  browser.resize(400, 200);
  browser.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
  // The header the page composer writes: the body tag runs over two lines, and "vlink=" and
  // "alink=" come after "link=".
  const std::string page =
      "<!DOCTYPE html>\r\n<head>\r\n</head>\r\n"
      "<body bgcolor=#000080 text=#FFFFFF link=#00FF00 vlink=#FF0000 alink=#FF0000\r\n"
      " alink=#FFFF00 leftmargin=10 topmargin=0 marginwidth=0 marginheight=0 >\r\n"
      "<font face=\"Arial\" color=#FFFFFF style=\"font-size:40px; \">\r\n"
      "<a href=Scp=praia>MMMM</a> texto\r\n</font></div>\r\n</html>\r\n</body>\r\n";
  browser.LoadText(page);
  EXPECT_EQ(ColourOfWord(browser, "MMMM"), QColor(0, 255, 0));
  EXPECT_EQ(ColourOfWord(browser, "texto"), QColor(255, 255, 255));
  EXPECT_TRUE(Paints(browser, QColor(0, 255, 0)));
  // Another page, another colour; a page without one does not keep the last page's.
  std::string yellow = page;
  yellow.replace(yellow.find("link=#00FF00"), 12, "link=#FFFF00");
  browser.LoadText(yellow);
  EXPECT_EQ(ColourOfWord(browser, "MMMM"), QColor(255, 255, 0));
  browser.LoadText("<body><a href=Scp=praia>MMMM</a></body>");
  EXPECT_NE(ColourOfWord(browser, "MMMM"), QColor(255, 255, 0));
}

}  // namespace
}  // namespace varneth
