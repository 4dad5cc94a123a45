// Messages to the player in Qt message boxes.
#include "platform/qt/qt_dialogs.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

#include "platform/terminal_text.h"

namespace varneth {

void QtDialogs::ShowError(std::string_view text) {
  const QString platform = QGuiApplication::platformName();
  if (terminalWithoutScreen_ &&
      (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))) {
    std::fprintf(stderr, "%s\n", MessageForTerminal(text).c_str());
    return;
  }
  // The title is the program's name, which is the game's name when the player runs as a copy
  // named after the game.
  // Game text and file names as the command line gave them, with no raw control byte.
  const std::u32string characters = MessageCharacters(text);
  QMessageBox::critical(
      parent_, QGuiApplication::applicationDisplayName(),
      QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size())));
}

}  // namespace varneth
