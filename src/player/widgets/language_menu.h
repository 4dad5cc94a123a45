// The language of the player's own texts, chosen in its menu (System, English, Português) and
// kept in its configuration; a game's own texts stay as the game wrote them.
#pragma once

#include <QString>

namespace varneth {

class Player;

// The key of the choice in the player's configuration: "" (the desktop's), "en" or "pt_BR".
inline const QString kLanguagePreference = QStringLiteral("language");

// Adds the "Language" submenu; a choice applies at once and is kept for the next start.
void InstallLanguageMenu(Player& player);

}  // namespace varneth
