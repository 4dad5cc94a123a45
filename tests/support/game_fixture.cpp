// A tiny game folder on disk and an interpreter on the headless platform, for transcript tests.
#include "support/game_fixture.h"

namespace varneth::testing {

Strings Header(const std::string& name, const std::string& labels) {
  return {"Executando script: " + name + ".scp", "Labels neste script...", labels, ""};
}

Strings Join(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

GameFixture::GameFixture() {
  game.ProgramDir = game.GameDir = game.PictureDir = dir;
  game.GameName = "jogo";
  game.Settings.assign(110, std::string());
  game.Settings[SettingsLine::kRegisterCount] = "250";
  in.SetTraceSink([this](std::string_view line) { trace.emplace_back(line); });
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
