// The main window's steps of every run: per-run state back to its defaults at a fresh run, the
// buffers copied to the visible pictures when a run ends, the closing screen, and the message box
// moved when its anchoring changes.
#include "present/screen/run_steps.h"

#include "engine/interpreter.h"
#include "graphics/drawing.h"
#include "present/html/html_page.h"
#include "present/map/map.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "present/screen/monitor_state.h"
#include "present/text/text_box.h"
#include "present/text/text_output.h"

namespace varneth {
namespace {

void ResetInputAndPanels(Interpreter& in) {
  Display& d = DisplayOf(in);
  d.layout.inputReg.area.visible = false;
  MonitorOf(in).input.area.visible = false;
  d.layout.windowPage = WindowPage::kDefault;
  d.LayoutChanged();
}

void ResetTextLayout(Interpreter& in) {
  Display& d = DisplayOf(in);
  d.lineSpacing = 0;
  d.linkUnderlineOffset = 0;
  d.linkUnderlineWidth = 1;
}

// The Monitor of model "4" covers the screen and keeps the front.
void BringMainWindowToFront(Interpreter& in) {
  Display& d = DisplayOf(in);
  if (in.game.Model() != DisplayModel::kMonitor && d.view) d.view->RaiseMainWindow();
}

void RefreshScreens(Interpreter& in) {
  Display& d = DisplayOf(in);
  DisplayModel model = in.game.Model();
  if (d.hudShown) DrawPicture(d.hud, d.screenBuffer, d.hudPos.x, d.hudPos.y, true);
  if (model == DisplayModel::kPictureScreen) d.tela = d.screenBuffer;
  if (model == DisplayModel::kMonitor) {
    MonitorState& m = MonitorOf(in);
    m.picture = m.buffer;
  }
  if (d.layout.abok2.visible) d.telCmd = d.panelBuffer;
  d.PicturesChanged();
}

void UpdateAfterRun(Interpreter& in) {
  Display& d = DisplayOf(in);
  DisplayModel model = in.game.Model();
  const bool fieldOpen = d.fieldTookFocus && d.layout.inputReg.area.visible;
  d.fieldTookFocus = false;
  if ((model == DisplayModel::kTypedText || model == DisplayModel::kPictureScreen) &&
      d.layout.input.visible && d.view && !fieldOpen)
    d.view->FocusInput();
  if (model == DisplayModel::kCanvas) {
    d.tela3 = d.telMod3;
    d.PicturesChanged();
  }
  if (model == DisplayModel::kHtmlPage) CloseAndShowPage(in);
  d.TextChanged();
}

// The game closes in the main window: the Monitor's last picture goes onto its picture screen,
// shrunk to the design size.
void ShowClosingScreen(Interpreter& in) {
  Display& d = DisplayOf(in);
  Layout& l = d.layout;
  const MonitorState& m = MonitorOf(in);
  if (l.monitorVisible && !m.picture.IsEmpty())
    StretchPicture(m.picture, d.tela, {0, 0, m.designWidth, m.designHeight}, false);
  l.monitorVisible = false;
  l.mainVisible = true;
  l.page = DisplayPage::k1;
  d.LayoutChanged();
  d.PicturesChanged();
}

// "setmsgout"/"setmsgin" take effect at once, not only at the next fresh run: with AutoClear
// off there may never be one.
void PlaceMessageArea(Interpreter& in) {
  PlaceMessageBox(in);
  DisplayOf(in).LayoutChanged();
}

}  // namespace

void RegisterPresentRunSteps(Interpreter& in) {
  RunSteps& s = in.steps;
  s.Add(RunPoint::kFreshRun, "reset input and panels", ResetInputAndPanels);
  s.Add(RunPoint::kFreshRun, "reset text layout", ResetTextLayout);
  s.Add(RunPoint::kFreshRun, "bring main window to front", BringMainWindowToFront);
  // A fresh run forgets the screen script; the effects add the stop of the rain after.
  s.Add(RunPoint::kFreshRun, "forget screen script",
        [](Interpreter& in) { DisplayOf(in).screenScript.clear(); });
  s.Add(RunPoint::kFreshRun, "script start reset", [](Interpreter& in) { ScriptStartReset(in); });
  s.Add(RunPoint::kEndOfRun, "refresh screens", RefreshScreens);
  s.Add(RunPoint::kAfterEndOfRun, "update after run", UpdateAfterRun);
  RegisterMapRunSteps(in);
  s.Add(RunPoint::kClosing, "closing screen", ShowClosingScreen);
  s.Add(RunPoint::kMessageAnchor, "place message area", PlaceMessageArea);
  RegisterTextBoxRunSteps(in);
  in.textBlocks.piece = TextBlockPiece;
  in.textBlocks.show = [](Interpreter& in, const std::string& text) { ShowBlockText(in, text); };
}

}  // namespace varneth
