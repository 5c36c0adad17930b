/*
 * Filters the events of the view's top-level widget and of its native window, and answers a show,
 * hide, state change or expose with a call of `changed_` from the event loop. `follow` moves both
 * filters when the view comes into another window; nothing is watched before its first call.
 */
#include "visual/views/OnScreen.hpp"

#include <QEvent>
#include <QTimer>

OnScreen::OnScreen(QWidget* view, std::function<void()> changed)
    : QObject(view), view_(view), changed_(std::move(changed)) {}

bool OnScreen::test(const QWidget* view) {
  if (!view->isVisible()) return false;
  const QWidget* top = view->window();
  if (top->isMinimized()) return false;
  const QWindow* handle = top->windowHandle();
  // The handle is null until the native window has been created.
  return handle && handle->isExposed();
}

void OnScreen::follow() {
  QWidget* top = view_->window();
  if (watchedWidget_ != top) {
    if (watchedWidget_) watchedWidget_->removeEventFilter(this);
    watchedWidget_ = top;
    // A view that is its own window gets no widget filter; its native window is watched below.
    if (top != view_) top->installEventFilter(this);
  }
  QWindow* handle = top->windowHandle();
  if (watchedWindow_ != handle) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = handle;
    if (handle) handle->installEventFilter(this);
  }
}

bool OnScreen::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
      // The window's own handling comes first; the view follows its new state.
      QTimer::singleShot(0, this, [this] {
        follow();
        if (changed_) changed_();
      });
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
