#pragma once
// The Alerts tab without drawing it: each alert kind's badge and button, and the order in
// which rows are made so that a long history never holds up a frame.
#include <cstddef>
#include <optional>
#include <string_view>

#include "rules/BatteryAlert.hpp"
#include "visual/Accent.hpp"

struct AlertLook {
  std::string_view symbol;
  Accent accent;
  /// The kinds about the charge limit itself offer to open the battery settings.
  bool opensBatterySettings = false;
  /// The kinds whose words point at "How to allow it" offer the page that tells how to let the
  /// application switch the limit.
  bool opensAccessPage = false;

  /// The badge and button of a kind.
  static AlertLook of(BatteryAlert::Kind kind);

  bool operator==(const AlertLook&) const = default;
};

/// Rows are made in batches between event-loop turns: the first screenful (and at least up to
/// the highlighted row) at once, the rest `batch` at a time.
namespace AlertRowBatches {
inline constexpr std::size_t batch = 40;
/// A row is never shorter than this, so a screenful never needs more rows than this gives.
inline constexpr double shortestRow = 60;
/// Rows to make before the first frame: enough to fill `viewportHeight`, and through the
/// highlighted row when there is one; never more than `total`.
std::size_t initial(std::size_t total, double viewportHeight, std::optional<std::size_t> highlighted);
/// Rows made after one more batch, from `made`.
std::size_t next(std::size_t total, std::size_t made);
}  // namespace AlertRowBatches
