// libFuzzer target: arbitrary replies of the online service, read by the client through a
// scripted transport (no network). The input is cut at every "\n%%\n" into the bodies of the
// replies, answered in the order the requests come; a section "!" is a failed request, and
// requests past the last section fail too. The requests, in order:
//   the file list at start-up, then for each listed name the file's date (when a local copy
//   exists) and its contents;
//   one run each of: joining the group, the group list, the player list, two register reads,
//   an object, the date cut by "decdata", the time, "getdata", two "gettxt", the note count and
//   a note, a register write, leaving;
//   two chat polls (players, then messages, each), one chat message sent;
//   the leave request at exit.
// Besides not crashing, a file the client asks for must have a plain name.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interpreter.h"
#include "engine/settings_lines.h"
#include "fuzz_game.h"
#include "online/chat_window.h"
#include "online/client.h"
#include "online/online_commands.h"
#include "online/online_state.h"
#include "online/remote_files.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"
#include "platform/headless_event_loop.h"
#include "platform/headless_system.h"
#include "wiring/wiring.h"

namespace {

using namespace varneth;

constexpr std::string_view kSeparator = "\n%%\n";
constexpr std::string_view kFilePrefix = "http://fuzz.test/html/quendra/fuzz/";

// The one-line scripts that are run in turn, each as its own run, so that a request that fails
// and ends its run does not keep the others from being read.
constexpr const char* kCommands[] = {
    "mp_grupo g,in,Ana,erro",
    "mp_getgrupos 5",
    "mp_getjogadores g,10",
    "mp_getreg 20,5",
    "mp_getreg= 246,4",
    "mp_getobj chave",
    "mp_getdtime 30,decdata",
    "mp_getdtime 40,hora",
    "getdata 1,http://fuzz.test/dados",
    "gettxt 50,http://fuzz.test/linhas",
    "gettxt 245,http://fuzz.test/linhas",
    "qtdnotas 2,mural",
    "loadnota 0,3,mural",
    "mp_putreg 20,2",
    "mp_grupo g,out,Ana,erro",
};

class ScriptedReplies : public online::HttpTransport {
 public:
  explicit ScriptedReplies(std::string_view input) {
    for (;;) {
      const size_t at = input.find(kSeparator);
      replies_.push_back(input.substr(0, at));
      if (at == std::string_view::npos) break;
      input.remove_prefix(at + kSeparator.size());
    }
  }

  online::HttpReply Send(const online::HttpRequest& request) override {
    if (request.url.starts_with(kFilePrefix))
      CheckPlainName(request.url.substr(kFilePrefix.size()));
    online::HttpReply reply;
    if (next_ >= replies_.size() || replies_[next_] == "!") {
      ++next_;
      reply.error = "offline";
      return reply;
    }
    reply.ok = true;
    reply.status = 200;
    reply.body = std::string(replies_[next_++].substr(0, request.maxReplyBytes));
    return reply;
  }

 private:
  // The name is one URI component: a separator or a climb out of the folder would show as an
  // encoded "/" or "\", or as a name made of dots.
  static void CheckPlainName(const std::string& encoded) {
    if (encoded.empty() || encoded.find('/') != std::string::npos ||
        encoded.find("%2F") != std::string::npos || encoded.find("%5C") != std::string::npos ||
        encoded == "." || encoded == ".." || encoded.find("..") != std::string::npos)
      __builtin_trap();
  }

  std::vector<std::string_view> replies_;
  size_t next_ = 0;
};

// The chat's client shares the queue of replies with the main window's.
class Forwarding : public online::HttpTransport {
 public:
  explicit Forwarding(std::shared_ptr<online::HttpTransport> to) : to_(std::move(to)) {}
  online::HttpReply Send(const online::HttpRequest& request) override { return to_->Send(request); }

 private:
  std::shared_ptr<online::HttpTransport> to_;
};

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = MakeFuzzFolder("varneth-reply-fuzz");
  // Whatever a reply makes the client write stays inside the folder.
  static const auto files = std::make_shared<const GameSandbox>(dir, DataFolder());
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
  // A local copy for the date question, and a script that a join may name.
  WriteFile(dir + "sala.scp", "reg= 7,sala\r\nreg= 8,fim\r\n");
  for (size_t i = 0; i < std::size(kCommands); ++i)
    WriteFile(dir + "c" + std::to_string(i) + ".scp", std::string(kCommands[i]) + "\r\n");

  HeadlessEventLoop loop;
  NoShell shell;
  SilentDialogs dialogs;
  HeadlessSystemServices system(&loop);
  WiredGame wired({loop, shell, dialogs, nullptr, &system});
  GameState& game = wired.state;
  Interpreter& in = wired.interpreter;
  in.SetTraceSink([](std::string_view) {});
  auto replies = std::make_shared<ScriptedReplies>(
      std::string_view(reinterpret_cast<const char*>(data), size));
  online::SetServiceRoot(in, "http://fuzz.test/");
  online::SetTransport(in, replies);
  InstallChat(in, std::make_unique<Forwarding>(replies));

  game.GameDir = game.ProgramDir = game.PictureDir = dir;
  game.Sandbox = files;
  game.GameName = "fuzz";
  game.Settings.assign(110, std::string());
  game.Settings[SettingsLine::kFetchAllAtStart] = "*";
  game.Settings[SettingsLine::kDownloadWhenNewer] = "*";
  game.CurrentLocation = "farol";
  game.Objs = {"chave"};
  game.ObjectRecords = {"chave", "Chave", "d", "Ana", "s", "*", "", ""};
  online::StartRemoteFiles(in);

  online::OnlineState& s = online::OnlineOf(in);
  for (size_t i = 0; i < std::size(kCommands); ++i) {
    // A downloaded script may be run by a join, or replace a command's: the budget ends one
    // that loops.
    in.SetLineLimit(2000);
    // In the group whatever the join answered, so that every request is sent.
    s.MultiplayerOn = true;
    s.MultiplayerGroup = "g";
    s.MultiplayerNick = "Ana";
    in.RunScript("c" + std::to_string(i), -1);
  }
  ChatterTick(in);
  ChatterTick(in);
  SendChatText(in, "ol\xE1");
  s.MultiplayerOn = true;
  s.MultiplayerGroup = "g";
  s.MultiplayerNick = "Ana";
  online::LeaveGroupAtExit(in);
  return 0;
}
