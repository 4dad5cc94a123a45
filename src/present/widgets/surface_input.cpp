// Mouse input on the drawn surfaces (Tela, TelCmd, Tela3), the backdrop Imp, which also drags the
// borderless window, and the end button btFim.
#include "present/widgets/surface_input.h"

#include <QMouseEvent>

#include "present/clicks/surface_clicks.h"
#include "present/pictures/picture_targets.h"
#include "present/screen/display.h"
#include "sound/sound.h"

namespace varneth {
namespace {

// Every button other than right and middle, including any extra side buttons, reaches the game as
// the left button.
MouseButton ButtonOf(Qt::MouseButton button) {
  if (button == Qt::RightButton) return MouseButton::kRight;
  if (button == Qt::MiddleButton) return MouseButton::kMiddle;
  return MouseButton::kLeft;
}

}  // namespace

// The shape of each cursor number that PointerMoved, BoxPagePressed and BoxPageMoved return, for
// numbers 1 to 11.
Qt::CursorShape CursorOfNumber(int32_t number) {
  switch (number) {
    case 1:
      return Qt::DragMoveCursor;
    case 2:
      return Qt::PointingHandCursor;
    case 3:
      return Qt::SplitHCursor;
    case 4:
      return Qt::DragCopyCursor;
    case 5:
      return Qt::ForbiddenCursor;
    case 6:
      return Qt::SplitVCursor;
    case 7:
      return Qt::BusyCursor;
    case 8:
      return Qt::BlankCursor;
    case 9:
      return Qt::ClosedHandCursor;
    case 10:
      return Qt::WaitCursor;
    case 11:
      return Qt::CrossCursor;
    default:
      return Qt::ArrowCursor;
  }
}

SurfaceInput::SurfaceInput(MainWindow& window, Interpreter& in) : window_(window), in_(in) {
  // With tracking on, the backdrop gets moves with no button held, so the cursor and hovered area
  // follow the pointer before any press.
  window_.Imp()->setMouseTracking(true);
  for (QWidget* surface :
       {static_cast<QWidget*>(window_.Tela()), static_cast<QWidget*>(window_.TelCmd()),
        static_cast<QWidget*>(window_.Tela3()), static_cast<QWidget*>(window_.Imp()),
        static_cast<QWidget*>(window_.BtFim())})
    surface->installEventFilter(this);
  // The filter goes on Legda and Sombra too: their presses go to CaptionPressed, and all of their
  // mouse events stop here.
  window_.Legda()->installEventFilter(this);
  window_.Sombra()->installEventFilter(this);
}

// Returning true keeps the event from the widget, so the watched widgets never handle these three
// mouse events themselves; while MainInputStopped holds, they are all dropped.
bool SurfaceInput::eventFilter(QObject* watched, QEvent* event) {
  QEvent::Type type = event->type();
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease)
    return false;
  if (MainInputStopped(in_)) return true;
  if (watched == window_.BtFim()) return EndButton(event);
  if (watched == window_.Legda() || watched == window_.Sombra()) {
    if (type == QEvent::MouseButtonPress) CaptionPressed(in_);
    return true;
  }
  auto* widget = static_cast<QWidget*>(watched);
  // BtFim, Legda and Sombra have already returned, so any widget left that is not Tela, TelCmd or
  // Imp is taken as Tela3.
  Surface surface = watched == window_.Tela()     ? Surface::kScreen
                    : watched == window_.TelCmd() ? Surface::kPanel
                    : watched == window_.Imp()    ? Surface::kBackdrop
                                                  : Surface::kModel3;
  auto* mouse = static_cast<QMouseEvent*>(event);
  QPoint at = mouse->position().toPoint();
  // The picture screen shows its buffer stretched: points go back to the buffer's pixels.
  if (surface == Surface::kScreen) {
    const Bitmap& shown = window_.Tela()->Shown();
    // Integer scaling with truncation; for example, a widget 640 wide showing a 320-wide buffer
    // maps x = 301 to 301 * 320 / 640 = 150. The zero checks keep the division defined.
    if (widget->width() > 0 && widget->height() > 0 && !shown.IsEmpty())
      at = QPoint(at.x() * shown.Width() / widget->width(),
                  at.y() * shown.Height() / widget->height());
  }
  // The pointer is over the area it presses, even when no move came first.
  int32_t cursor = PointerMoved(in_, surface, at.x(), at.y());
  bool backdrop = surface == Surface::kBackdrop;
  QPoint global = mouse->globalPosition().toPoint();
  if (type == QEvent::MouseMove) {
    widget->setCursor(CursorOfNumber(cursor));
    // A move drags the window only while no game area is hovered, so holding the pointer over an
    // area of the backdrop leaves the window still.
    if (backdrop && dragging_ && DisplayOf(in_).areas.hovered < 0) DragWindow(global);
  } else if (type == QEvent::MouseButtonPress) {
    if (backdrop) {
      dragging_ = true;
      // The offset from the window's corner: a press at global (500, 300) on a window at (400,
      // 200) keeps (100, 100). A move to (520, 310) then puts the window at (420, 210).
      grabbed_ = global - window_.pos();
    }
    PointerPressed(in_, surface, ButtonOf(mouse->button()), at.x(), at.y());
  } else {
    // Any release on the backdrop ends the drag, wherever the pointer went.
    if (backdrop) dragging_ = false;
    PointerReleased(in_, surface, at.x(), at.y());
  }
  return true;
}

void SurfaceInput::DragWindow(QPoint global) {
  // The point grabbed stays under the pointer: the window moves by the pointer's way since the
  // press. A window shown scaled on the whole screen stays where it is.
  if (window_.Scaled()) return;
  window_.move(global - grabbed_);
}

// On press, the "D-" picture is shown and one click sound plays; on release, the "U-" picture is
// shown and the other sound plays, then the game ends. With no picture name set, the sounds and
// the quit still happen. Moves over the button are dropped as well.
bool SurfaceInput::EndButton(QEvent* event) {
  Display& d = DisplayOf(in_);
  const std::string& name = in_.game.Setting(SettingsLine::kEndButtonPicture);
  auto show = [&](const char* prefix) {
    if (name.empty()) return;
    in_.RunGuarded([&] {
      LoadPictureOrFail(in_.game.Files(), in_.game.PictureDir, prefix + name, d.endButton);
    });
    d.PicturesChanged();
  };
  if (event->type() == QEvent::MouseButtonPress) {
    show("D-");
    PlayWave(in_, "clk0a.wav", false);
  } else if (event->type() == QEvent::MouseButtonRelease) {
    show("U-");
    PlayWave(in_, "clk0b.wav", false);
    // Pending events run first, so the 200 ms pause comes after them; only then is the loop asked
    // to quit.
    in_.platform.loop.ProcessEvents();
    in_.platform.loop.Sleep(200);
    in_.platform.loop.Quit();
  }
  return true;
}

}  // namespace varneth
