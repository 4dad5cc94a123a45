// A tiny game folder on disk and an interpreter on the headless platform, for transcript tests.
#include "support/game_fixture.h"

namespace varneth::testing {

// Builds the four lines a fresh run traces first: the script's file name with ".scp" added, a
// fixed labels heading, the labels line (the default text when a script has none), and an empty
// line; tests drop or prepend exactly these four.
Strings Header(const std::string& name, const std::string& labels) {
  return {"Executando script: " + name + ".scp", "Labels neste script...", labels, ""};
}

Strings Join(Strings a, const Strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void RecordingSteps::Attach(Interpreter& in) {
  // note turns a name into a step handler that appends that name to calls; the names are string
  // literals, so keeping the pointer in the handler stays valid.
  auto note = [this](const char* name) {
    return [this, name](Interpreter&) { calls.push_back(name); };
  };
  in.steps.Add(RunPoint::kFreshRun, "script start reset", note("ScriptStartReset"));
  in.steps.Add(RunPoint::kEndOfRun, "refresh screens", note("RefreshScreens"));
  in.steps.Add(RunPoint::kEndOfRun, "save game state", note("SaveGameState"));
  in.steps.Add(RunPoint::kMessageAnchor, "place message area", note("PlaceMessageArea"));
  in.steps.Add(RunPoint::kClosing, "closing screen", note("ShowClosingScreen"));
  // Text blocks are recorded with the prefix "ShowBlockText:", so they sit in the same ordered
  // list as the steps.
  in.textBlocks.show = [this](Interpreter&, const std::string& text) {
    calls.push_back("ShowBlockText:" + text);
  };
}

// Steps are attached before any run, so the first run is recorded too; every folder points at the
// temporary folder, and the settings hold 110 empty lines with a register count of 250.
GameFixture::GameFixture() {
  steps.Attach(in);
  game.ProgramDir = game.GameDir = game.PictureDir = dir;
  game.Sandbox = files;
  game.GameName = "jogo";
  game.Settings.assign(110, std::string());
  game.Settings[SettingsLine::kRegisterCount] = "250";
  in.SetTraceSink([this](std::string_view line) { trace.emplace_back(line); });
}

// Clearing first drops lines left by earlier calls, so the result holds this run's lines only.
std::vector<std::string> GameFixture::Run(const std::string& name) {
  trace.clear();
  in.RunScript(name, -1);
  return TakeTrace();
}

// Swapping hands back the lines and leaves trace empty for the next run.
std::vector<std::string> GameFixture::TakeTrace() {
  std::vector<std::string> out;
  out.swap(trace);
  return out;
}

}  // namespace varneth::testing
