// Finding a game's settings file (NAME.ini) in a folder.
#include "player/game_finder.h"

#include <algorithm>
#include <filesystem>

namespace varneth {

bool IsSettingsFileName(std::string_view name) {
  if (name.size() <= 4) return false;  // ".ini" alone names no game
  std::string_view ext = name.substr(name.size() - 4);
  constexpr std::string_view kIni = ".ini";
  for (size_t i = 0; i < kIni.size(); ++i) {
    char c = ext[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kIni[i]) return false;
  }
  return true;
}

SettingsFiles SettingsFilesIn(const std::string& folder) {
  namespace fs = std::filesystem;
  SettingsFiles found;
  std::error_code ec;
  fs::directory_iterator entry(folder, ec), end;
  for (; !ec && entry != end; entry.increment(ec)) {
    std::string name = entry->path().filename().string();
    std::error_code statusError;  // a broken link is no settings file, and no reason to stop
    if (IsSettingsFileName(name) && entry->is_regular_file(statusError))
      found.names.push_back(std::move(name));
  }
  found.readable = !ec;
  std::sort(found.names.begin(), found.names.end());
  return found;
}

}  // namespace varneth
