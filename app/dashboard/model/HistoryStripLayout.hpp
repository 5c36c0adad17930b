#pragma once
// The recent battery level as bars: a fixed number of slots, the newest sample on the right,
// placeholders where the history has not filled up yet, and a line at the charge limit.
#include <optional>
#include <string>
#include <vector>

#include "poller/HistorySample.hpp"

struct HistoryStripLayout {
  static constexpr int kSlots = 45;
  static constexpr double kSpacing = 2;
  static constexpr double kPlaceholderHeight = 4;
  static constexpr double kMinimumBar = 4;

  struct Bar {
    double x = 0;
    double height = 0;
    /// An empty slot: a faint short capsule.
    bool placeholder = false;
    /// The sample was charging (the charging colours).
    bool charging = false;
    bool operator==(const Bar&) const = default;
  };
  /// Each bar's width; 0 when the strip is too narrow for bars (then only the limit line draws).
  double barWidth = 0;
  /// Placeholders first, then the newest `kSlots` samples, oldest to newest; none at width 0.
  std::vector<Bar> bars;
  /// The limit line's height above the bottom (its lower edge), when a limit is given.
  std::optional<double> limitAbove;

  static HistoryStripLayout of(const std::vector<HistorySample>& samples, std::optional<int> limit, double width,
                               double height);
  bool operator==(const HistoryStripLayout&) const = default;
};

/// The strip's spoken value: from the first to the last sample of all of them; empty without samples.
std::string historyAccessibilityValue(const std::vector<HistorySample>& samples);
