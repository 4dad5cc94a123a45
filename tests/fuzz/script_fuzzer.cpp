// libFuzzer target: arbitrary bytes run as the script "start" of a game on the headless platform,
// with every command family of the player (the widgets aside).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/interpreter.h"
#include "fuzz_game.h"
#include "graphics/picture_codecs.h"
#include "platform/headless_event_loop.h"
#include "platform/headless_system.h"
#include "wiring/wiring.h"

namespace {

using namespace varneth;

const std::string& GameFolder() {
  static const std::string folder = [] {
    std::string dir = MakeFuzzFolder("varneth-fuzz");
    // A second script and a register file give jumps between scripts something to find.
    std::ofstream(dir + "outro.scp", std::ios::binary) << ":a\r\nreg= 1,x\r\nreturn\r\n";
    std::ofstream(dir + "dados.rgs", std::ios::binary) << "1\r\n2\r\n3\r\n";
    // A small picture for the picture commands to draw.
    std::ofstream(dir + "p.bmp", std::ios::binary) << WriteBmp(Bitmap(4, 3, 0xFFFF00FF));
    return dir;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = GameFolder();
  {
    std::ofstream out(dir + "start.scp", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  HeadlessEventLoop loop;
  NoShell shell;
  SilentDialogs dialogs;
  HeadlessSystemServices system(&loop);  // a fixed clock, so that every finding replays
  WiredGame wired({loop, shell, dialogs, nullptr, &system});
  GameState& game = wired.state;
  Interpreter& in = wired.interpreter;
  KeepOffline(in);
  game.GameDir = game.ProgramDir = dir;
  game.GameName = "fuzz";
  game.Settings.assign(110, std::string());
  in.SetTraceSink([](std::string_view) {});
  // Scripts that loop forever are legal; the budget ends them.
  in.SetLineLimit(20000);
  in.RunScript("start", -1);
  loop.Run(10'000);
  return 0;
}
