// Dialogs for the headless tool: every message goes to standard error.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/dialogs.h"

namespace varneth {

class StderrDialogs : public Dialogs {
 public:
  void ShowError(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
};

}  // namespace varneth
