// The player's own texts in the desktop's language, offscreen: the launcher, the menu, the slot
// list and an error. The suite runs twice, with LANG=C.UTF-8 (English) and with LANGUAGE=pt_BR
// (Brazilian Portuguese); VARNETH_EXPECT_LANGUAGE names the language that run must speak.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <set>

#include "platform/files.h"
#include "platform/qt/readable_colors.h"
#include "platform/qt/ui_language.h"
#include "player/widgets/language_menu.h"
#include "player/widgets/launcher.h"
#include "player/widgets/save_slots.h"
#include "player_fixture.h"

namespace varneth {
namespace {

bool Portuguese() { return qEnvironmentVariable("VARNETH_EXPECT_LANGUAGE") == "pt_BR"; }

// The text of each language, English first.
QString Say(const char* english, const char* portuguese) {
  return QString::fromUtf8(Portuguese() ? portuguese : english);
}

// The entries of a menu, its submenus' titles included, in order.
QStringList Entries(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions())
    if (!action->isSeparator()) texts << action->text();
  return texts;
}

class LanguageTest : public testing::PlayerTest {
 protected:
  LanguageTest() {
    ApplyUiLanguage(UiLanguage::kSystem);
    QApplication::processEvents();  // the menu made before gets the language change
    SetDataFolder(data_.path().toStdString() + "/varneth");
    for (const auto& entry : std::filesystem::directory_iterator(VARNETH_SAVES_FIXTURE))
      std::filesystem::copy_file(entry.path(), dir_ + entry.path().filename().string());
    StartGame("jogo");
  }
  ~LanguageTest() override { ApplyUiLanguage(UiLanguage::kSystem); }

  QTemporaryDir data_;
};

TEST_F(LanguageTest, TheDesktopsLanguageIsSpoken) {
  EXPECT_EQ(UiLocale(UiLanguage::kSystem).language(),
            Portuguese() ? QLocale::Portuguese : QLocale::system().language());
  EXPECT_EQ(QLocale().language(), UiLocale(UiLanguage::kSystem).language());
}

TEST_F(LanguageTest, TheLauncherSpeaksIt) {
  QTemporaryDir games;
  Launcher launcher(games.path().toStdString());
  EXPECT_EQ(launcher.PlayButton()->text(), Say("&Play", "&Jogar"));
  EXPECT_EQ(launcher.AddButton()->text(), Say("&Add game\u2026", "&Adicionar jogo\u2026"));
  EXPECT_EQ(launcher.Games()->accessibleName(), Say("Games", "Jogos"));
  EXPECT_FALSE(launcher.Games()->accessibleDescription().isEmpty());
  const QLabel* label = launcher.findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->text().startsWith(Say("No games yet in ", "Ainda n\u00e3o h\u00e1 jogos em ")))
      << label->text().toStdString();
}

TEST_F(LanguageTest, TheMenuSpeaksItWithOneMnemonicAnEntry) {
  const QStringList entries = Entries(player_.Menu().Menu());
  for (const QString& expected :
       {Say("&Full screen", "&Tela cheia"), Say("S&mooth scaling", "Escala &suave"),
        Say("&Save\u2026", "Sal&var\u2026"), Say("&Load\u2026", "&Carregar\u2026"),
        Say("&Undo", "&Desfazer"), Say("&Trace", "&Rastro"), Say("Lan&guage", "&Idioma")})
    EXPECT_TRUE(entries.contains(expected)) << expected.toStdString();
  // Each entry answers its own letter: the menu works from the keyboard alone.
  std::set<QChar> letters;
  for (const QString& entry : entries) {
    const qsizetype at = entry.indexOf(QLatin1Char('&'));
    ASSERT_GE(at, 0) << entry.toStdString() << " has no mnemonic";
    EXPECT_TRUE(letters.insert(entry.at(at + 1).toLower()).second)
        << entry.toStdString() << " repeats a mnemonic";
  }
  EXPECT_FALSE(player_.Menu().Menu().accessibleName().isEmpty());
}

