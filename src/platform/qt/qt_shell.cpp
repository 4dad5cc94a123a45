// The player's shell: web addresses open in the desktop's browser through Qt.
#include "platform/qt/qt_shell.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/qt/text_codec.h"

namespace varneth {

void QtShell::Open(const std::string& target, const std::string& parameters) {
  if (target.find("://") == std::string::npos) return PosixShell::Open(target, parameters);
  QDesktopServices::openUrl(QUrl(FromCp1252(target), QUrl::TolerantMode));
}

}  // namespace varneth
