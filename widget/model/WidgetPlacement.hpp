#pragma once
// Where the widget program's windows open, in the free area of the primary screen (the screen
// less its panels). The battery widget lies on the desktop in its top left corner, each family
// in a place of its own (the small one first, the medium one under it), so both can stand there
// at once. The limit toggle hangs at the top right, where a control centre drops from the top
// panel, under the row in which the application's stand-in for the tray sits.
#include "visual/Rect.hpp"

namespace WidgetPlacement {

enum class Window { small, medium, control };

/// Space between a window and the area's edges, and between the two families.
inline constexpr double margin = 16;
/// The height both families of the battery widget share.
inline constexpr double familyHeight = 170;
/// How far the toggle stays below the area's top: clear of the stand-in's row.
inline constexpr double controlTop = 40;

/// The frame of `window`, `width` by `height`, in `area`, kept inside it as every window is
/// (WindowFit): where the area is too small, the area's size from its top left corner.
Rect place(Window window, double width, double height, const Rect& area);

}  // namespace WidgetPlacement
