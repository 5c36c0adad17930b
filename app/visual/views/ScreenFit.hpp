#pragma once
// Windows on their screen, as WindowFit says: the screens, the one a window stands on or was
// left on, and the frame the desktop draws round it, read from Qt.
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

/// The free area (less the desktop's panels) of the screen `window` stands on, or was left on
/// when it closed; the primary screen's for a window never shown or placed, or whose place
/// lies on no screen any more. None without a screen.
std::optional<Rect> freeArea(const QWidget& window);

/// The window's own area at `size`, where it stands now (or was left), kept inside the free
/// area of its screen; a window whose place lies on no screen any more comes to the middle of
/// the primary screen's. Without a screen, where it stands at `size`.
QRect inside(const QWidget& window, QSize size);

/// The window's own area at `size`, in the middle of its screen's free area.
QRect centred(const QWidget& window, QSize size);

}  // namespace ScreenFit