TEST_F(LanguageTest, AChoiceInTheMenuChangesTheMenuAtOnceAndIsKept) {
  QMenu* languages = player_.Menu().Menu().findChild<QMenu*>(QStringLiteral("LanguageMenu"));
  ASSERT_NE(languages, nullptr);
  auto choose = [&](const char* name) {
    QAction* action = languages->findChild<QAction*>(QString::fromLatin1(name));
    if (!action)
      for (QAction* a : languages->actions())
        if (a->objectName() == QLatin1String(name)) action = a;
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
    QApplication::processEvents();
  };
  choose("Language_pt_BR");
  EXPECT_TRUE(Entries(player_.Menu().Menu()).contains(QStringLiteral("&Desfazer")));
  EXPECT_EQ(player_.Preferences().User(kLanguagePreference).toString(), "pt_BR");
  choose("Language_en");
  EXPECT_TRUE(Entries(player_.Menu().Menu()).contains(QStringLiteral("&Undo")));
  EXPECT_EQ(QLocale().language() == QLocale::Portuguese, false);
  choose("Language_system");
  EXPECT_EQ(player_.Preferences().User(kLanguagePreference).toString(), "");
  EXPECT_TRUE(Entries(player_.Menu().Menu()).contains(Say("&Undo", "&Desfazer")));
}

TEST_F(LanguageTest, TheSlotListAndItsErrorsSpeakIt) {
  SaveSlots* saves = SaveSlots::Of(player_);
  ASSERT_NE(saves, nullptr);
  // An empty slot has nothing to load: the error says so in the language.
  EXPECT_FALSE(saves->LoadFromSlot(5));
  EXPECT_EQ(dialogs_.errors,
            std::vector<std::string>{Say("Could not load the saved game 5",
                                         "N\u00e3o foi poss\u00edvel carregar o jogo salvo 5")
                                         .toStdString()});
  ASSERT_TRUE(saves->SaveToSlot(2));
  QString title, first, second;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("SlotList"));
    first = list->item(0)->text();
    second = list->item(1)->text();
    static_cast<QDialog*>(dialog)->reject();
  });
  EXPECT_EQ(saves->chooseSlot(false), 0);
  EXPECT_EQ(title, Say("Load", "Carregar"));
  EXPECT_EQ(first, Say("1. empty", "1. vazio"));
  // The date as the language writes it: day first in Brazil.
  if (Portuguese()) {
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^2\\. \\d\\d/\\d\\d/\\d{4} ")).match(second).hasMatch())
        << second.toStdString();
  }
}

// A game that can no longer load (its registers file is gone) says why in the player's box, in
// the language; the file name stays as it is.
TEST_F(LanguageTest, ALoadErrorInTheBoxSpeaksIt) {
  std::filesystem::remove(dir_ + "jogo.rgs");
  dialogs_.errors.clear();
  EXPECT_FALSE(player_.LoadGameAndRun("start"));
  const std::string path = dir_ + "jogo.rgs";
  EXPECT_EQ(dialogs_.errors,
            std::vector<std::string>{
                (Say("cannot read the game's saved state file ",
                     "n\u00e3o foi poss\u00edvel ler o arquivo de estado salvo do jogo ") +
                 QString::fromStdString(path))
                    .toStdString()});
}

// Every text of the player's own windows reads at 4.5:1 against its background, the
// selection's too, in the default palette and in a desktop's pale one.
TEST_F(LanguageTest, ThePlayersOwnTextsReachFourAndAHalfToOne) {
  QPalette pale = QApplication::palette();
  pale.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
  pale.setColor(QPalette::WindowText, QColor(0x99, 0x99, 0x99));
  pale.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
  for (const QPalette& given : {QApplication::palette(), pale}) {
    const QPalette shown = ReadablePalette(given);
    struct Pair {
      QPalette::ColorRole text, background;
    };
    for (const Pair& p :
         {Pair{QPalette::WindowText, QPalette::Window}, Pair{QPalette::Text, QPalette::Base},
          Pair{QPalette::ButtonText, QPalette::Button},
          Pair{QPalette::PlaceholderText, QPalette::Base},
          Pair{QPalette::HighlightedText, QPalette::Highlight}})
      EXPECT_GE(ContrastRatio(shown.color(p.text), shown.color(p.background)), 4.5)
          << p.text << " on " << p.background;
  }
  // Readable colours stay as the desktop gave them.
  EXPECT_EQ(ReadablePalette(pale).color(QPalette::Text), pale.color(QPalette::Text));
  QTemporaryDir games;
  Launcher launcher(games.path().toStdString());
  EXPECT_GE(ContrastRatio(launcher.Games()->palette().color(QPalette::HighlightedText),
                          launcher.Games()->palette().color(QPalette::Highlight)),
            4.5);
  EXPECT_GE(ContrastRatio(player_.Menu().Menu().palette().color(QPalette::HighlightedText),
                          player_.Menu().Menu().palette().color(QPalette::Highlight)),
            4.5);
}

}  // namespace
}  // namespace varneth
