#pragma once
// Windows on their screen, as WindowFit says: the screens, the one a window stands on or was
// left on, and the frame the desktop draws round it, read from Qt.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>

#include "visual/Rect.hpp"
#include "visual/WindowFit.hpp"

class QScreen;
class QWidget;

namespace ScreenFit {

/// A rectangle of Qt's as the placement rules take it.
Rect rectOf(const QRect& r);
/// A rectangle of the placement rules as Qt takes it, on whole points.
QRect qtRectOf(const Rect& r);

/// The free area (less the desktop's panels) of the screen `window` stands on, or was left on
/// when it closed; the primary screen's for a window never shown or placed, or whose place
/// lies on no screen any more. None without a screen.
std::optional<Rect> freeArea(const QWidget& window);

/// The window's own area at `size`, where it stands now (or was left), kept inside the free
/// area of its screen; a window whose place lies on no screen any more comes to the middle of
/// the primary screen's. Without a screen, where it stands at `size`.
QRect inside(const QWidget& window, QSize size);

/// The window's own area at `size`, in the middle of its screen's free area, or of `on`'s where
/// given (the screen it is opened from).
QRect centred(const QWidget& window, QSize size, const QScreen* on = nullptr);

/// What the desktop draws round `window`: as the window system tells it once the window has been
/// shown; before that, the frame last seen round another of our windows, else an estimate of a
/// title bar and thin borders (a little too much only places the window a little lower). None
/// for a window without a frame (a popup, a frameless one).
WindowFit::Frame frameOf(const QWidget& window);

/// Places a top-level window again when the frame the desktop draws round it turns out other
/// than the one it was placed with: a window placed before it was shown was placed with an
/// estimate, and the window manager tells the real frame only once it has framed the window.
/// A maximised or full-screen window is left as the desktop put it. The window may go first.
class FrameWatch : public QObject {
 public:
  /// `placeAgain` places `window` as its owner does, now that `frameOf` knows better. With a
  /// `parent` (the window itself, say), the watch goes with it.
  FrameWatch(QWidget& window, std::function<void()> placeAgain, QObject* parent = nullptr);
  ~FrameWatch() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void check();

  QPointer<QWidget> window_;
  std::function<void()> placeAgain_;
  WindowFit::Frame known_;
  bool pending_ = false;
};

}  // namespace ScreenFit
