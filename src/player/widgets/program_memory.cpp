// Where the player keeps the programs that a game may always run: its own configuration, per
// game.
#include "player/widgets/program_memory.h"

#include <QStringList>

namespace varneth {
namespace {

const QString kAllowedKey = QStringLiteral("programs/always");

// The key's bytes one for one, so that any byte of a game's name comes back as it went.
QString Stored(const std::string& key) {
  return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

bool PreferencesConsentMemory::AlwaysAllowed(const std::string& key) {
  return preferences_.Game(kAllowedKey).toStringList().contains(Stored(key));
}

void PreferencesConsentMemory::AllowAlways(const std::string& key) {
  QStringList allowed = preferences_.Game(kAllowedKey).toStringList();
  if (allowed.contains(Stored(key))) return;
  allowed.append(Stored(key));
  preferences_.SetGame(kAllowedKey, allowed);
}

}  // namespace varneth
