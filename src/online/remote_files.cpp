// Game files kept on the online service: fetched before each read, or all at start-up.
#include "online/remote_files.h"

#include <ctime>

#include "engine/failure.h"
#include "engine/settings_lines.h"
#include "graphics/picture_loader.h"
#include "online/client.h"
#include "online/online_commands.h"
#include "platform/file_status.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"
#include "platform/remote_files.h"
#include "present/screen/display.h"

namespace varneth::online {
namespace {

// The fetcher kept per interpreter. StartRemoteFiles installs it as the platform's remote-file
// reader and as the picture fetch hook, and those reads then come through Fetch.
struct RemoteFileSettings : RemoteFiles {
  Interpreter* in = nullptr;
  bool downloadWhenNewer = false;
  ~RemoteFileSettings() override {
    // Only a hook that still points here is cleared. A hook set since is kept, and none is left
    // pointing at a destroyed object.
    if (PictureFetchHook() == this) SetPictureFetchHook(nullptr);
  }
  bool Fetch(const std::string& name) override {
    // Inside a run, a failed date question fails the run as the reader's own failure would;
    // outside one (loading the game, a picture of the window) there is no run to end.
    if (in->RunDepth() > 0) return FetchRemoteFile(*in, name);
    try {
      return FetchRemoteFile(*in, name);
    } catch (const ScriptFailure& failure) {
      in->SendTrace(failure.what());
      return false;
    }
  }
};

RemoteFileSettings& SettingsOf(Interpreter& in) {
  RemoteFileSettings& s = in.Subsystem<RemoteFileSettings>();
  s.in = &in;
  return s;
}

std::string RemotePage(Interpreter& in, std::string_view page, const std::string& query) {
  return ClientOf(in).serviceRoot + "varneth/trovk/" + std::string(page) + "?" + query;
}

// Before the game is loaded its folders are not known: early downloads go beside the program.
std::string FolderFor(Interpreter& in, const std::string& name) {
  const GameState& game = in.game;
  const std::string& folder = IsRemotePictureName(name) ? game.PictureDir : game.GameDir;
  return folder.empty() ? game.ProgramDir : folder;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // ".." anywhere in the name is refused, so "a..b" fails too; "C:x" fails by its second
  // character.
  if (name.find("..") != std::string_view::npos) return false;
  if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
  // Read unsigned, so bytes from 0x80 up, as in UTF-8 names, pass; only control bytes, DEL and
  // both separators fail.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  return true;
}

bool IsRemotePictureName(std::string_view name) {
  for (std::string_view mark : {".bmp", ".gif", ".jpg", ".png"})
    if (name.find(mark) != std::string_view::npos) return true;
  return false;
}

std::string LocalDateText(const std::string& path) {
  const FileStatus st = StatusOf(path);
  if (!st.isFile) return {};
  std::tm local{};
  // Whole seconds, rounded down as the file system's own seconds are.
  constexpr int64_t kNsPerSecond = 1'000'000'000;
  int64_t seconds = st.modifiedNs / kNsPerSecond;
  // Division truncates toward zero, so a time before 1970 is stepped down: -1.5 s becomes -2, not
  // -1.
  if (st.modifiedNs % kNsPerSecond < 0) --seconds;
  const auto modified = static_cast<time_t>(seconds);
  if (!::localtime_r(&modified, &local)) return {};
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  // Only the date part "YYYY-MM-DD" is kept, so files changed on the same day compare equal.
  return std::string(text).substr(0, 10);
}

bool FetchRemoteFile(Interpreter& in, const std::string& name) {
  if (!IsPlainFileName(name)) {
    in.SendTrace("Arquivo remoto recusado: " + name);
    return false;
  }
  GameState& game = in.game;
  // The service is asked for its date only when the setting is on and a copy exists beside the
  // program; otherwise the download goes ahead.
  if (SettingsOf(in).downloadWhenNewer && game.Files().Exists(game.ProgramDir + name)) {
    const std::string remoteDate = GetOrFail(
        in, RemotePage(in, "ONdatarq.php", Query({{"Pfx", game.GameName}, {"Arq", name}})));
    // The dates are compared as text. The remote date must sort strictly after the local one, so
    // an equal date skips the download; an unreadable local date is empty and loses to any
    // non-empty remote date.
    if (!(remoteDate > LocalDateText(ResolveGameFile(game.ProgramDir + name)))) return false;
  }
  InstallServiceHeaders(in);
  in.platform.loop.ProcessEvents();
  const std::string url = ClientOf(in).serviceRoot + "html/quendra/" +
                          EncodeUriComponent(game.GameName) + "/" + EncodeUriComponent(name);
  HttpRequest request;
  request.url = url;
  request.maxReplyBytes = kMaxFileReply;
  // The time limit follows FileTimeoutMs on the announced size, and the body may reach 16 MiB.
  request.limitBySize = true;
  request.progress = ClientOf(in).progress;
  HttpReply reply = Send(in, std::move(request));
  // A failed download writes nothing, so the local file stays as it was.
  if (!reply.ok) return false;
  return game.Files().Write(FolderFor(in, name) + name, reply.body);
}

void FetchAllRemoteFiles(Interpreter& in) {
  InstallServiceHeaders(in);
  in.platform.loop.ProcessEvents();
  HttpReply reply = Get(in, RemotePage(in, "ONlstarq.php", Query({{"Pfx", in.game.GameName}})));
  std::vector<std::string> lines = SplitLines(reply.ok ? reply.body : std::string());
  // The list's first line must be "Ok!", and a failed request gives no lines, so nothing is
  // fetched. Each later line is one file name, which FetchRemoteFile checks.
  if (lines.empty() || lines.front() != "Ok!") return;
  for (size_t i = 1; i < lines.size(); ++i) {
    try {
      FetchRemoteFile(in, lines[i]);
    } catch (const ScriptFailure& failure) {
      // No run is in progress at start-up: a failed date question skips that file.
      in.SendTrace(failure.what());
    }
  }
}

namespace {

// "download": shows the download page; it fetches nothing itself.
void ShowDownloadPage(Interpreter& in) {
  Display& d = DisplayOf(in);
  d.layout.page = DisplayPage::kDown;
  d.LayoutChanged();
}

}  // namespace

void RegisterRemoteFileCommands(Dispatcher& d) {
  d.Register({"download", {"download"}, ShowDownloadPage, ""});
}

void WarnAboutPlainRemoteFiles(Interpreter& in) {
  const std::string& root = ClientOf(in).serviceRoot;
  if (!PlainHttpElsewhere(root)) return;
  Notice(in, {"Online",
              QT_TRANSLATE_NOOP("Online",
                                "warning: this game runs scripts fetched from %1 over plain HTTP: "
                                "anyone on the way can change them; use an https:// service"),
              {root}});
}

void StartRemoteFiles(Interpreter& in) {
  RemoteFileSettings& s = SettingsOf(in);
  // A setting counts as on only when its line is exactly "*".
  s.downloadWhenNewer = in.game.Setting(SettingsLine::kDownloadWhenNewer) == "*";
  const bool remote = in.game.Setting(SettingsLine::kRemoteFiles) == "*";
  const bool fetchAll = in.game.Setting(SettingsLine::kFetchAllAtStart) == "*";
  if (remote || fetchAll) WarnAboutPlainRemoteFiles(in);
  if (remote) {
    // From here the platform's readers and the picture loader go through s.Fetch.
    in.platform.remoteFiles = &s;
    SetPictureFetchHook(&s);
  }
  // This runs at start-up, before the game loads, so downloads land beside the program while the
  // game's folders are still empty.
  if (fetchAll) FetchAllRemoteFiles(in);
}

}  // namespace varneth::online
