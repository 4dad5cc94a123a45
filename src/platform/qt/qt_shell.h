// The player's shell: web addresses open in the desktop's browser through Qt.
#pragma once

#include "platform/shell.h"

namespace varneth {

// Addresses with a scheme ("http://...") go to QDesktopServices; files and programs are opened
// and run as PosixShell does.
class QtShell : public PosixShell {
 public:
  void Open(const std::string& target, const std::string& parameters) override;
};

}  // namespace varneth
