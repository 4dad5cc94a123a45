// A script's own line, read from the game's script file as the loader reads it.
#include "player/script_source.h"

#include "engine/script_files.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"

namespace varneth {

// `line` is a 0-based index and the answer's number is line + 1. The text is cut to its first
// kMaxTextBytes bytes.
std::optional<ScriptSourceLine> ScriptSources::Line(std::string_view script, int32_t line) {
  if (line < 0 || script.empty()) return std::nullopt;
  const File& file = Read(script);
  if (file.path.empty() || static_cast<size_t>(line) >= file.lines.size()) return std::nullopt;
  const std::string& text = file.lines[static_cast<size_t>(line)];
  return ScriptSourceLine{file.path, line + 1, text.substr(0, ScriptSourceLine::kMaxTextBytes)};
}

// Each script name is cached, failures included: an entry with an empty path keeps an unreadable
// script from being read again until Forget. Once kMaxFiles entries are held, the whole cache is
// cleared, not only the oldest entry.
const ScriptSources::File& ScriptSources::Read(std::string_view script) {
  if (auto found = files_.find(script); found != files_.end()) return found->second;
  if (files_.size() >= kMaxFiles) files_.clear();
  File& file = files_[std::string(script)];
  // The ".scx" file is used only when the game is in scrambled mode and that file exists;
  // otherwise the ".scp" file is read.
  const bool scrambled = game_.ScrambledMode() && ScriptFileExists(game_, script, ".scx");
  const std::string path = ScriptPath(game_, script, scrambled ? ".scx" : ".scp");
  std::string bytes;
  std::optional<std::string> real = game_.Files().Inside(path);
  // When the path has no real form or cannot be read, the entry stays in the cache with an empty
  // path.
  if (!real || !game_.Files().Read(path, bytes)) return file;
  file.path = *real;
  file.lines = scrambled ? DescrambleText(bytes) : SplitLines(bytes);
  if (scrambled)
    for (std::string& text : file.lines)
      if (!text.empty() && text.back() == ' ') text.pop_back();  // the blank decoding adds
  return file;
}

}  // namespace varneth
