// Text carets that stop blinking when nobody types, as the desktop's own text fields do: a
// blinking caret repaints its field twice a second, which is most of what an idle game costs.
#pragma once

#include <QObject>
#include <QTimer>

namespace varneth {

// Watches the application's input. After `restMs` without a key or a mouse button, every caret
// stops blinking and stays drawn; the next key or button press sets them blinking again.
class CaretRest : public QObject {
 public:
  explicit CaretRest(int restMs = 10000);
  ~CaretRest() override;

  bool Resting() const { return resting_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Rest();
  void Wake();

  int flashTime_;  // the desktop's blink period, restored on waking
  QTimer rest_;
  bool resting_ = false;
};

}  // namespace varneth
