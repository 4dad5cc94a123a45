// A game folder and an interpreter wired as the player's, headless.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/interpreter.h"
#include "platform/headless_event_loop.h"
#include "present/screen/display.h"
#include "support/game_fixture.h"
#include "support/temp_game_folder.h"

namespace varneth::testing {

class PresentFixture : public ::testing::Test, protected TempGameFolder {
 protected:
  PresentFixture();

  // A BMP picture of `width` x `height` in `colour`.
  void WritePicture(const std::string& name, int32_t width, int32_t height, uint32_t colour);
  // Loads the game's layout from the settings and switches to the settings' model.
  void LoadLayout();
  // A fresh run; returns its trace.
  std::vector<std::string> Run(const std::string& name);
  // Runs one line as a script would, outside any run.
  void Execute(const std::string& line);

  Display& D() { return DisplayOf(in); }

  HeadlessEventLoop loop;
  RecordingShell shell;
  RecordingDialogs dialogs;
  Platform platform{loop, shell, dialogs};
  GameState game;
  Interpreter in{game, platform};
  std::vector<std::string> trace;
};

}  // namespace varneth::testing
