// A tiny game folder on disk and an interpreter on the headless platform, for transcript tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/interpreter.h"
#include "platform/headless_event_loop.h"
#include "support/temp_game_folder.h"

namespace varneth::testing {

using Strings = std::vector<std::string>;

// The four trace lines with which a fresh run announces the script it loaded.
Strings Header(const std::string& name,
               const std::string& labels = "Este script n\xE3o tem labels!");
// The lines of `a` followed by those of `b`.
Strings Join(Strings a, const Strings& b);

// Records what the executor hands over to the other subsystems, in order: a step at each point
// of a run that the player's subsystems use, and the text of text blocks.
class RecordingSteps {
 public:
  std::vector<std::string> calls;
  void Attach(Interpreter& in);
};

class RecordingShell : public Shell {
 public:
  std::vector<std::string> opened, ran;
  void Open(const std::string& target, const std::string& parameters) override {
    opened.push_back(target + "|" + parameters);
  }
  bool RunAndWait(const std::string& program, const std::string& parameters,
                  const std::function<void()>& pump) override {
    ran.push_back(program + "|" + parameters);
    pump();
    return true;
  }
};

class RecordingDialogs : public Dialogs {
 public:
  std::vector<std::string> errors;
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
};

class GameFixture : public ::testing::Test, protected TempGameFolder {
 protected:
  GameFixture();

  // A fresh run of `name`; returns the trace lines it produced.
  std::vector<std::string> Run(const std::string& name);
  // The trace lines produced since the last Run or TakeTrace.
  std::vector<std::string> TakeTrace();

  HeadlessEventLoop loop;
  RecordingShell shell;
  RecordingDialogs dialogs;
  Platform platform{loop, shell, dialogs};
  GameState game;
  Interpreter in{game, platform};
  RecordingSteps steps;
  std::vector<std::string> trace;
};

}  // namespace varneth::testing
