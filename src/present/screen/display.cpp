// The display state's helpers, and the presentation's commands gathered for registration.
#include "present/screen/display.h"

#include "present/input/input.h"
#include "present/present_commands.h"
#include "present/text/text_box.h"
#include "present/text/text_output.h"

namespace varneth {

TextExtent EstimatingTextPainter::Measure(const FontSpec& font, std::string_view text) {
  // About the average advance and line height of a proportional font.
  // In 64 bits and saturated: the size and the text are a game's.
  int64_t size = font.size > 0 ? font.size : 10;
  return {ClampCoordinate(static_cast<int64_t>(text.size()) * size * 3 / 5 + 1),
          ClampCoordinate(size * 3 / 2)};
}

void RegisterPresentCommands(Dispatcher& d) {
  RegisterLayoutCommands(d);
  RegisterPictureCommands(d);
  RegisterObjectDisplayCommands(d);
  RegisterFreeDisplayCommands(d);
  RegisterMapCommands(d);
  RegisterClickAreaCommands(d);
  RegisterPanelCommands(d);
  RegisterTextCommands(d);
  RegisterStyleCommands(d);
  RegisterScreenLinkCommands(d);
  RegisterTextEffectCommands(d);
  RegisterInputCommands(d);
  RegisterTextBoxCommands(d);
}

}  // namespace varneth
