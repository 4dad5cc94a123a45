// The presentation's steps of every run, on top of the shell's: resets, and the buffers copied
// to the visible pictures when a run ends.
#pragma once

#include "engine/interpreter.h"
#include "shell/shell_hooks.h"

namespace varneth {

// Every front-end derives its run hooks from this one, with or without widgets.
class PresentHooks : public ShellHooks {
 public:
  explicit PresentHooks(GameState& game) : ShellHooks(game) {}
  // The interpreter whose display these hooks serve; set once, before the first run.
  void Attach(Interpreter& in) { in_ = &in; }

  void ResetInputAndPanels() override;
  void ResetTextLayout() override;
  void StopRain() override;
  void ScriptStartReset() override;
  void RefreshScreens() override;
  void UpdateAfterRun() override;
  void ShowBlockText(const std::string& text) override;
  void ShowClosingScreen() override;

 protected:
  Interpreter* in_ = nullptr;
};

}  // namespace varneth
