// Mouse input on the drawn surfaces (Tela, TelCmd, Tela3) and on the end button btFim.
#pragma once

#include <QObject>

#include "engine/interpreter.h"
#include "present/widgets/main_window.h"

namespace varneth {

class SurfaceInput : public QObject {
 public:
  SurfaceInput(MainWindow& window, Interpreter& in);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool EndButton(QEvent* event);

  MainWindow& window_;
  Interpreter& in_;
};

// The pointer shape of a cursor number (0 and unknown numbers: the arrow).
Qt::CursorShape CursorOfNumber(int32_t number);

}  // namespace varneth
