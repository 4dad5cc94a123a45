// The display state's helpers, and the presentation's commands gathered for registration.
#include "present/screen/display.h"

#include "present/input/input.h"
#include "present/present_commands.h"
#include "present/text/text_box.h"
#include "present/text/text_output.h"

namespace varneth {

// Calls each presentation group's registration once. Besides the seven groups declared in
// present_commands.h, it registers the text, style, screen-link, text-effect, input and text-box
// commands.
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
