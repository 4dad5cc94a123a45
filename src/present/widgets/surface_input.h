// Mouse input on the drawn surfaces (Tela, TelCmd, Tela3), the backdrop Imp, which also drags the
// borderless window, and the end button btFim.
#pragma once

#include <QObject>
#include <QPoint>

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
  // The window follows the pointer while the backdrop is held over none of its areas.
  void DragWindow(QPoint global);

  MainWindow& window_;
  Interpreter& in_;
  bool dragging_ = false;
  QPoint grabbed_;  // the point of the window under the pointer when the backdrop was pressed
};

// The pointer shape of a cursor number (0 and unknown numbers: the arrow).
Qt::CursorShape CursorOfNumber(int32_t number);

}  // namespace varneth
