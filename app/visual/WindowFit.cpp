/*
 * Fits window rectangles into the free areas of screens. Sizes and positions passed in and out are
 * those of the window's own area; the frame is added for the overlap test and allowed for when
 * clamping. Placement first looks for the screen the window stands on and falls back to centring
 * on the first one, and both paths end in the same clamping step.
 */
#include "visual/WindowFit.hpp"

#include <algorithm>
#include <cmath>

namespace WindowFit {

Rect inside(const Rect& wanted, const Rect& area, const Frame& frame) {
  // A frame wider than the area would leave negative room, so the width stops at zero.
  const double roomX = std::max(0.0, area.width - frame.left - frame.right);
  const double roomY = std::max(0.0, area.height - frame.top - frame.bottom);
  Rect out{wanted.x, wanted.y, std::min(wanted.width, roomX), std::min(wanted.height, roomY)};
  // Past the right or bottom edge first, so that a window larger than the area starts at its
  // left or top edge.
  out.x = std::max(area.x + frame.left, std::min(out.x, area.right() - frame.right - out.width));
  out.y = std::max(area.y + frame.top, std::min(out.y, area.bottom() - frame.bottom - out.height));
  return out;
}

Rect centred(double width, double height, const Rect& area, const Frame& frame) {
  const double outerWidth = width + frame.left + frame.right;
  const double outerHeight = height + frame.top + frame.bottom;
  // An outer width of 801 in an area of 1000 leaves 99.5 on each side, floored to 99.
  const Rect wanted{area.x + std::floor((area.width - outerWidth) / 2) + frame.left,
                    area.y + std::floor((area.height - outerHeight) / 2) + frame.top, width, height};
  return inside(wanted, area, frame);
}

std::optional<std::size_t> screenOf(const Rect& place, const std::vector<Screen>& screens) {
  std::optional<std::size_t> found;
  double most = 0;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const Rect& s = screens[i].whole;
    const double across = std::min(place.right(), s.right()) - std::max(place.x, s.x);
    const double down = std::min(place.bottom(), s.bottom()) - std::max(place.y, s.y);
    if (across <= 0 || down <= 0) continue;
    // The strict comparison keeps the earlier screen when two hold equal parts.
    if (across * down > most) {
      most = across * down;
      found = i;
    }
  }
  return found;
}

Rect onItsScreen(const Rect& wanted, const std::vector<Screen>& screens, const Frame& frame) {
  if (screens.empty()) return wanted;
  // The overlap is judged with the frame included, since `screenOf` expects the outer rectangle.
  const Rect outer{wanted.x - frame.left, wanted.y - frame.top, wanted.width + frame.left + frame.right,
                   wanted.height + frame.top + frame.bottom};
  if (const auto on = screenOf(outer, screens)) return inside(wanted, screens[*on].free, frame);
  return centred(wanted.width, wanted.height, screens.front().free, frame);
}

}  // namespace WindowFit
