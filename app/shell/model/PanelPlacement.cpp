#include "shell/model/PanelPlacement.hpp"

#include <algorithm>

#include "visual/WindowFit.hpp"

namespace PanelPlacement {

Rect frame(const std::optional<Rect>& anchor, const Rect& available, double height) {
  Rect out{0, 0, std::min(width, available.width), std::min(height, available.height)};
  if (anchor) {
    out.x = anchor->centreX() - out.width / 2;
    out.y = anchor->centreY() > available.centreY() ? anchor->y - out.height : anchor->bottom();
  } else {
    out.x = available.right() - out.width;
    out.y = available.y;
  }
  return WindowFit::inside(out, available);
}

double maxHeight(std::optional<double> availableHeight) {
  return availableHeight ? *availableHeight - screenMargin : fallbackMaxHeight;
}

}  // namespace PanelPlacement
