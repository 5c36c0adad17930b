#pragma once
// Every window stays on its screen: one that opens or grows lies, frame and all, inside the
// free area (the screen less its panels) of the screen it stands on, or was left on when it
// closed. It keeps its place where it fits, moves back by as little as it takes where it
// would run past an edge, and where the area is smaller than the window, takes the area's
// size and lets its content scroll. Only a window whose place lies on no screen any more (its
// screen was unplugged) comes to the primary screen, in the middle of it.
#include <cstddef>
#include <optional>
#include <vector>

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

/// A screen: all of it, and its free area.
struct Screen {
  Rect whole;
  Rect free;
};

/// Which of `screens` a window at `place` (its frame) stands on: the one that holds the most of
/// it, the first of equals; none where it lies on no screen.
std::optional<std::size_t> screenOf(const Rect& place, const std::vector<Screen>& screens);

/// The window's own area for `wanted` (where it stands or was left, at the size it asks for)
/// among `screens`, the primary one first: inside the free area of the screen it stands on,
/// as `inside` says; on no screen, in the middle of the primary screen's free area. Without
/// screens, `wanted`.
Rect onItsScreen(const Rect& wanted, const std::vector<Screen>& screens, const Frame& frame = {});

}  // namespace WindowFit
