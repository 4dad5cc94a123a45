// The sound commands in transcripts on the headless sound device and the test clock.
#include <gtest/gtest.h>

#include "platform/headless_sound.h"
#include "platform/wave_file.h"
#include "sound/sound.h"
#include "sound/wave_bytes.h"
#include "support/game_fixture.h"

namespace varneth::testing {
namespace {

using Strings = std::vector<std::string>;

constexpr char kNoFile[] = " <--- arquivo n\xE3o existe";
constexpr char kNoName[] = " <--- n\xE3o definiu nome de arquivo .wav";
constexpr char kOutside[] = " <--- nome fora da pasta do jogo";

Strings* gNotes = nullptr;

// "marca text": notes the text, so a test sees which lines ran and in which order.
void Mark(Interpreter& in) { gNotes->push_back(in.Args[1]); }

class SoundCommandsTest : public GameFixture {
 protected:
  SoundCommandsTest() {
    platform.sound = &sound;
    RegisterSoundCommands(in.Commands());
    gNotes = &notes;
    in.Commands().Register({"marca", {"marca"}, Mark});
    WriteFile("musica.wav", WaveOfMs(500));
    WriteFile("sino.wav", WaveOfMs(600));
    game.RegisterNames[7] = "faixa";
    game.Registers[7] = "musica.wav";
  }

  // Runs the lines as a script and returns the trace lines of its lines, without the header.
  Strings RunLines(const std::string& lines) {
    WriteScript("a", lines);
    Strings all = Run("a");
    return all.size() > 4 ? Strings(all.begin() + 4, all.end()) : Strings{};
  }

  size_t Count(const Strings& requests, const std::string& request) const {
    return static_cast<size_t>(std::count(requests.begin(), requests.end(), request));
  }

  bool WatcherActive() { return in.Subsystem<SoundState>().Soner; }

