#include "dashboard/model/ShareBarLook.hpp"

#include <algorithm>

namespace ShareBarLook {

double fillWidth(double fraction, double width) {
  if (!(fraction > 0) || !(width > 0)) return 0;
  if (fraction >= 1) return width;
  return std::min(width, std::max(kLeastFill, fraction * width));
}

double glowOpacity(double fraction) { return fraction > 0.5 ? 0.5 : 0; }

}  // namespace ShareBarLook
