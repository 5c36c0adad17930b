#pragma once
// The adapter wattages a laptop model ships with and charges fast at.
#include <optional>
#include <string_view>

struct MacPower {
  /// Watts of the adapter shipped with the model.
  int wants = 0;
  /// Watts named for fast charging (sometimes the same as `wants`).
  int fast = 0;

  /// The date of the table's source data.
  static constexpr std::string_view sourceDate = "2026-11-06";

  /// The wattages of a model identifier ("Mac15,8"): exact, whole-text match; nothing for an unlisted model.
  static std::optional<MacPower> lookup(std::string_view model);

  bool operator==(const MacPower&) const = default;
};
