// Reading aloud: the words a shown text is read as, the queue between a small game and a fake
// speaker (in order, never while the script runs, a new run cutting the last one's texts), the
// switch kept per user, and the real speech engine in a smoke check that tolerates no voice.
#include "player/widgets/read_aloud.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "player/widgets/player.h"
#include "player_fixture.h"
#include "present/text/shown_text.h"

namespace varneth {
namespace {

TEST(SpokenTextTest, ReadsTheWordsWithoutMarkupLinksOrTags) {
  struct Case {
    const char* shown;
    const char* spoken;
  } cases[] = {
      {"Uma @porta velha|porta|~range.", "Uma porta velha range."},
      {"linha um\xA7linha dois", "linha um linha dois"},
      {"um<br>dois&nbsp;tr\xEAs", "um dois tr\xEAs"},
      {"  muitos \r\n  brancos  ", "muitos brancos"},
      {"v\xEDrgula^ aqui", "v\xEDrgula, aqui"},
      {"@s\xF3 o alvo", "@s\xF3 o alvo"},  // no bars: no link
      {"@link sem fim|alvo", "link sem fim"},
      {"a < b", "a < b"},  // no closing bracket: no tag
      {"<b></b>\xA7~", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(SpokenText(c.shown), c.spoken);
  }
  EXPECT_EQ(SpokenText(std::string(100'000, 'a')).size(), kMaxSpokenChars);
}

// Says nothing; keeps what it was asked, and ends a text when the test says so.
class FakeSpeaker : public Speaker {
 public:
  void Say(const QString& text) override { said.push_back(text.toStdString()); }
  void Stop() override {
    ++stops;
    Finished();
  }
  void End() { Finished(); }
  std::vector<std::string> said;
  int stops = 0;
};

class ReadAloudTest : public testing::PlayerTest {
 protected:
  ReadAloudTest() {
    for (const auto& entry : std::filesystem::directory_iterator(VARNETH_READ_ALOUD_FIXTURE))
      std::filesystem::copy_file(entry.path(), dir_ + entry.path().filename().string());
    player_.Start(dir_, "leitura");
    auto speaker = std::make_unique<FakeSpeaker>();
    fake_ = speaker.get();
    reading_ = std::make_unique<ReadAloud>(player_.Interp(), prefs_, std::move(speaker));
  }

  // The user's preferences of this test alone.
  QTemporaryDir config_;
  PlayerPreferences prefs_{std::make_unique<QSettings>(
      config_.filePath(QStringLiteral("varneth.conf")), QSettings::IniFormat)};
  FakeSpeaker* fake_;
  std::unique_ptr<ReadAloud> reading_;
};

TEST_F(ReadAloudTest, SpeaksEachTextInOrderOnlyAfterTheScriptAndANewRunCutsTheRest) {
  reading_->SetOn(true);
  ASSERT_TRUE(player_.LoadGameAndRun("start"));
  // The script only queued its texts; the speaker is asked once the toolkit's events run.
  EXPECT_TRUE(fake_->said.empty());
  EXPECT_EQ(reading_->Queued(), 2u);
  QApplication::processEvents();
  EXPECT_EQ(fake_->said, (std::vector<std::string>{"Uma porta velha range."}));
  fake_->End();
  QApplication::processEvents();
  EXPECT_EQ(fake_->said.back(), "Um bloco de texto");
  EXPECT_EQ(reading_->Queued(), 0u);

  // The next location's text stops the one being said.
  player_.Interp().RunScript("outro", -1);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(fake_->stops, 1);
  EXPECT_EQ(fake_->said.back(), "Outro lugar.");
}

TEST_F(ReadAloudTest, OffByDefaultAndTheSwitchIsKeptPerUser) {
  EXPECT_FALSE(reading_->On());
  ASSERT_TRUE(player_.LoadGameAndRun("start"));
  QApplication::processEvents();
  EXPECT_TRUE(fake_->said.empty());

  reading_->SetOn(true);
  EXPECT_TRUE(prefs_.User(QStringLiteral("readAloud")).toBool());
  // The next start of the player reads again without being asked.
  ReadAloud again(player_.Interp(), prefs_, std::make_unique<FakeSpeaker>());
  EXPECT_TRUE(again.On());
  reading_->SetOn(false);
  EXPECT_FALSE(prefs_.User(QStringLiteral("readAloud")).toBool());
}

TEST_F(ReadAloudTest, WithoutASpeechEngineTheSwitchStaysOffAndDisabled) {
  prefs_.SetUser(QStringLiteral("readAloud"), true);
  ReadAloud mute(player_.Interp(), prefs_, nullptr);
  EXPECT_FALSE(mute.On());
  mute.SetOn(true);
  EXPECT_FALSE(mute.On());
  PlayerMenu menu;
  mute.AddMenuEntry(menu);
  ASSERT_EQ(menu.Menu().actions().size(), 1);
  EXPECT_FALSE(menu.Menu().actions().front()->isEnabled());
}

TEST_F(ReadAloudTest, ThePlayersMenuHasTheSwitch) {
  bool found = false;
  for (QAction* action : player_.Menu().Menu().actions())
    if (action->text().startsWith(QStringLiteral("&Read aloud"))) {
      found = true;
      EXPECT_TRUE(action->isCheckable());
      EXPECT_FALSE(action->isChecked());
    }
  EXPECT_TRUE(found);
}

// The real engine, where the machine has one: saying a text returns at once, and a machine
// without a voice or a sound device reports the text as over instead of hanging.
TEST(SystemSpeakerTest, SaysATextWithoutWaitingForIt) {
  std::unique_ptr<Speaker> speaker = MakeSystemSpeaker();
  if (!speaker) GTEST_SKIP() << "built without Qt TextToSpeech";
  bool over = false;
  speaker->finished = [&] { over = true; };
  QElapsedTimer clock;
  clock.start();
  speaker->Say(QStringLiteral("teste"));
  const qint64 sayMs = clock.elapsed();
  while (!over && clock.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  speaker->Stop();
  EXPECT_LT(sayMs, 2000);
}

}  // namespace
}  // namespace varneth
