/*
 * Links the controller's window calls to Qt and sends pointer events back through the handlers
 * given at construction. Drawing is left to NotchView, whose tap callback is wired to the tapped
 * handler here. The unrounded frame is kept for the controller to read back, while Qt gets whole
 * pixels.
 */
#include "notch/NotchPanel.hpp"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QWindow>
#include <cmath>

NotchPanel::NotchPanel(NotchWindowHandlers handlers, AnimationClock clock)
    : NotchView(std::move(clock)), handlers_(std::move(handlers)) {
  // Bypassing the window manager keeps it where it is put and on every workspace; a tool
  // window never shows in task lists.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                 Qt::X11BypassWindowManagerHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_X11DoNotAcceptFocus);
  setFocusPolicy(Qt::NoFocus);
  // Without tracking, Qt sends moves only while a button is held, and plain hovering would never
  // reach the moved handler.
  setMouseTracking(true);
  setProperty("level", level);
  setWindowTitle(QStringLiteral("Zerith notch"));
  onTap = [this] {
    if (handlers_.tapped) handlers_.tapped();
  };
}

void NotchPanel::setFrame(const Rect& frame) {
  frame_ = frame;
  setGeometry(int(std::lround(frame.x)), int(std::lround(frame.y)), int(std::lround(frame.width)),
              int(std::lround(frame.height)));
  update();
}

void NotchPanel::orderFront() {
  // Qualified because the class's own show(state, spring) hides QWidget's.
  if (!isVisible()) QWidget::show();
  raise();
}

void NotchPanel::orderOut() {
  // A hidden window then reads as not inside without waiting for a leave event.
  inside_ = false;
  hide();
}

// May run before the first show: create() makes the native window that carries the flag.
void NotchPanel::setIgnoresMouse(bool ignores) {
  ignoresMouse_ = ignores;
  // On the window itself: changing a widget's flags would hide and re-create it.
  if (!windowHandle()) create();
  if (QWindow* window = windowHandle()) window->setFlag(Qt::WindowTransparentForInput, ignores);
}

void NotchPanel::enterEvent(QEnterEvent* event) {
  inside_ = true;
  if (handlers_.hover) handlers_.hover(true);
  NotchView::enterEvent(event);
}

void NotchPanel::leaveEvent(QEvent* event) {
  inside_ = false;
  if (handlers_.hover) handlers_.hover(false);
  NotchView::leaveEvent(event);
}

void NotchPanel::mouseMoveEvent(QMouseEvent* event) {
  if (handlers_.moved) handlers_.moved({event->position().x(), event->position().y()});
  event->accept();
}
