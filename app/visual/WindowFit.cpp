#include "visual/WindowFit.hpp"

#include <algorithm>
#include <cmath>

namespace WindowFit {

Rect inside(const Rect& wanted, const Rect& area, const Frame& frame) {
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
  const Rect wanted{area.x + std::floor((area.width - outerWidth) / 2) + frame.left,
                    area.y + std::floor((area.height - outerHeight) / 2) + frame.top, width, height};
  return inside(wanted, area, frame);
}

}  // namespace WindowFit
