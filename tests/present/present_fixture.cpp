// A game folder and an interpreter wired as the player's, headless.
#include "present/present_fixture.h"

#include <filesystem>
#include <fstream>

#include "graphics/picture_codecs.h"
#include "present/screen/layout.h"
#include "wiring/wiring.h"

namespace varneth::testing {

// Points the program, game and picture directories at the temporary folder, then sizes the
// settings to 110 empty lines so any line index below 110 can be read or set. Wiring comes before
// the trace sink, which collects the lines that `Run` returns.
PresentFixture::PresentFixture() {
  game.ProgramDir = game.GameDir = game.PictureDir = dir;
  game.Sandbox = files;
  game.GameName = "jogo";
  game.Settings.assign(110, std::string());
  game.Settings[5] = "250";
  WireGame(in);
  in.SetTraceSink([this](std::string_view line) { trace.emplace_back(line); });
}

void PresentFixture::WritePicture(const std::string& name, int32_t width, int32_t height,
                                  uint32_t colour) {
  WriteFile(name, WriteBmp(Bitmap(width, height, colour)));
}

void PresentFixture::LoadLayout() {
  ApplyLayout(in);
  // An empty initial-model setting falls back to model "1".
  SetDisplayModel(in, game.Setting(SettingsLine::kInitialDisplayModel).empty()
                          ? "1"
                          : game.Setting(SettingsLine::kInitialDisplayModel));
}

// Clears `trace` first, then swaps it out, so the result holds only this run's lines and `trace`
// is left empty.
std::vector<std::string> PresentFixture::Run(const std::string& name) {
  trace.clear();
  in.RunScript(name, -1);
  std::vector<std::string> out;
  out.swap(trace);
  return out;
}

void PresentFixture::Execute(const std::string& line) {
  // Clearing `TraceText` first lets `TraceOf` find only this line's trace.
  in.TraceText.clear();
  in.RestOfLine = line;
  in.ExecuteLine();
}

}  // namespace varneth::testing
