/*
 * Lays the samples out as a strip of `kSlots` equal bars, with placeholders on the left while
 * there are too few samples, and words the same history for accessibility.
 */
#include "dashboard/model/HistoryStripLayout.hpp"

#include <algorithm>

#include "texts/MeaningNow.hpp"

HistoryStripLayout HistoryStripLayout::of(const std::vector<HistorySample>& samples, std::optional<int> limit,
                                          double width, double height) {
  HistoryStripLayout layout;
  layout.barWidth = std::max(0.0, (width - (kSlots - 1) * kSpacing) / kSlots);
  if (limit) layout.limitAbove = height * *limit / 100.0;
  // A width that the gaps alone use up gives no bars, though `limitAbove` is already set.
  if (layout.barWidth <= 0) return layout;
  const std::size_t shown = std::min<std::size_t>(samples.size(), kSlots);
  const std::size_t empty = kSlots - shown;
  double x = 0;
  for (std::size_t i = 0; i < empty; ++i, x += layout.barWidth + kSpacing)
    layout.bars.push_back(Bar{x, kPlaceholderHeight, true, false});
  // Takes the last samples of the vector and continues from the placeholders' `x`; a very low
  // percent still gets `kMinimumBar`.
  for (auto it = samples.end() - static_cast<std::ptrdiff_t>(shown); it != samples.end(); ++it, x += layout.barWidth + kSpacing)
    layout.bars.push_back(Bar{x, std::max(height * it->percent / 100.0, kMinimumBar), false, it->charging});
  return layout;
}

std::string historyAccessibilityValue(const std::vector<HistorySample>& samples) {
  if (samples.empty()) return {};
  return Meaning::Now::history(samples.front().percent, samples.back().percent);
}
