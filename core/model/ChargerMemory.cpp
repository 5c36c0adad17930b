/*
 * Keeps the list of chargers seen and works out when the current one was plugged in. The list
 * functions take the old list and return a new one or a figure from it, so the caller has to store
 * the result.
 */
#include "model/ChargerMemory.hpp"

#include <algorithm>

namespace ChargerMemory {

void to_json(Json& j, const Seen& v) {
  j = Json{{"key", v.key}, {"watts", v.watts}, {"firstSeen", v.firstSeen}, {"lastSeen", v.lastSeen}};
}

void from_json(const Json& j, Seen& v) {
  v.key = jsonc::getOr<std::string>(j, "key", "");
  v.watts = jsonc::get<int>(j, "watts");
  v.firstSeen = jsonc::get<Date>(j, "firstSeen");
  v.lastSeen = jsonc::get<Date>(j, "lastSeen");
}

std::vector<Seen> remember(std::vector<Seen> seen, const Adapter& adapter, Date now) {
  auto it = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.key == adapter.key; });
  if (it != seen.end()) {
    it->lastSeen = now;
    // The rating only grows: a charger stored at 96 that now reports 60 stays at 96.
    it->watts = std::max(it->watts, adapter.bestWatts);
  } else {
    seen.push_back(Seen{adapter.key, adapter.bestWatts, now, now});
  }
  // Sorting must come before the cut, so that the entries dropped are those unseen for longest.
  std::stable_sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) { return a.lastSeen > b.lastSeen; });
  if (seen.size() > static_cast<size_t>(cap)) seen.resize(cap);
  return seen;
}

std::vector<Seen> migrate(std::vector<Seen> seen) {
  std::erase_if(seen, [](const Seen& s) { return s.key.empty(); });
  return seen;
}

std::optional<int> biggestWatts(const std::vector<Seen>& seen, const std::optional<std::string>& except) {
  std::optional<int> biggest;
  for (const auto& s : seen) {
    if (except && s.key == *except) continue;
    if (!biggest || s.watts > *biggest) biggest = s.watts;
  }
  return biggest;
}

std::optional<Date> pluggedInAt(const std::optional<BatterySnapshot>& previous, const BatterySnapshot& current,
                                std::optional<Date> was, Date now) {
  // With no earlier reading a fresh plug-in can't be told from an old one, so the kept time
  // stands.
  if (!previous) return was;
  if (!current.pluggedIn) return was;
  if (!previous->pluggedIn) return now;
  if (!previous->adapter || !current.adapter) return was;
  // A changed key or wattage between two plugged-in readings counts as a new plug-in.
  if (previous->adapter->key == current.adapter->key && previous->adapter->watts == current.adapter->watts) return was;
  return now;
}

}  // namespace ChargerMemory
