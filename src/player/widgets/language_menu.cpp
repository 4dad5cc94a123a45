// The language of the player's own texts, chosen in its menu.
#include "player/widgets/language_menu.h"

#include <QActionGroup>
#include <QMenu>

#include "platform/qt/ui_language.h"
#include "player/widgets/player.h"

namespace varneth {

// Builds the submenu as one checkable entry per choice, all in one QActionGroup (exclusive by
// default), so checking one unchecks the others; the entry whose language matches the stored code
// starts checked.
void InstallLanguageMenu(Player& player) {
  PlayerMenu& menu = player.Menu();
  PlayerPreferences& preferences = player.Preferences();
  QMenu* languages = menu.AddSubmenu(QT_TRANSLATE_NOOP("PlayerMenu", "Lan&guage"));
  languages->setObjectName(QStringLiteral("LanguageMenu"));
  auto* group = new QActionGroup(languages);
  const UiLanguage chosen = UiLanguageFromCode(preferences.User(kLanguagePreference).toString());
  struct Choice {
    UiLanguage language;
    const char* source;  // translated: the desktop's language is named in the current one
    QString name;        // each language named in itself, whatever the current one
  };
  // Only the System entry carries a source text, translated through the menu; the other two are
  // named in their own language and are never translated.
  const Choice choices[] = {
      {UiLanguage::kSystem, QT_TRANSLATE_NOOP("PlayerMenu", "&System"), {}},
      {UiLanguage::kEnglish, nullptr, QStringLiteral("&English")},
      {UiLanguage::kPortuguese, nullptr, QString::fromUtf8("&Portugu\u00eas")},
  };
  for (const Choice& choice : choices) {
    QAction* action = languages->addAction(choice.name);
    if (choice.source) menu.Translate(action, choice.source);
    // The System choice gets the fixed suffix "system" rather than its language code, so its
    // object name is "Language_system"; Portuguese gives "Language_pt_BR".
    action->setObjectName(QStringLiteral("Language_") + (choice.language == UiLanguage::kSystem
                                                             ? QStringLiteral("system")
                                                             : UiLanguageCode(choice.language)));
    action->setCheckable(true);
    action->setChecked(choice.language == chosen);
    group->addAction(action);
    // The action is the connection's context, so the slot goes away with the action; `preferences`
    // is captured by reference and must outlive the menu.
    QObject::connect(action, &QAction::triggered, action,
                     [&preferences, language = choice.language] {
                       preferences.SetUser(kLanguagePreference, UiLanguageCode(language));
                       ApplyUiLanguage(language);
                     });
  }
}

}  // namespace varneth
