// A script's own line, read from the game's script file as the loader reads it: what the trace
// window shows beside a trace line, and where an editor opens.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_state.h"

namespace varneth {

struct ScriptSourceLine {
  std::string path;    // the real path of the script file
  int32_t number = 0;  // its line, counted from 1 as editors count
  std::string text;    // the line's bytes, unscrambled, at most kMaxTextBytes of them
  static constexpr size_t kMaxTextBytes = 400;
};

// Reads script files once and answers for their lines until Forget. A script is read from the
// file that running it would read: ".scx" in scrambled mode (unscrambled), else ".scp", and a
// scrambled game's ".scp" when it has no ".scx".
class ScriptSources {
 public:
  explicit ScriptSources(const GameState& game) : game_(game) {}
  // The line `line` (an index into the script's lines, as the trace numbers them) of `script`;
  // nothing for a script without a readable file or a line past its end.
  std::optional<ScriptSourceLine> Line(std::string_view script, int32_t line);
  // Scripts change on disk while the game runs: the next question reads them again.
  void Forget() { files_.clear(); }

 private:
  struct File {
    std::string path;  // empty: the script has no readable file
    std::vector<std::string> lines;
  };
  const File& Read(std::string_view script);
  // At most this many scripts are held; more, and the oldest answers are read again.
  static constexpr size_t kMaxFiles = 64;

  const GameState& game_;
  std::map<std::string, File, std::less<>> files_;
};

}  // namespace varneth
