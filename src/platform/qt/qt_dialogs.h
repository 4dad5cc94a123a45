// Messages to the player in Qt message boxes.
#pragma once

#include <string_view>

#include "platform/dialogs.h"

class QWidget;

namespace varneth {

class QtDialogs : public Dialogs {
 public:
  // The boxes are centred on `parent`, or on the screen while there is none. With
  // `terminalWithoutScreen`, a platform that shows nothing (offscreen, minimal) gets the message
  // on standard error instead: a box there would wait for ever for a click that cannot come.
  explicit QtDialogs(QWidget* parent = nullptr, bool terminalWithoutScreen = false)
      : parent_(parent), terminalWithoutScreen_(terminalWithoutScreen) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  // A modal error box; returns when the player has closed it.
  void ShowError(std::string_view text) override;

 private:
  QWidget* parent_;
  bool terminalWithoutScreen_;
};

}  // namespace varneth
