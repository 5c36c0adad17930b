#include "widget/model/WidgetPlacement.hpp"

#include <algorithm>

namespace WidgetPlacement {

Rect place(Window window, double width, double height, const Rect& area) {
  double x = area.x + margin;
  double y = area.y + margin;
  switch (window) {
    case Window::small:
      break;
    case Window::medium:
      y += familyHeight + margin;
      break;
    case Window::control:
      x = area.right() - margin - width;
      y = area.y + controlTop;
      break;
  }
  // Inside the area as far as it goes: never past its right or bottom edge, never before its
  // top left corner.
  x = std::max(area.x, std::min(x, area.right() - width));
  y = std::max(area.y, std::min(y, area.bottom() - height));
  return Rect{x, y, width, height};
}

}  // namespace WidgetPlacement
