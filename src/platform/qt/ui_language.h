// The language of the program's own texts (menus, dialogs, help, messages): the desktop's, or the
// one the user chose, and the translations that speak it. A game's own texts never go through
// here.
#pragma once

#include <QLocale>
#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/ui_message.h"

namespace varneth {

enum class UiLanguage { kSystem, kEnglish, kPortuguese };

// The code kept in the player's configuration: "" for the desktop's language, "en", "pt_BR".
// An unknown code is the desktop's language.
QString UiLanguageCode(UiLanguage language);
UiLanguage UiLanguageFromCode(const QString& code);

// The locale the program speaks for `language`. For the desktop's language, the first of the
// desktop's languages (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG) that the program speaks, English
// when it speaks none of them. Dates and numbers are written as that language writes them.
QLocale UiLocale(UiLanguage language);

// Installs into the running application the program's translation and Qt's own (the buttons of
// its dialogs) for `language`, in place of those installed before, and makes its locale the
// default for dates and numbers. Widgets get a LanguageChange event, as Qt sends on every change.
void ApplyUiLanguage(UiLanguage language);

// A text of the program in the desktop's language, usable before a QCoreApplication exists (the
// answer to --help) and in programs that never make one.
QString TranslateForDesktop(const char* context, const char* source);

// A message of the program as bytes for standard error or a message box: `source` (marked with
// QT_TRANSLATE_NOOP in `context`) in the language applied by ApplyUiLanguage, or in the desktop's
// before any was applied, in UTF-8, with %1 to %9 replaced by `args` byte for byte (a file name
// as the command line gave it, a game's Windows-1252 text).
std::string UiText(const char* context, const char* source,
                   std::initializer_list<std::string_view> args = {});

// A message kept by code without Qt (a load error, ...), said as UiText says its texts.
std::string UiText(const UiMessage& message);

// `text` in UTF-8 with %1 to %9 replaced in one pass by `args` as they are.
std::string FillMessage(const QString& text, std::initializer_list<std::string_view> args);

}  // namespace varneth
