// A tiny game folder on disk and an interpreter on the headless platform, for transcript tests.
#include "support/game_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace varneth::testing {

Strings Header(const std::string& name, const std::string& labels) {
  return {"Executando script: " + name + ".scp", "Labels neste script...", labels, ""};
}

Strings Join(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

GameFixture::GameFixture() {
  std::string pattern = (std::filesystem::temp_directory_path() / "varneth-test-XXXXXX").string();
  dir = ::mkdtemp(pattern.data());
  dir += "/";
  game.ProgramDir = game.GameDir = game.PictureDir = dir;
  game.GameName = "jogo";
  game.Settings.assign(110, std::string());
  game.Settings[5] = "250";
  in.SetTraceSink([this](std::string_view line) { trace.emplace_back(line); });
}

GameFixture::~GameFixture() {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

void GameFixture::WriteScript(const std::string& name, const std::string& text) {
  std::string bytes;
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  WriteFile(name + ".scp", bytes);
}

void GameFixture::WriteFile(const std::string& fileName, const std::string& bytes) {
  std::ofstream out(dir + fileName, std::ios::binary);
  out << bytes;
}

std::string GameFixture::ReadFile(const std::string& fileName) const {
  std::ifstream in(dir + fileName, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> GameFixture::Run(const std::string& name) {
  trace.clear();
  in.RunScript(name, -1);
  return TakeTrace();
}

std::vector<std::string> GameFixture::TakeTrace() {
  std::vector<std::string> out;
  out.swap(trace);
  return out;
}

}  // namespace varneth::testing
