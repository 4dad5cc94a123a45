// Where the other players running on this display have their windows.
#include "platform/player_windows.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace varneth {
namespace {

// A display name as a part of a file name: letters, digits and dots; the rest become "_".
std::string FileNamePart(const std::string& display) {
  // At most the first 64 characters of the display name are kept, so a display of ":0" gives the
  // prefix "_0-", and an empty one gives "none-".
  std::string part;
  for (char c : display.substr(0, 64))
    part += (std::isalnum(static_cast<unsigned char>(c)) || c == '.') ? c : '_';
  return part.empty() ? "none" : part;
}

// Signal 0 only tests whether the process exists; EPERM means it exists under another user, so it
// still counts as alive, while pids 0 and below are never taken.
bool Alive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

std::string DefaultFolder() {
  // Only an absolute runtime path is used; otherwise each user gets a folder in /tmp named by
  // their uid.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
    return std::string(runtime) + "/varneth/windows";
  return "/tmp/varneth-" + std::to_string(::getuid()) + "/windows";
}

// The folder and its parent, readable by this user only.
bool MakeFolder(const std::string& folder) {
  size_t slash = folder.rfind('/');
  // Only the parent is made first, one level, and its failure is ignored; the check below decides.
  if (slash != std::string::npos && slash > 0) ::mkdir(folder.substr(0, slash).c_str(), 0700);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  // lstat refuses a symbolic link standing in for the folder, and the folder must belong to this
  // user.
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

}  // namespace

PlayerWindows::PlayerWindows(std::string display, std::string folder)
    : folder_(folder.empty() ? DefaultFolder() : std::move(folder)),
      prefix_(FileNamePart(display) + "-") {}

PlayerWindows::~PlayerWindows() { Withdraw(); }

std::vector<WindowPlace> PlayerWindows::Others() const {
  std::vector<WindowPlace> places;
  DIR* dir = ::opendir(folder_.c_str());
  if (!dir) return places;
  size_t read = 0;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name.compare(0, prefix_.size(), prefix_) != 0) continue;
    // Every name with the prefix counts, dead and own files too, so a crowded folder may hide some
    // players.
    if (++read > kMaxPlayers) break;
    char* end = nullptr;
    long pid = std::strtol(name.c_str() + prefix_.size(), &end, 10);
    // The rest of the name must be all digits, so "-1234.new" staging files and this player's own
    // file are skipped.
    if (!end || *end != '\0' || pid == ::getpid()) continue;
    const std::string path = folder_ + "/" + name;
    if (!Alive(static_cast<pid_t>(pid))) {
      ::unlink(path.c_str());
      continue;
    }
    std::ifstream file(path);
    WindowPlace p;
    // A file without four numbers, or with a size of zero or above 65536, is ignored.
    if (file >> p.left >> p.top >> p.width >> p.height && p.width > 0 && p.height > 0 &&
        p.width <= 65536 && p.height <= 65536)
      places.push_back(p);
  }
  ::closedir(dir);
  return places;
}

void PlayerWindows::Publish(const WindowPlace& place) {
  if (own_.empty()) {
    if (!MakeFolder(folder_)) return;
    own_ = folder_ + "/" + prefix_ + std::to_string(::getpid());
  }
  // Written beside and renamed, so that a reader never sees half a line.
  const std::string staging = own_ + ".new";
  {
    std::ofstream file(staging, std::ios::trunc);
    file << place.left << ' ' << place.top << ' ' << place.width << ' ' << place.height << '\n';
    // On failure the old published file stays as it was.
    if (!file.flush()) return;
  }
  std::rename(staging.c_str(), own_.c_str());
}

void PlayerWindows::Withdraw() {
  if (own_.empty()) return;
  ::unlink(own_.c_str());
  own_.clear();
}

}  // namespace varneth