  HeadlessSoundDevice sound{loop};
  Strings notes;
};

TEST_F(SoundCommandsTest, EachCommandTracesAndAsksTheDevice) {
  struct Case {
    std::string line;
    std::string trace;  // the trace of the line, after "   0: "
    Strings requests;   // with "@" standing for the game folder
    int64_t clockMs;    // how far the test clock moved
  };
  const Case cases[] = {
      {"playmusic musica.wav", "playmusic musica.wav", {"music open @musica.wav", "music play"}, 0},
      {"play musica.wav", "play musica.wav", {"music open @musica.wav", "music play"}, 0},
      {"playmusic $faixa", "playmusic musica.wav", {"music open @musica.wav", "music play"}, 0},
      // Authors named files on a system that ignored case.
      {"playmusic MUSICA.WAV", "playmusic MUSICA.WAV", {"music open @musica.wav", "music play"}, 0},
      {"playmusic falta.mp3", std::string("playmusic falta.mp3") + kNoFile, {}, 0},
      {"playmusic", std::string("playmusic ") + kNoFile, {}, 0},
      {"playmusic off", "playmusic off", {"music stop"}, 0},
      {"volume= 500", "volume= 500", {"volume 500"}, 0},
      {"volume= abc", "volume= 0", {"volume 0"}, 0},
      {"volume=", "volume= 0", {"volume 0"}, 0},
      {"volume= 2000", "volume= 2000", {"volume 1000"}, 0},
      {"volume= -5", "volume= -5", {"volume 0"}, 0},
      {"looping= on", "looping= ", {}, 0},
      {"playsnd sino.wav", "playsnd sino.wav", {"effect @sino.wav"}, 0},
      {"playsound sino.wav", "playsound sino.wav", {"effect @sino.wav"}, 0},
      {"playsnd SINO.wav", "playsnd SINO.wav", {"effect @sino.wav"}, 0},
      {"playsnd sino.wav,on", "playsnd sino.wav,on", {"effect wait @sino.wav"}, 600},
      {"playsound $faixa,on", "playsound musica.wav,on", {"effect wait @musica.wav"}, 500},
      {"playsnd off", "playsnd off,", {"effect stop"}, 0},
      {"playsnd off,on", "playsnd off,on", {"effect stop"}, 0},
      // Any other mode plays nothing and says nothing.
      {"playsnd sino.wav,sim", "playsnd sino.wav", {}, 0},
      {"playsnd", std::string("playsnd ") + kNoName, {}, 0},
      {"playsnd ,on", std::string("playsnd ") + kNoName, {}, 0},
      // A name that is not in the game folder goes to the device as it was written, unreported;
      // waiting for a sound of unknown length does not wait.
      {"playsnd falta.wav", "playsnd falta.wav", {"effect falta.wav"}, 0},
      {"playsnd falta.wav,on", "playsnd falta.wav,on", {"effect wait falta.wav"}, 0},
      // A name leading out of the game folder is not played.
      {"playsnd /longe/sino.wav", std::string("playsnd /longe/sino.wav") + kOutside, {}, 0},
      {"playsnd ../sino.wav,on", std::string("playsnd ../sino.wav") + kOutside, {}, 0},
      {"playmusic ../musica.wav", std::string("playmusic ../musica.wav") + kOutside, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    sound.TakeRequests();
    const int64_t start = loop.NowMs();
    EXPECT_EQ(RunLines(c.line + "\n"), Strings{"   0: " + c.trace});
    Strings expected;
    for (std::string r : c.requests) {
      if (size_t at = r.find('@'); at != std::string::npos) r.replace(at, 1, dir);
      expected.push_back(r);
    }
    EXPECT_EQ(sound.TakeRequests(), expected);
    EXPECT_EQ(loop.NowMs() - start, c.clockMs);
  }
}

TEST_F(SoundCommandsTest, AMissingTrackLeavesTheCurrentOneLooping) {
  RunLines("looping= on\nplaymusic musica.wav\nplaymusic falta.ogg\n");
  EXPECT_TRUE(WatcherActive());
  EXPECT_EQ(in.Subsystem<SoundState>().MusicFile, dir + "musica.wav");
  sound.TakeRequests();
  loop.Run(1200);
  EXPECT_EQ(sound.TakeRequests(), (Strings{"music play", "music play"}));
}

TEST_F(SoundCommandsTest, TheWatcherPlaysTheTrackAgainEachTimeItEnds) {
  RunLines("looping= on\nplaymusic musica.wav\n");
  EXPECT_TRUE(WatcherActive());
  EXPECT_EQ(sound.TakeRequests(), (Strings{"music open " + dir + "musica.wav", "music play"}));
  loop.Run(490);
  EXPECT_TRUE(sound.TakeRequests().empty()) << "the track has not ended yet";
  loop.Run(20);
  EXPECT_EQ(sound.TakeRequests(), Strings{"music play"});
  // The end of the track itself starts it again: no time passes in between.
  EXPECT_EQ(sound.MusicPositionMs(), 10);
  loop.Run(1000);
  EXPECT_EQ(Count(sound.TakeRequests(), "music play"), 2u);
}

TEST_F(SoundCommandsTest, LoopingIsSwitchedOnOnlyByTheNextPlaymusic) {
  RunLines("playmusic musica.wav\nlooping= on\n");
  EXPECT_FALSE(WatcherActive());
  sound.TakeRequests();
  loop.Run(1200);
  EXPECT_TRUE(sound.TakeRequests().empty());
  RunLines("playmusic musica.wav\n");
  EXPECT_TRUE(WatcherActive());
  sound.TakeRequests();
  loop.Run(1200);
  EXPECT_EQ(Count(sound.TakeRequests(), "music play"), 2u);
}

TEST_F(SoundCommandsTest, TheFlagIsTestedAtEveryEnd) {
  RunLines("looping= on\nplaymusic musica.wav\nlooping= off\n");
  EXPECT_TRUE(WatcherActive());
  sound.TakeRequests();
  loop.Run(1200);
  EXPECT_TRUE(sound.TakeRequests().empty());
}

TEST_F(SoundCommandsTest, StoppingOrPlayingWithoutLoopingDisablesTheWatcher) {
  for (const char* line : {"playmusic off\n", "looping= nao\nplaymusic musica.wav\n"}) {
    SCOPED_TRACE(line);
    RunLines("looping= on\nplaymusic musica.wav\n");
    ASSERT_TRUE(WatcherActive());
    RunLines(line);
    EXPECT_FALSE(WatcherActive());
  }
}

TEST_F(SoundCommandsTest, ATrackOfUnknownLengthIsNeverTakenForEnded) {
  WriteFile("musica.mp3", "ID3 not really a tune");
  RunLines("looping= on\nplaymusic musica.mp3\n");
  sound.TakeRequests();
  loop.Run(500);
  EXPECT_TRUE(sound.TakeRequests().empty());
  // A length learnt later counts: the track, 500 ms in, is past its end at the next pump.
  sound.SetMusicLengthMs(100);
  loop.Run(50);
  EXPECT_EQ(sound.TakeRequests(), Strings{"music play"});
}

TEST_F(SoundCommandsTest, WaitingForASoundHoldsEventsBackAndLetsThemInAtItsEnd) {
  loop.PostAt(100, [this] { notes.push_back("clique"); });
  RunLines("marca antes\nplaysnd sino.wav,on\nmarca depois\n");
  EXPECT_EQ(notes, (Strings{"antes", "clique", "depois"}));
  EXPECT_EQ(loop.NowMs(), 600);
}

TEST_F(SoundCommandsTest, WithoutADeviceTheCommandsTraceAlikeAndNothingWaits) {
  platform.sound = nullptr;
  EXPECT_EQ(RunLines("looping= on\nplaymusic musica.wav\nvolume= 300\nplaysnd sino.wav,on\n"
                     "playsnd off\nplaymusic falta.mid\nplaymusic off\n"),
            (Strings{"   0: looping= ", "   1: playmusic musica.wav", "   2: volume= 300",
                     "   3: playsnd sino.wav,on", "   4: playsnd off,",
                     std::string("   5: playmusic falta.mid") + kNoFile, "   6: playmusic off"}));
  EXPECT_EQ(loop.NowMs(), 0);
  RunLines("playmusic musica.wav\n");
  loop.Run(1000);  // the track's end finds nothing to play
  PlayWave(in, "sino.wav", true);
  EXPECT_TRUE(sound.requests.empty());
}

TEST_F(SoundCommandsTest, ClickSoundsComeFromTheGameFolderWithoutTrace) {
  WriteFile("clk3.wav", WaveOfMs(25));
  PlayWave(in, "clk3.wav", false);
  PlayWave(in, "clk0b.wav", false);  // not in the game: the device gets the name as it is
  PlayWave(in, "clk3.wav", true);
  PlayWave(in, "", false);
  EXPECT_EQ(sound.TakeRequests(), (Strings{"effect " + dir + "clk3.wav", "effect clk0b.wav",
                                           "effect wait " + dir + "clk3.wav"}));
  EXPECT_EQ(loop.NowMs(), 25);
  EXPECT_TRUE(TakeTrace().empty());
}

TEST(WaveLength, ReadsTheLengthFromTheHeader) {
  std::string list = "LIST";
  AppendLe(list, 3, 4);
  list += "abc";
  list += '\0';  // the pad byte of an odd-sized chunk
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<int64_t> ms;
  };
  const Case cases[] = {
      {"one byte a millisecond", WaveBytes(1000, 1, 8, 500), 500},
      {"CD quality", WaveBytes(44100, 2, 16, 44100 * 4 * 3 / 2), 1500},
      {"rounded up", WaveBytes(3, 1, 8, 1), 334},
      {"an odd chunk before the data", WaveBytes(1000, 1, 8, 250, list), 250},
      {"data cut short", WaveBytes(1000, 1, 8, 200, "", 900), 200},
      {"no samples", WaveBytes(1000, 1, 8, 0), 0},
      {"byte rate 0", WaveBytes(0, 1, 8, 10), std::nullopt},
      {"not RIFF", "OggS" + WaveBytes(1000, 1, 8, 10).substr(4), std::nullopt},
      {"no data chunk", WaveBytes(1000, 1, 8, 0).substr(0, 36), std::nullopt},
      {"too short", "RIFF", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WaveLengthMs(c.bytes), c.ms);
  }
  // Data before the format says nothing of the rate.
  std::string data = "RIFF";
  AppendLe(data, 0, 4);
  data += "WAVEdata";
  AppendLe(data, 4, 4);
  data += "abcd";
  EXPECT_EQ(WaveLengthMs(data), std::nullopt);
}

class WaveFileLength : public GameFixture {};

TEST_F(WaveFileLength, ReadsBeyondTheStartOfALargeFileAndNothingOfAMissingOne) {
  WriteFile("longo.wav", WaveOfMs(100000));
  EXPECT_EQ(WaveFileLengthMs(dir + "longo.wav"), 100000);
  EXPECT_EQ(WaveFileLengthMs(dir + "falta.wav"), std::nullopt);
  EXPECT_EQ(WaveFileLengthMs(dir), std::nullopt);
}

// Recorded sounds as games ship them, 8-bit mono at 22050 samples a second: a bell, and a click
// short enough not to hold up typing (551 samples, rounded up).
TEST(RecordedSounds, AreWaveFilesOfTheirIntendedLengths) {
  const std::string sounds = VARNETH_SOUND_FIXTURES "/";
  EXPECT_EQ(WaveFileLengthMs(sounds + "sino.wav"), 600);
  EXPECT_EQ(WaveFileLengthMs(sounds + "clk3.wav"), 25);
}

}  // namespace
}  // namespace varneth::testing
