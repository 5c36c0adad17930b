#pragma once
// A request to keep the machine awake for a while, and when it is over.
#include <array>
#include <optional>

#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"

struct KeepAwake {
  /// When keep-awake ends; nothing means until the user turns it off.
  std::optional<Date> until;

  /// The durations offered, in minutes, in order; nothing stands for "until turned off".
  static const std::array<std::optional<int>, 3> options;
  /// On battery, keep-awake ends at this percent or below.
  static constexpr int floor = 10;

  /// A request of `minutes` from `now` (nothing: until turned off).
  static KeepAwake starting(std::optional<int> minutes, Date now);

  bool isOver(const BatterySnapshot& snapshot, Date now) const;

  bool operator==(const KeepAwake&) const = default;
};
