// The steps of a run that belong to other subsystems (screen, text, windows, saved state).
#pragma once

#include <string>

namespace varneth {

// The executor calls these at fixed points of a run. Each does nothing until the subsystem that
// owns it is built; the program supplies one object that forwards to them.
class RunHooks {
 public:
  virtual ~RunHooks() = default;

  // Start of every run: the visor caption is emptied and the text-box background follows its
  // switch.
  virtual void ClearVisorLabel() {}
  virtual void ApplyBoxBackground() {}

  // Start of a fresh run, in this order.
  virtual void ResetInputAndPanels() {}  // register input hidden, text-box panels, first page
  virtual void ResetTextLayout() {}      // margins, scrolling, line spacing, link underline
  virtual void BringMainWindowToFront() {}
  virtual void StopVisor() {}
  virtual void StopRain() {}  // also forgets the screen script
  virtual void ScriptStartReset() {}

  // End of a run, in this order (events are pumped between saving and updating).
  virtual void RefreshScreens() {}
  virtual void SaveGameState() {}
  virtual void UpdateAfterRun() {}
  virtual void RefreshSideWindows() {}

  // Text of a text block, shown the way the display model shows text.
  virtual void ShowBlockText(const std::string& text) { (void)text; }
  // The message area moves after "setmsgout" or "setmsgin" changed its anchoring.
  virtual void PlaceMessageArea() {}
  // "encerrar": the extra windows are hidden and the main window shows the closing picture.
  virtual void ShowClosingScreen() {}
};

}  // namespace varneth
