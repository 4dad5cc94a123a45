// The HTML view of model "2", offscreen: a page file shown, and a real click on a script link.
#include <gtest/gtest.h>

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <filesystem>
#include <fstream>

#include "present/widgets/html_browser.h"

namespace varneth {
namespace {

TEST(HtmlBrowserTest, AClickOnAScriptLinkReportsItsAddress) {
  std::string dir = (std::filesystem::temp_directory_path() / "varneth-html-view").string() + "/";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "tmp.htm", std::ios::binary)
      << "<body bgcolor=#000000><font face=\"Arial\" style=\"font-size:40px; \">\r\n"
         "<a href=Scp=praia&Prm=1>Ir \xE0 praia</a>\r\n</font></body>\r\n";
  HtmlBrowser browser;
  browser.resize(400, 200);
  browser.show();
  std::vector<std::string> followed;
  browser.onNavigateComplete = [&](const std::string& url) { followed.push_back(url); };
  browser.Navigate(dir + "tmp.htm");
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
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace varneth
