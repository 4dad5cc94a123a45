// Real paths and raw writes shared by files.cpp and game_sandbox.cpp. Not for use outside
// platform/: every game file is reached through a GameSandbox, which keeps it to its folders.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace varneth::file_paths {

// The real path of `path`; a path that does not exist yet gets the real path of its folder and
// its own last name. Nothing for a dangling or looping link, or a folder that cannot be read.
std::optional<std::string> RealPath(const std::string& path);
// The real path of a folder that may not exist yet, for comparisons.
std::string RealFolder(const std::string& folder);
// True when the real path `path` is `folder` or lies below it.
bool Within(const std::string& path, const std::string& folder);

// $XDG_DATA_HOME/varneth, or ~/.local/share/varneth; empty without either.
std::string DataFolderFromEnvironment();

// Reads the regular file at `path` whole; false, `bytes` empty, when it cannot.
bool ReadRegularFile(const std::string& path, std::string& bytes);
// Writes `bytes` into a new temporary file beside `target`; nothing when it cannot.
std::optional<StagedFile> StageAt(const std::string& target, std::string_view bytes);
// Appends `line` and CR LF to `target`, creating it when needed.
bool AppendLineAt(const std::string& target, std::string_view line);

}  // namespace varneth::file_paths
