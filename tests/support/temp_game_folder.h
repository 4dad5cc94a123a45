// A game folder of its own for one test, made empty and removed afterwards, with the sandbox
// that keeps a game's files inside it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/game_sandbox.h"

namespace varneth::testing {

class TempGameFolder {
 public:
  TempGameFolder();
  ~TempGameFolder();
  TempGameFolder(const TempGameFolder&) = delete;
  TempGameFolder& operator=(const TempGameFolder&) = delete;

  // Writes a script; "\n" in `text` becomes CR LF, other bytes are written as they are.
  void WriteScript(const std::string& name, const std::string& text);
  void WriteFile(const std::string& fileName, const std::string& bytes);
  std::string ReadFile(const std::string& fileName) const;

  std::string dir;  // the folder, with a trailing "/"
  // Bound to `dir`, as the loader bounds a game's to its folder.
  std::shared_ptr<const GameSandbox> files;
};

// The lines as a game's line file holds them: each ended by CR LF.
std::string CrLfLines(const std::vector<std::string>& lines);

}  // namespace varneth::testing
