// Messages to the player in Qt message boxes.
#pragma once

#include <string_view>

#include "platform/dialogs.h"

class QWidget;

namespace varneth {

class QtDialogs : public Dialogs {
 public:
  // The boxes are centred on `parent`, or on the screen while there is none.
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  // A modal error box; returns when the player has closed it.
  void ShowError(std::string_view text) override;

 private:
  QWidget* parent_;
};

}  // namespace varneth
