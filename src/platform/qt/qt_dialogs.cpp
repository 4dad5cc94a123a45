// Messages to the player in Qt message boxes.
#include "platform/qt/qt_dialogs.h"

#include <QGuiApplication>
#include <QMessageBox>

#include "platform/qt/text_codec.h"

namespace varneth {

void QtDialogs::ShowError(std::string_view text) {
  // The title is the program's name, which is the game's name when the player runs as a copy
  // named after the game.
  QMessageBox::critical(parent_, QGuiApplication::applicationDisplayName(), FromCp1252(text));
}

}  // namespace varneth
