// The player's question before a game runs a program or opens something with one.
#pragma once

#include <QCoreApplication>

#include "platform/program_consent.h"

class QWidget;

namespace varneth {

// A modal box naming the program and its arguments, with "Allow once", "Always for this game"
// and "Deny" (the default, and the answer of Escape or of closing the box). The game's timers
// stay silent while it is open.
class QtConsentAsker : public ConsentAsker {
  Q_DECLARE_TR_FUNCTIONS(QtConsentAsker)

 public:
  explicit QtConsentAsker(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  Consent Ask(const ProgramRequest& request) override;

 private:
  QWidget* parent_;
};

}  // namespace varneth
