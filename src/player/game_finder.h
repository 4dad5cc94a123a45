// Finding a game's settings file (NAME.ini) in a folder: one rule for the player, its launcher and
// the authors' tool.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varneth {

// A settings file's name: a name before ".ini", the extension in any case (games come from
// systems that do not mind the case of names).
bool IsSettingsFileName(std::string_view name);

struct SettingsFiles {
  std::vector<std::string> names;  // file names, without the folder, sorted
  bool readable = true;            // false when the folder could not be read to its end
};

// The settings files right inside `folder`: regular files (or links to them) with a settings
// file's name. A broken link or a folder named like one is none.
SettingsFiles SettingsFilesIn(const std::string& folder);

}  // namespace varneth
