#pragma once
// Whether a view is on screen now, and word when that may have changed: its window shown or
// hidden, minimised or restored, exposed or covered whole. A moving view runs its timers only
// while this holds, so a closed or minimised window costs nothing.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>

class OnScreen : public QObject {
 public:
  /// Watches the window of `view` and calls `changed` (after the window's own handling) when
  /// it may have come on or gone off the screen. The view calls `follow` from its show event,
  /// so a new window is watched.
  OnScreen(QWidget* view, std::function<void()> changed);

  /// Shown, in a window that is neither minimised nor unexposed.
  static bool test(const QWidget* view);
  /// Watches the window the view is in now.
  void follow();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* view_;
  std::function<void()> changed_;
  QPointer<QWidget> watchedWidget_;
  QPointer<QWindow> watchedWindow_;
};
