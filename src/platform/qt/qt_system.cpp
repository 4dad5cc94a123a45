// Fonts that a game brings, added to this process's font database.
#include "platform/qt/qt_system.h"

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include "platform/qt/text_codec.h"

namespace varneth {

bool QtSystemServices::AddApplicationFont(const std::string& name, const std::string& path) {
  int id = QFontDatabase::addApplicationFont(QFile::decodeName(QByteArray::fromStdString(path)));
  if (id < 0) return false;
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  // Scripts name the font as the game's author called it, which need not be its family name.
  const QString alias = FromCp1252(name);
  if (!families.isEmpty() && !families.contains(alias))
    QFont::insertSubstitution(alias, families.front());
  return true;
}

}  // namespace varneth
