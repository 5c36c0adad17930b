#pragma once
// When the Mac was unplugged and when it came back to power: the raw material of
// the learned departure times. Kept in "departures.json".
#include <optional>
#include <vector>

#include "model/Date.hpp"
#include "model/Json.hpp"

struct BatterySnapshot;

struct DepartureLedger {
  struct Unplug {
    Date at;                      // the first reading on battery
    bool afterWake = false;       // that reading came after a gap: the real unplug lies before `at`
    std::optional<Date> backAt;   // the first reading on power again

    /// A short unplug (changing chargers or rooms), never a departure.
    bool isSwap() const;
    bool operator==(const Unplug&) const = default;
  };

  static constexpr std::size_t keep = 400;
  static constexpr double maxGap = 90;
  static constexpr double swapWindow = 1200;

  std::vector<Unplug> unplugs;  // oldest first, at most `keep`

  bool operator==(const DepartureLedger&) const = default;

  /// One reading: an unplug is appended on the way to battery, the newest open one is
  /// closed on the way back. `lastTick` is the time of the previous reading, if any.
  static DepartureLedger step(DepartureLedger ledger, const std::optional<BatterySnapshot>& previous,
                              const BatterySnapshot& current, std::optional<Date> lastTick, Date now);
};

void to_json(Json& j, const DepartureLedger::Unplug& v);
void from_json(const Json& j, DepartureLedger::Unplug& v);
void to_json(Json& j, const DepartureLedger& v);
void from_json(const Json& j, DepartureLedger& v);
