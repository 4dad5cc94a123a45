// Dialogs for the headless tool: every message goes to standard error.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/dialogs.h"
#include "platform/terminal_text.h"

namespace varneth {

class StderrDialogs : public Dialogs {
 public:
  // In the terminal's encoding: standard error is read by people, not compared.
  void ShowError(std::string_view text) override {
    const std::string shown = MessageForTerminal(text);
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    std::fputc('\n', stderr);
  }
};

}  // namespace varneth
