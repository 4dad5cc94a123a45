// The Qt dialogs: error boxes show the engine's Windows-1252 text as Unicode.
#include "platform/qt/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace varneth {
namespace {

TEST(QtDialogsTest, ShowErrorShowsTheTextInACriticalBox) {
  QString shownText;
  QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
  // The box is modal: a timer running inside its wait reads it and closes it.
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    shownText = box->text();
    shownIcon = box->icon();
    box->done(0);
  });
  closer.start();
  QtDialogs().ShowError(
      "Erro no script start: N\xE3o encontrei \x93"
      "casa\x94 \x80");
  EXPECT_EQ(shownText, QString::fromUtf8("Erro no script start: Não encontrei “casa” €"));
  EXPECT_EQ(shownIcon, QMessageBox::Critical);
}

}  // namespace
}  // namespace varneth
