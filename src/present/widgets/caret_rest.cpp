#include "present/widgets/caret_rest.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace varneth {

CaretRest::CaretRest(int restMs) : flashTime_(QGuiApplication::styleHints()->cursorFlashTime()) {
  rest_.setSingleShot(true);
  rest_.setInterval(restMs);
  connect(&rest_, &QTimer::timeout, this, [this] { Rest(); });
  qApp->installEventFilter(this);
  rest_.start();
}

CaretRest::~CaretRest() {
  qApp->removeEventFilter(this);
  Wake();
}

bool CaretRest::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
      Wake();
      // The timer restarts once per event, not once per widget that the event travels through.
      if (!rest_.isActive() || rest_.remainingTime() < rest_.interval() - 50) rest_.start();
      break;
    default:
      break;
  }
  return false;
}

void CaretRest::Rest() {
  if (resting_ || flashTime_ <= 0) return;
  resting_ = true;
  // A flash time of 0 draws the caret without blinking; the fields take the change at once.
  QGuiApplication::styleHints()->setCursorFlashTime(0);
}

void CaretRest::Wake() {
  if (!resting_) return;
  resting_ = false;
  QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
}

}  // namespace varneth
