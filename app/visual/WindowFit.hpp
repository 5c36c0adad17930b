#pragma once
// Every window stays on its screen: one that opens or grows lies, frame and all, inside the
// screen's free area (the screen less its panels). It keeps its place where it fits, moves
// back by as little as it takes where it would run past an edge, and where the area is
// smaller than the window, takes the area's size and lets its content scroll.
#include "visual/Rect.hpp"

namespace WindowFit {

/// What the desktop draws round a window's own area (its title bar and borders).
struct Frame {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  bool operator==(const Frame&) const = default;
};

/// The window's own area for `wanted` (where it stands now, at the size it asks for) on a
/// screen whose free area is `area`: at most as large as the area less the frame, and moved
/// so that its frame lies inside the area.
Rect inside(const Rect& wanted, const Rect& area, const Frame& frame = {});

/// A window of `width` by `height` in the middle of `area` (on whole points), kept inside it
/// as above.
Rect centred(double width, double height, const Rect& area, const Frame& frame = {});

}  // namespace WindowFit
