// A game folder of its own for one test, made empty and removed afterwards; while it lives, game
// files are read and written only inside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
};

// The lines as a game's line file holds them: each ended by CR LF.
std::string CrLfLines(const std::vector<std::string>& lines);

}  // namespace varneth::testing
