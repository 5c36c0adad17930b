#pragma once
// One sleep on battery: how much charge it cost and how often the Mac woke itself.
#include <optional>

#include "model/Date.hpp"
#include "model/Json.hpp"

namespace SleepDrain {

/// One sleep on battery, from the asleep mark to the settled wake mark.
struct Stretch {
  Date start;
  Date end;
  int fromPercent = 0;
  int toPercent = 0;
  std::optional<int> darkWakes;  // wakes during the sleep; nothing when unknown

  /// Points lost over the sleep, never below 0.
  int lost() const { return fromPercent - toPercent > 0 ? fromPercent - toPercent : 0; }
  /// Length of the sleep in whole minutes, cut toward zero.
  int minutes() const { return static_cast<int>((end - start) / 60); }

  bool operator==(const Stretch&) const = default;
};

void to_json(Json& j, const Stretch& v);
void from_json(const Json& j, Stretch& v);

}  // namespace SleepDrain
