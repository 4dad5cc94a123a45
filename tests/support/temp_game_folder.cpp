// A game folder of its own for one test, made empty and removed afterwards.
#include "support/temp_game_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"

namespace varneth::testing {

TempGameFolder::TempGameFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "varneth-test-XXXXXX").string();
  dir = ::mkdtemp(pattern.data());
  dir += "/";
  // The game files of the test stay inside its folder, as the player's stay inside the game's.
  files = std::make_shared<const GameSandbox>(dir, DataFolder());
}

TempGameFolder::~TempGameFolder() {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

void TempGameFolder::WriteScript(const std::string& name, const std::string& text) {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  WriteFile(name + ".scp", bytes);
}

void TempGameFolder::WriteFile(const std::string& fileName, const std::string& bytes) {
  std::ofstream(dir + fileName, std::ios::binary) << bytes;
}

std::string TempGameFolder::ReadFile(const std::string& fileName) const {
  std::ifstream in(dir + fileName, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string CrLfLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

}  // namespace varneth::testing
