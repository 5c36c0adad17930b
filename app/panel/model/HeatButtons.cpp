/*
 * Chooses the heat card's buttons from the fixes on offer and tells whether their widths fit in
 * one row.
 */
#include "panel/model/HeatButtons.hpp"

#include <algorithm>

HeatButtons HeatButtons::of(const std::vector<HeatFix>& fixes, bool canOpen) {
  HeatButtons out;
  const std::size_t shown = std::min<std::size_t>(fixes.size(), shownFixes);
  for (std::size_t i = 0; i < shown; ++i) out.buttons.push_back({fixes[i], i == 0});
  // With no fix this button becomes the prominent one.
  if (canOpen && fixes.size() <= 1) out.buttons.push_back({std::nullopt, fixes.empty()});
  out.restartNote = std::any_of(fixes.begin(), fixes.end(), [](const HeatFix& f) { return f.is<HeatFix::RestartBrowser>(); });
  return out;
}

bool HeatButtons::fitInRow(const std::vector<double>& widths, double available) {
  if (widths.empty()) return true;
  // Gaps lie only between buttons: widths 100 and 90 need 198.
  double total = rowSpacing * static_cast<double>(widths.size() - 1);
  for (double w : widths) total += w;
  return total <= available;
}
