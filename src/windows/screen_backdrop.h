// The backdrop window TForm1F without any toolkit: a picture or a colour over the whole screen,
// kept just behind the main window, from settings line 90 and "fundo=", and the hot spot that
// moves it and the main window to the next screen and back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/dispatcher.h"
#include "engine/interpreter.h"
#include "graphics/bitmap.h"
#include "graphics/drawing.h"

namespace varneth {

// What the toolkit does when the backdrop changes. Headless front-ends have none.
class ScreenBackdropView {
 public:
  virtual ~ScreenBackdropView() = default;
  // The backdrop was shown, hidden or given a new picture or colour. A shown backdrop comes to
  // the front, and the main window then in front of it.
  virtual void BackdropChanged() {}
};

struct ScreenBackdrop {
  bool visible = false;
  bool showsPicture = false;  // Imag shown; otherwise the window's colour
  Bitmap picture;             // Imag, stretched over the whole window
  uint32_t colour = kOpaqueBlack;
  uint64_t generation = 0;  // changes with every new picture or colour
  ScreenBackdropView* view = nullptr;
};

ScreenBackdrop& ScreenBackdropOf(Interpreter& in);

// At program start, once the program's settings are read: the backdrop of settings line 90, or
// none when the line is empty. A line that is neither a picture name nor a colour gives black.
void StartScreenBackdrop(Interpreter& in);

// "RRGGBB" as a colour; anything else (not six hexadecimal digits) gives black.
uint32_t BackdropColour(const std::string& text);

// Where the hot spot's switch puts the two windows, in screen pixels.
struct ScreenPlacement {
  int32_t backdropLeft = 0, backdropTop = 0;
  int32_t mainLeft = 0, mainTop = 0;
};
// The switch from the backdrop's current left edge, over the screens that the window system
// reports (the first is the primary one): from the primary screen to the next one on its
// right, each window on that screen (the main window centred), and back, the main window centred
// on the primary screen. With a single screen, or no screen to the right, nothing moves:
// nullopt.
std::optional<ScreenPlacement> SwitchScreens(const std::vector<Rect>& screens, int32_t backdropLeft,
                                             int32_t mainWidth, int32_t mainHeight);

// "fundo=".
void RegisterScreenBackdropCommands(Dispatcher& dispatcher);
// "encerrar" hides the backdrop, as it hides the Monitor, while the program closes.
void RegisterScreenBackdropRunSteps(Interpreter& in);

}  // namespace varneth
