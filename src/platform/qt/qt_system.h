// The player's system services: the real clock and product name, and fonts through Qt.
#pragma once

#include "platform/system_services.h"

namespace varneth {

// A game's font is added to Qt's font database of this process only: nothing is installed on the
// machine, and it is gone when the player ends.
class QtSystemServices : public PosixSystemServices {
 public:
  bool AddApplicationFont(const std::string& name, const std::string& path) override;
};

}  // namespace varneth
