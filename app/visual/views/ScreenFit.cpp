#include "visual/views/ScreenFit.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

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

/// The desktop's frame round a shown window; none is known before it is shown.
WindowFit::Frame frameOf(const QWidget& window) {
  if (!window.isVisible()) return {};
  const QRect own = window.geometry();
  const QRect outer = window.frameGeometry();
  return WindowFit::Frame{double(std::max(0, own.left() - outer.left())), double(std::max(0, own.top() - outer.top())),
                          double(std::max(0, outer.right() - own.right())),
                          double(std::max(0, outer.bottom() - own.bottom()))};
}

}  // namespace

namespace ScreenFit {

std::optional<Rect> freeArea(const QWidget& window) {
  const QScreen* screen = window.isVisible() ? window.screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return std::nullopt;
  return rectOf(screen->availableGeometry());
}

QRect inside(const QWidget& window, QSize size) {
  const QRect wanted(window.geometry().topLeft(), size);
  const auto area = freeArea(window);
  if (!area) return wanted;
  return qtRectOf(WindowFit::inside(rectOf(wanted), *area, frameOf(window)));
}

QRect centred(const QWidget& window, QSize size) {
  const auto area = freeArea(window);
  if (!area) return QRect(window.geometry().topLeft(), size);
  return qtRectOf(WindowFit::centred(size.width(), size.height(), *area, frameOf(window)));
}

}  // namespace ScreenFit
