// The presentation's steps of every run, on top of the shell's: resets, and the buffers copied
// to the visible pictures when a run ends.
#include "present/screen/present_hooks.h"

#include "graphics/drawing.h"
#include "present/html/html_page.h"
#include "present/screen/display.h"
#include "present/screen/layout.h"
#include "present/text/text_output.h"

namespace varneth {

void PresentHooks::ResetInputAndPanels() {
  Display& d = DisplayOf(*in_);
  d.layout.inputReg.area.visible = false;
  d.layout.monitor.input.area.visible = false;
  d.layout.windowPage = WindowPage::kDefault;
  d.LayoutChanged();
}

void PresentHooks::ResetTextLayout() {
  Display& d = DisplayOf(*in_);
  d.lineSpacing = 0;
  d.linkUnderlineOffset = 0;
  d.linkUnderlineWidth = 1;
}

void PresentHooks::ShowBlockText(const std::string& text) { varneth::ShowBlockText(*in_, text); }

void PresentHooks::StopRain() { DisplayOf(*in_).screenScript.clear(); }

void PresentHooks::ScriptStartReset() { varneth::ScriptStartReset(*in_); }

void PresentHooks::RefreshScreens() {
  Display& d = DisplayOf(*in_);
  DisplayModel model = in_->game.Model();
  if (d.hudShown) DrawPicture(d.hud, d.screenBuffer, d.hudPos.x, d.hudPos.y, true);
  if (model == DisplayModel::kPictureScreen) d.tela = d.screenBuffer;
  if (model == DisplayModel::kMonitor) d.monitorPicture = d.monitorBuffer;
  if (d.layout.abok2.visible) d.telCmd = d.panelBuffer;
  d.PicturesChanged();
}

void PresentHooks::UpdateAfterRun() {
  Display& d = DisplayOf(*in_);
  DisplayModel model = in_->game.Model();
  if ((model == DisplayModel::kTypedText || model == DisplayModel::kPictureScreen) &&
      d.layout.input.visible && d.view)
    d.view->FocusInput();
  if (model == DisplayModel::kCanvas) {
    d.tela3 = d.telMod3;
    d.PicturesChanged();
  }
  if (model == DisplayModel::kHtmlPage) CloseAndShowPage(*in_);
  d.TextChanged();
}

void PresentHooks::ShowClosingScreen() {
  // The game closes in the main window: the Monitor's last picture goes onto its picture screen,
  // shrunk to the design size.
  Display& d = DisplayOf(*in_);
  Layout& l = d.layout;
  if (l.monitorVisible && !d.monitorPicture.IsEmpty())
    StretchPicture(d.monitorPicture, d.tela, {0, 0, d.monitorDesignWidth, d.monitorDesignHeight},
                   false);
  l.monitorVisible = false;
  l.mainVisible = true;
  l.page = DisplayPage::k1;
  d.LayoutChanged();
  d.PicturesChanged();
}

}  // namespace varneth
