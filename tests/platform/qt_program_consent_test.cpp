// The player's question before a program runs: it names the program and its arguments, and each
// button gives its answer; closing the box denies.
#include "platform/qt/qt_program_consent.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace varneth {
namespace {

// Answers the next modal box by clicking the button of that name ("" closes it with Escape's
// answer), and keeps the text it showed.
Consent AnswerWith(const ProgramRequest& request, const QString& button, QString& shown) {
  QTimer answerer;
  answerer.setInterval(10);
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    answerer.stop();
    shown = box->text() + QLatin1Char('\n') + box->informativeText();
    if (button.isEmpty())
      box->reject();
    else
      box->findChild<QPushButton*>(button)->click();
  });
  answerer.start();
  return QtConsentAsker().Ask(request);
}

TEST(QtProgramConsentTest, TheBoxNamesTheProgramAndEachButtonGivesItsAnswer) {
  const ProgramRequest request{ProgramRequest::Kind::kRun, "/usr/bin/xcalc", "-rpn a\xE7\x1B"};
  struct Case {
    QString button;
    Consent answer;
  } cases[] = {
      {QStringLiteral("allowOnce"), Consent::kAllowOnce},
      {QStringLiteral("allowAlways"), Consent::kAlwaysForGame},
      {QStringLiteral("deny"), Consent::kDeny},
      {QString(), Consent::kDeny},
  };
  for (const Case& c : cases) {
    QString shown;
    EXPECT_EQ(AnswerWith(request, c.button, shown), c.answer) << c.button.toStdString();
    // The game's bytes as Windows-1252, a control byte escaped.
    EXPECT_TRUE(shown.contains(QString::fromUtf8("/usr/bin/xcalc -rpn aç\\x1B")))
        << shown.toStdString();
  }
}

TEST(QtProgramConsentTest, OpeningAFileSaysSo) {
  QString shown;
  AnswerWith({ProgramRequest::Kind::kOpen, "manual.pdf", ""}, QStringLiteral("deny"), shown);
  EXPECT_TRUE(shown.contains(QStringLiteral("open a file"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("manual.pdf"))) << shown.toStdString();
}

}  // namespace
}  // namespace varneth
