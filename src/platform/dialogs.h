// Messages to the player that need an answer or an acknowledgement.
#pragma once

#include <string_view>

namespace varneth {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Reports a failure that ended a run. The text is Windows-1252.
  virtual void ShowError(std::string_view text) = 0;
};

}  // namespace varneth
