// The language of the program's own texts, and the translations that speak it.
#include "platform/qt/ui_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "platform/terminal_text.h"

namespace varneth {
namespace {

// Installed programs find their translations in share/varneth/translations beside bin/; the
// build tree (and a program copied anywhere) has them embedded.
QString InstalledTranslationsFolder() {
  const QFileInfo self(QStringLiteral("/proc/self/exe"));
  const QString folder = QFileInfo(self.symLinkTarget()).absolutePath();
  const QString installed =
      QDir::cleanPath(folder + QStringLiteral("/../share/varneth/translations"));
  return QFileInfo(installed).isDir() ? installed : QString();
}

bool LoadProgramTranslation(QTranslator& translator, const QLocale& locale) {
  const QString installed = InstalledTranslationsFolder();
  if (!installed.isEmpty() &&
      translator.load(locale, QStringLiteral("varneth"), QStringLiteral("_"), installed))
    return true;
  return translator.load(locale, QStringLiteral("varneth"), QStringLiteral("_"),
                         QStringLiteral(":/i18n"));
}

bool IsEnglish(const QLocale& locale) {
  return locale.language() == QLocale::English || locale.language() == QLocale::C;
}

// Set by ApplyUiLanguage: from then on the application's translators speak.
bool languageApplied = false;

// English texts, and dates and numbers written as English writes them. Built from the language
// and country rather than taken from the system locale, which formats by LC_TIME and LC_NUMERIC
// and so may write another language (LANGUAGE=en with LANG=de_DE.UTF-8); C stays C.
QLocale English() {
  const QLocale system = QLocale::system();
  if (system.language() == QLocale::C) return system;
  return QLocale(QLocale::English, system.language() == QLocale::English ? system.territory()
                                                                         : QLocale::UnitedStates);
}

}  // namespace

QString UiLanguageCode(UiLanguage language) {
  switch (language) {
    case UiLanguage::kEnglish:
      return QStringLiteral("en");
    case UiLanguage::kPortuguese:
      return QStringLiteral("pt_BR");
    case UiLanguage::kSystem:
      break;
  }
  return {};
}

UiLanguage UiLanguageFromCode(const QString& code) {
  if (code == QLatin1String("en")) return UiLanguage::kEnglish;
  if (code == QLatin1String("pt_BR")) return UiLanguage::kPortuguese;
  return UiLanguage::kSystem;
}

QLocale UiLocale(UiLanguage language) {
  switch (language) {
    case UiLanguage::kEnglish:
      return English();
    case UiLanguage::kPortuguese:
      return QLocale(QLocale::Portuguese, QLocale::Brazil);
    case UiLanguage::kSystem:
      break;
  }
  // The desktop's languages in the user's order: the first one spoken wins, and English, which
  // needs no translation, is spoken. A language spoken in another country (pt_PT) takes the
  // translation of the language (pt_BR) over English. The locale is the translation's own, for
  // the same reason as English's.
  for (const QString& name : QLocale::system().uiLanguages()) {
    const QLocale wanted(name);
    if (IsEnglish(wanted)) return English();
    for (const QLocale& candidate : {wanted, QLocale(wanted.language())}) {
      QTranslator probe;
      if (LoadProgramTranslation(probe, candidate)) return QLocale(probe.language());
    }
  }
  return English();
}

void ApplyUiLanguage(UiLanguage language) {
  // Kept until the program ends: an installed translator must outlive its installation.
  static std::unique_ptr<QTranslator> program, qt;
  for (std::unique_ptr<QTranslator>* installed : {&program, &qt}) {
    if (*installed) QCoreApplication::removeTranslator(installed->get());
    installed->reset();
  }
  const QLocale locale = UiLocale(language);
  QLocale::setDefault(locale);
  languageApplied = true;
  if (IsEnglish(locale)) return;
  program = std::make_unique<QTranslator>();
  if (LoadProgramTranslation(*program, locale)) QCoreApplication::installTranslator(program.get());
  qt = std::make_unique<QTranslator>();
  if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(qt.get());
}

QString TranslateForDesktop(const char* context, const char* source) {
  // Made once and never destroyed: it serves until the program's last message.
  static QTranslator* const translator = [] {
    auto* made = new QTranslator;
    const QLocale locale = UiLocale(UiLanguage::kSystem);
    if (!IsEnglish(locale)) LoadProgramTranslation(*made, locale);
    return made;
  }();
  const QString text = translator->translate(context, source);
  return text.isEmpty() ? QString::fromUtf8(source) : text;
}

namespace {

QString Translated(const char* context, const char* source) {
  return languageApplied && QCoreApplication::instance()
             ? QCoreApplication::translate(context, source)
             : TranslateForDesktop(context, source);
}

}  // namespace

std::string UiText(const char* context, const char* source,
                   std::initializer_list<std::string_view> args) {
  return FillMessage(Translated(context, source), args);
}

std::string UiText(const UiMessage& message) {
  return FillPlaceholders(Translated(message.context, message.source).toStdString(), message.args);
}

std::string FillMessage(const QString& text, std::initializer_list<std::string_view> args) {
  return FillPlaceholders(text.toStdString(), args);
}

}  // namespace varneth
