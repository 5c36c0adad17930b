#include "visual/views/ScreenFit.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "visual/WindowFit.hpp"

namespace ScreenFit {

Rect rectOf(const QRect& r) { return Rect{double(r.x()), double(r.y()), double(r.width()), double(r.height())}; }

QRect qtRectOf(const Rect& r) {
  return QRect(int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.width)), int(std::lround(r.height)));
}

}  // namespace ScreenFit

namespace {

using ScreenFit::qtRectOf;
using ScreenFit::rectOf;

/// A title bar and thin borders as common desktops draw them round a window, in points.
constexpr WindowFit::Frame kFrameEstimate{4, 40, 4, 4};

/// The frame last seen round one of the process's windows: the desktop draws the same round the next.
std::optional<WindowFit::Frame>& frameSeen() {
  static std::optional<WindowFit::Frame> seen;
  return seen;
}

bool hasFrame(const QWidget& window) {
  if (!window.isWindow() || window.windowFlags().testFlag(Qt::FramelessWindowHint)) return false;
  switch (window.windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
      return false;
    default:
      return true;
  }
}

/// The screens a window may stand on, the primary one first. A window never shown or placed
/// has no place of its own yet: it goes to the primary screen.
std::vector<WindowFit::Screen> screensFor(const QWidget& window) {
  std::vector<WindowFit::Screen> screens;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return screens;
  const auto add = [&screens](const QScreen* screen) {
    screens.push_back(WindowFit::Screen{rectOf(screen->geometry()), rectOf(screen->availableGeometry())});
  };
  add(primary);
  const bool placed =
      window.isVisible() || window.testAttribute(Qt::WA_Moved) || window.testAttribute(Qt::WA_WState_Created);
  if (!placed) return screens;
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != primary) add(screen);
  return screens;
}

}  // namespace

namespace ScreenFit {

WindowFit::Frame frameOf(const QWidget& window) {
  if (!hasFrame(window)) return {};
  // Kept by Qt from the window's last showing while it is hidden.
  const QRect own = window.geometry();
  const QRect outer = window.frameGeometry();
  const WindowFit::Frame told{double(std::max(0, own.left() - outer.left())),
                              double(std::max(0, own.top() - outer.top())),
                              double(std::max(0, outer.right() - own.right())),
                              double(std::max(0, outer.bottom() - own.bottom()))};
  if (told != WindowFit::Frame{}) {
    frameSeen() = told;
    return told;
  }
  // Shown and still unframed: no window manager has framed it (yet); the watch hears of it when one does.
  if (window.isVisible()) return told;
  return frameSeen().value_or(kFrameEstimate);
}

std::optional<Rect> freeArea(const QWidget& window) {
  const auto screens = screensFor(window);
  if (screens.empty()) return std::nullopt;
  return screens[WindowFit::screenOf(rectOf(window.frameGeometry()), screens).value_or(0)].free;
}

QRect inside(const QWidget& window, QSize size) {
  const QRect wanted(window.geometry().topLeft(), size);
  return qtRectOf(WindowFit::onItsScreen(rectOf(wanted), screensFor(window), frameOf(window)));
}

QRect centred(const QWidget& window, QSize size, const QScreen* on) {
  const auto area = on && QGuiApplication::screens().contains(const_cast<QScreen*>(on))
                        ? std::optional<Rect>(rectOf(on->availableGeometry()))
                        : freeArea(window);
  if (!area) return QRect(window.geometry().topLeft(), size);
  return qtRectOf(WindowFit::centred(size.width(), size.height(), *area, frameOf(window)));
}

FrameWatch::FrameWatch(QWidget& window, std::function<void()> placeAgain, QObject* parent)
    : QObject(parent),
      window_(&window), placeAgain_(std::move(placeAgain)), known_(frameOf(window)) {
  window.installEventFilter(this);
}

FrameWatch::~FrameWatch() {
  if (window_) window_->removeEventFilter(this);
}

bool FrameWatch::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (watched == window_ && !pending_ &&
      (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange)) {
    // After the window system's answer has been taken in.
    pending_ = true;
    QTimer::singleShot(0, this, [this] { check(); });
  }
  return QObject::eventFilter(watched, event);
}

void FrameWatch::check() {
  pending_ = false;
  if (!window_ || !window_->isVisible()) return;
  const WindowFit::Frame now = frameOf(*window_);
  if (now == known_) return;
  known_ = now;
  if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) return;
  if (placeAgain_) placeAgain_();
}

}  // namespace ScreenFit
