#pragma once
// The power adapters seen before, and when the current one was plugged in.
// The list is kept as "chargers.json": an array of Seen, newest first.
#include <optional>
#include <string>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"

namespace ChargerMemory {

/// One remembered charger.
struct Seen {
  std::string key;  // the adapter's identity key
  int watts = 0;    // the largest bestWatts seen with this key
  Date firstSeen;
  Date lastSeen;

  bool operator==(const Seen&) const = default;
};
// {"key", "watts", "firstSeen", "lastSeen"}; a missing "key" reads as the empty text.
void to_json(Json& j, const Seen& v);
void from_json(const Json& j, Seen& v);

/// The most chargers kept.
inline constexpr int cap = 20;

/// The list after seeing `adapter` at `now`: latest first, at most `cap` entries.
std::vector<Seen> remember(std::vector<Seen> seen, const Adapter& adapter, Date now);
/// The list without entries whose key is empty, in the same order.
std::vector<Seen> migrate(std::vector<Seen> seen);
/// The largest watts among entries whose key differs from `except` (all entries without one).
std::optional<int> biggestWatts(const std::vector<Seen>& seen, const std::optional<std::string>& except);
/// The plug-in time after `current`, given the previous reading and the time kept so far.
std::optional<Date> pluggedInAt(const std::optional<BatterySnapshot>& previous, const BatterySnapshot& current,
                                std::optional<Date> was, Date now);

}  // namespace ChargerMemory
