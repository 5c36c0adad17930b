#include "widget/model/WidgetPlacement.hpp"

#include "visual/WindowFit.hpp"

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
  return WindowFit::inside(Rect{x, y, width, height}, area);
}

}  // namespace WidgetPlacement
