// The backdrop window TForm1F without any toolkit: a picture or a colour over the whole screen,
// kept just behind the main window, from settings line 90 and "fundo=", and the hot spot that
// moves it and the main window to the next screen and back.
#include "windows/screen_backdrop.h"

#include <cctype>

#include "engine/text.h"
#include "graphics/picture_loader.h"
#include "present/screen/layout.h"

namespace varneth {
namespace {

// The plain substring test of the backdrop, in its order; the file's existence is not tested.
bool IsBackdropPicture(const std::string& value) {
  return Contains(value, ".gif") || Contains(value, ".jpg") || Contains(value, ".png") ||
         Contains(value, ".bmp");
}

void Changed(Interpreter& in) {
  ScreenBackdrop& b = ScreenBackdropOf(in);
  if (b.view) b.view->BackdropChanged();
}

// A picture or a colour, then the backdrop shown behind the main window. A picture that cannot
// be loaded leaves the one shown before.
void ShowValue(Interpreter& in, const std::string& value) {
  ScreenBackdrop& b = ScreenBackdropOf(in);
  if (IsBackdropPicture(value)) {
    (void)LoadPicture(in.game.Files(), in.game.PictureDir, value, b.picture);
    b.showsPicture = true;
  } else {
    b.colour = BackdropColour(value);
    b.showsPicture = false;
  }
  ++b.generation;
  b.visible = true;
  Changed(in);
}

// "fundo=": empty or "off" hides, "on" shows again when line 90 is set, anything else is a
// picture or a colour. Nothing goes to the trace.
void Fundo(Interpreter& in) {
  std::string value = in.ExpandRegValue(in.Args[1]);
  ScreenBackdrop& b = ScreenBackdropOf(in);
  if (value.empty() || value == "off") {
    b.visible = false;
    Changed(in);
  } else if (value == "on") {
    if (in.game.Setting(SettingsLine::kScreenBackdrop).empty()) return;
    b.visible = true;
    Changed(in);
  } else {
    ShowValue(in, value);
  }
}

}  // namespace

ScreenBackdrop& ScreenBackdropOf(Interpreter& in) { return in.Subsystem<ScreenBackdrop>(); }

uint32_t BackdropColour(const std::string& text) {
  if (text.size() != 6) return kOpaqueBlack;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return kOpaqueBlack;
  return ColorFromTextOr(text, kOpaqueBlack);
}

void StartScreenBackdrop(Interpreter& in) {
  const std::string& line = in.game.Setting(SettingsLine::kScreenBackdrop);
  if (line.empty()) return;
  // The settings' pictures lie beside the program until a game names its own folder.
  ScreenBackdrop& b = ScreenBackdropOf(in);
  if (IsBackdropPicture(line)) {
    (void)LoadPicture(in.game.Files(),
                      in.game.PictureDir.empty() ? in.game.ProgramDir : in.game.PictureDir, line,
                      b.picture);
    b.showsPicture = true;
  } else {
    b.colour = BackdropColour(line);
    b.showsPicture = false;
  }
  ++b.generation;
  b.visible = true;
  Changed(in);
}

std::optional<ScreenPlacement> SwitchScreens(const std::vector<Rect>& screens, int32_t backdropLeft,
                                             int32_t mainWidth, int32_t mainHeight) {
  if (screens.size() < 2) return std::nullopt;
  const Rect& primary = screens[0];
  // The next screen: the first one that lies to the right of the primary one.
  const Rect* next = nullptr;
  for (size_t i = 1; i < screens.size() && !next; ++i)
    if (screens[i].left >= int64_t{primary.left} + primary.width) next = &screens[i];
  if (!next) return std::nullopt;
  const Rect& to = backdropLeft == primary.left ? *next : primary;
  return ScreenPlacement{to.left, to.top, to.left + (to.width - mainWidth) / 2,
                         to.top + (to.height - mainHeight) / 2};
}

void RegisterScreenBackdropCommands(Dispatcher& d) {
  d.Register({"fundo=", {"fundo="}, Fundo, "t"});
}

void RegisterScreenBackdropRunSteps(Interpreter& in) {
  in.steps.Add(RunPoint::kClosing, "hide backdrop", [](Interpreter& in) {
    ScreenBackdrop& b = ScreenBackdropOf(in);
    if (!b.visible) return;
    b.visible = false;
    Changed(in);
  });
}

}  // namespace varneth
