// Names of keys by virtual-key code, as scripts receive them.
#include "engine/key_names.h"

namespace varneth {

std::string KeyName(int32_t key) {
  switch (key) {
    case 8:
      return "Back";
    case 9:
      return "Tab";
    case 13:
      return "Enter";
    case 16:
      return "Shift";
    case 17:
      return "Ctrl";
    case 18:
      return "Alt";
    case 20:
      return "Caps";
    case 27:
      return "Esc";
    case 32:
      return "Space";
    case 33:
      return "PgUp";
    case 34:
      return "PgDw";
    case 35:
      return "End";
    case 36:
      return "Home";
    case 37:
      return "Left";
    case 38:
      return "Up";
    case 39:
      return "Right";
    case 40:
      return "Down";
    case 45:
      return "Ins";
    case 46:
      return "Del";
    default:
      break;
  }
  // Codes 112 to 123 are named as function keys by their offset from 111, so 112 gives "F1" and
  // 123 gives "F12".
  if (key >= 112 && key <= 123) return "F" + std::to_string(key - 111);
  // Code 0 gives an empty name rather than a one-character string holding NUL.
  if (key == 0) return {};
  // Any other code, negative ones included, keeps only its low byte, so 321 (256 + 65) gives the
  // same name as 65.
  return std::string(1, static_cast<char>(key & 0xFF));
}

}  // namespace varneth
