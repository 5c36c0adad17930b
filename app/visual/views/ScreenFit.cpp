#include "visual/views/ScreenFit.hpp"

#include <QGuiApplication>
#include <QScreen>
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

/// The desktop's frame round a shown window; none is known before it is shown.
WindowFit::Frame frameOf(const QWidget& window) {
  if (!window.isVisible()) return {};
  const QRect own = window.geometry();
  const QRect outer = window.frameGeometry();
  return WindowFit::Frame{double(std::max(0, own.left() - outer.left())), double(std::max(0, own.top() - outer.top())),
                          double(std::max(0, outer.right() - own.right())),
                          double(std::max(0, outer.bottom() - own.bottom()))};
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

std::optional<Rect> freeArea(const QWidget& window) {
  const auto screens = screensFor(window);
  if (screens.empty()) return std::nullopt;
  return screens[WindowFit::screenOf(rectOf(window.frameGeometry()), screens).value_or(0)].free;
}

QRect inside(const QWidget& window, QSize size) {
  const QRect wanted(window.geometry().topLeft(), size);
  return qtRectOf(WindowFit::onItsScreen(rectOf(wanted), screensFor(window), frameOf(window)));
}

QRect centred(const QWidget& window, QSize size) {
  const auto area = freeArea(window);
  if (!area) return QRect(window.geometry().topLeft(), size);
  return qtRectOf(WindowFit::centred(size.width(), size.height(), *area, frameOf(window)));
}

}  // namespace ScreenFit
