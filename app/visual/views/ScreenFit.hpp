#pragma once
// Windows on their screen, as WindowFit says: the free area of the screen a window stands on
// and the frame the desktop draws round it, read from Qt.
#include <QRect>
#include <QSize>
#include <optional>

#include "visual/Rect.hpp"

class QWidget;

namespace ScreenFit {

/// A rectangle of Qt's as the placement rules take it.
Rect rectOf(const QRect& r);
/// A rectangle of the placement rules as Qt takes it, on whole points.
QRect qtRectOf(const Rect& r);

/// The free area (less the desktop's panels) of the screen `window` stands on, the primary
/// screen's for a window not shown yet; none without a screen.
std::optional<Rect> freeArea(const QWidget& window);

/// The window's own area at `size`, where it stands now, kept inside its screen's free area.
/// Without a screen, where it stands at `size`.
QRect inside(const QWidget& window, QSize size);

/// The window's own area at `size`, in the middle of its screen's free area.
QRect centred(const QWidget& window, QSize size);

}  // namespace ScreenFit
