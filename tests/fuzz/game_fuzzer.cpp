// libFuzzer target: a whole game from one input, loaded and run as `varneth-tool run` does
// (settings, state files, layout, display model, "start", the event loop, shutdown), then one
// typed command looked up in the command dictionary. The layout code runs; the Qt widgets do not.
//
// The input is cut into sections at every "\n%%\n" (a line holding only "%%"), in this order:
//   0 the settings file             jogo.ini
//   1 the registers                 jogo.rgs
//   2 the register names            jogo.nrg
//   3 the object ids                jogo.obz
//   4 the object records            jogo.obx
//   5 an object definition          ID.obj for each of the first object ids of section 3 that is
//                                   a plain file name
//   6 the script "start"            start.scp, and start.scx in its scrambled form (line 91 "x")
//   7 the command dictionary        NAME.scp and NAME.scx, NAME from settings line 17 when it is
//                                   a plain file name
//   8 the command typed after the run (its first line), followed by Enter
// A section that the input does not reach is not written, so missing files are tried too. The
// folder also holds a small picture "p.bmp" and a short sound "clk3.wav" for the commands to use
// (the input line clicks with that sound).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interpreter.h"
#include "engine/script_files.h"
#include "engine/settings_lines.h"
#include "fuzz_game.h"
#include "graphics/picture_codecs.h"
#include "platform/files.h"
#include "platform/headless_event_loop.h"
#include "platform/headless_sound.h"
#include "platform/headless_system.h"
#include "present/input/input.h"
#include "present/screen/display.h"
#include "shell/game_loader.h"
#include "shell/settings.h"
#include "wiring/wiring.h"

namespace {

using namespace varneth;

constexpr std::string_view kSeparator = "\n%%\n";
constexpr char kGameName[] = "jogo";
// Enough lines for every command family to run, few enough to keep an input well under a
// millisecond of work per line.
constexpr int64_t kLineLimit = 20000;
constexpr int64_t kLoopMs = 10'000;
constexpr size_t kMaxObjectFiles = 8;

std::vector<std::string_view> Sections(std::string_view input) {
  std::vector<std::string_view> sections;
  for (;;) {
    size_t at = input.find(kSeparator);
    sections.push_back(input.substr(0, at));
    if (at == std::string_view::npos) return sections;
    input.remove_prefix(at + kSeparator.size());
  }
}

// A name that, with an extension added, is a file directly inside the game folder.
bool PlainFileName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\0') return false;
  return true;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A mono 8-bit WAVE file of 8000 bytes a second holding `samples` bytes of silence.
std::string SilentWave(uint32_t samples) {
  auto le32 = [](uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  std::string format = le32(16) + std::string("\x01\x00\x01\x00", 4) + le32(8000) + le32(8000) +
                       std::string("\x01\x00\x08\x00", 4);
  std::string body = "WAVEfmt " + format + "data" + le32(samples) + std::string(samples, '\x80');
  return "RIFF" + le32(static_cast<uint32_t>(body.size())) + body;
}

// Empties the game folder and writes the fixed files and the input's sections into it.
void WriteGame(const std::string& dir, const std::vector<std::string_view>& sections) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
  WriteFile(dir + "p.bmp", WriteBmp(Bitmap(4, 3, 0xFFFF00FF)));
  WriteFile(dir + "clk3.wav", SilentWave(80));

  const std::string game = dir + kGameName;
  const char* stateFiles[] = {".ini", ".rgs", ".nrg", ".obz", ".obx"};
  for (size_t i = 0; i < std::size(stateFiles) && i < sections.size(); ++i)
    WriteFile(game + stateFiles[i], sections[i]);
  if (sections.size() > 5) {
    size_t written = 0;
    for (const std::string& id : SplitLines(sections[3])) {
      if (written == kMaxObjectFiles) break;
      if (!PlainFileName(id)) continue;
      WriteFile(dir + id + ".obj", sections[5]);
      ++written;
    }
  }
  auto writeScript = [&](const std::string& name, std::string_view text) {
    WriteFile(dir + name + ".scp", text);
    WriteFile(dir + name + ".scx", ScrambleLines(SplitLines(text)));
  };
  if (sections.size() > 6) writeScript("start", sections[6]);
  if (sections.size() > 7) {
    std::vector<std::string> settings = SplitLines(sections[0]);
    if (settings.size() > SettingsLine::kCommandDictionary &&
        PlainFileName(settings[SettingsLine::kCommandDictionary]))
      writeScript(settings[SettingsLine::kCommandDictionary], sections[7]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = MakeFuzzFolder("varneth-game-fuzz");
  const std::vector<std::string_view> sections =
      Sections(std::string_view(reinterpret_cast<const char*>(data), size));
  WriteGame(dir, sections);

  HeadlessEventLoop loop;
  NoShell shell;
  SilentDialogs dialogs;
  HeadlessSoundDevice sound(loop);
  HeadlessSystemServices system(&loop);  // a fixed clock, so that every finding replays
  WiredGame wired({loop, shell, dialogs, &sound, &system});
  GameState& game = wired.state;
  Interpreter& in = wired.interpreter;
  in.SetTraceSink([](std::string_view) {});
  KeepOffline(in);  // before the load, which may fetch the service's file list
  try {
    LoadGameHeadless(wired, dir, kGameName);
  } catch (const LoadError&) {
    // The tool reports the game as not loadable and stops.
    return 0;
  }
  // Scripts that loop forever are legal; the budget ends them.
  in.SetLineLimit(kLineLimit);
  in.RunScript("start", -1);
  if (!loop.QuitRequested()) loop.Run(kLoopMs);

  if (sections.size() > 8 && !loop.QuitRequested()) {
    in.SetLineLimit(kLineLimit);
    std::vector<std::string> typed = SplitLines(sections[8]);
    DisplayOf(in).layout.inputText = typed.empty() ? std::string() : typed[0];
    InputLineKeyPressed(in);
    InputLineKeyReleased(in, kKeyEnter);
    if (!loop.QuitRequested()) loop.Run(kLoopMs);
  }
  ShutdownGame(game, GeometryFromSettings(game));
  return 0;
}
