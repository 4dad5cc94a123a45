// The Qt sound device, with or without an audio output: it returns, keeps time, runs commands.
#include "platform/qt/qt_sound.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <filesystem>
#include <fstream>

#include "engine/interpreter.h"
#include "platform/qt/qt_event_loop.h"
#include "sound/sound.h"
#include "sound/wave_bytes.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

// A game in the test's folder on the Qt loop and sound device, with the sound commands only.
struct SoundGame {
  SoundGame(QtEventLoop& loop, QtSoundDevice& device, const std::string& dir)
      : platform{loop, shell, dialogs, &device}, in(game, platform) {
    game.ProgramDir = game.GameDir = game.PictureDir = dir;
    game.Settings.assign(110, std::string());
    game.Settings[SettingsLine::kRegisterCount] = "250";
    RegisterSoundCommands(in.Commands());
  }
  // Members are built in declaration order, so game, shell and dialogs exist before platform takes
  // references to them, and platform exists before the interpreter uses it.
  GameState game;
  RecordingShell shell;
  RecordingDialogs dialogs;
  Platform platform;
  Interpreter in;
};

class QtSoundTest : public ::testing::Test {
 protected:
  QtSoundTest() {
    // mkdtemp replaces the XXXXXX in place inside pattern to make a new folder; the trailing slash
    // added below lets file names be appended directly.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "varneth-sound-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    dir += "/";
    Write("curto.wav", WaveOfMs(300));
    // 16000 bytes at 8000 bytes a second give a two-second track.
    Write("musica.wav", WaveBytes(8000, 1, 8, 8000 * 2));
    // The RIFF and WAVE tags are present, but no valid chunk follows them.
    Write("estragado.wav", "RIFF....WAVEjunk");
  }
  ~QtSoundTest() override {
    // The error_code form of remove_all keeps the destructor from throwing.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + name, std::ios::binary) << bytes;
  }
  // Milliseconds that `body` took.
  template <typename Body>
  int64_t Timed(Body body) {
    QElapsedTimer clock;
    clock.start();
    body();
    return clock.elapsed();
  }

  std::string dir;
  QtEventLoop loop;
  QtSoundDevice device;
};

TEST_F(QtSoundTest, EveryRequestReturnsWhateverTheFiles) {
  const int64_t ms = Timed([&] {
    // A valid track, a missing file, a damaged file and an empty name each pass through every
    // call; the whole loop must finish within 3000 ms.
    for (const std::string name : {"musica.wav", "falta.ogg", "estragado.wav", ""}) {
      device.OpenMusic(dir + name);
      device.SetMusicVolume(500);
      device.PlayMusic();
      device.PlayEffect(dir + name);
      loop.ProcessEvents();
      (void)device.MusicPositionMs();
      (void)device.MusicLengthMs();
      device.StopEffect();
      device.StopMusic();
    }
    // Volumes below and above the accepted range must also return.
    device.SetMusicVolume(-3);
    device.SetMusicVolume(5000);
  });
  EXPECT_LT(ms, 3000);
  if (!QtSoundDevice::HasAudioOutput()) {
    // Nothing plays, so nothing has a position or a length.
    EXPECT_EQ(device.MusicPositionMs(), 0);
    EXPECT_EQ(device.MusicLengthMs(), 0);
  }
}

TEST_F(QtSoundTest, PlayAndWaitTakesTheEffectsLengthAndNoMore) {
  const int64_t ms = Timed([&] { device.PlayEffectAndWait(dir + "curto.wav"); });
  EXPECT_GE(ms, 300);
  // The wait may last the effect's 300 ms plus at most 1700 ms more.
  EXPECT_LT(ms, 300 + 1000 + 700) << "the wait outlasted the effect and its grace";
}

TEST_F(QtSoundTest, PlayAndWaitOfAnUnreadableEffectReturnsAtOnce) {
  for (const char* name : {"falta.wav", "estragado.wav", ""}) {
    SCOPED_TRACE(name);
    EXPECT_LT(Timed([&] { device.PlayEffectAndWait(dir + name); }), 200);
  }
}

TEST_F(QtSoundTest, TheSoundCommandsRunOnTheQtLoop) {
  SoundGame g(loop, device, dir);
  Interpreter& in = g.in;
  std::vector<std::string> trace;
  in.SetTraceSink([&](std::string_view line) { trace.emplace_back(line); });
  // The script turns looping on, sets the volume, starts the music, plays curto.wav once waited
  // and once not, then stops the effects.
  Write("a.scp",
        "looping= on\r\nvolume= 250\r\nplaymusic musica.wav\r\nplaysnd curto.wav,on\r\n"
        "playsnd curto.wav\r\nplaysnd off\r\n");
  const int64_t ms = Timed([&] {
    in.RunScript("a", -1);
    loop.Run(100);  // the music plays meanwhile
    in.RunScript("a", -1);
  });
  // Each run waits 300 ms for the waited effect, and the loop runs 100 ms in between, so at least
  // 700 ms pass.
  EXPECT_GE(ms, 2 * 300 + 100);
  EXPECT_LT(ms, 8000);
  EXPECT_TRUE(g.dialogs.errors.empty());
  // With looping on when playmusic ran, the looping watcher is still active after both runs.
  EXPECT_TRUE(in.Subsystem<SoundState>().Soner);
  ASSERT_GE(trace.size(), 10u);
  EXPECT_EQ(trace[7], "   3: playsnd curto.wav,on");
}

// Counts the timer events that reach any object of the application.
class TimerEventCounter : public QObject {
 public:
  TimerEventCounter() { QCoreApplication::instance()->installEventFilter(this); }
  ~TimerEventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
  // Returning false lets every event go on to its target; the filter only counts.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Timer) ++count;
    return false;
  }
  int count = 0;
};

TEST_F(QtSoundTest, AnIdleGameWithLoopingMusicIsNotWokenByATimer) {
  SoundGame g(loop, device, dir);
  Interpreter& in = g.in;
  // 240000 bytes at 8000 bytes a second give 30 s, far longer than the 2 s wait, so the track
  // never ends during it.
  Write("longa.wav", WaveBytes(8000, 1, 8, 8000 * 30));
  Write("a.scp", "looping= on\r\nplaymusic longa.wav\r\n");
  in.RunScript("a", -1);
  ASSERT_TRUE(in.Subsystem<SoundState>().Soner);
  // Pending events are handled before counting starts, so timers from starting the music are not
  // counted.
  loop.ProcessEvents();
  TimerEventCounter timers;
  loop.Run(2000);
  // The end of the wait is one timer event; a timer firing every 500 ms would add four more.
  EXPECT_LE(timers.count, 3);
}

}  // namespace
}  // namespace varneth::testing
