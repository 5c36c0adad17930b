/*
 * Judges device readings by their age, the seconds between seenAt and a "now" the caller passes
 * in, and keeps no state of its own. The filters copy matching readings in their given order,
 * quiet picks a single one, and merge builds the next roster from the stored and the new readings.
 * The remaining functions decide when a device read may happen and which paired devices still lack
 * one.
 */
#include "model/DeviceRoster.hpp"

#include <algorithm>
#include <set>

#include "model/UnicodeText.hpp"

namespace DeviceRoster {

namespace {
// Negative for a reading stamped after now, which therefore passes every "younger than" test
// below.
double age(const DeviceBattery& r, Date now) { return now - r.seenAt; }
bool wifiIsOff(const DeviceBattery& r) { return r.wifiOff == true; }
// The readings under 20 minutes old that `keep` holds, in order.
std::vector<DeviceBattery> liveOnes(const std::vector<DeviceBattery>& readings, Date now,
                                    bool (*keep)(const DeviceBattery&)) {
  std::vector<DeviceBattery> out;
  for (const auto& r : readings)
    if (keep(r) && age(r, now) < away) out.push_back(r);
  return out;
}
}  // namespace

Freshness freshness(const DeviceBattery& r, Date now) {
  const double a = age(r, now);
  if (a < away) return Freshness::live;
  if (a < old) return Freshness::past;
  return Freshness::old;
}

bool isAway(const DeviceBattery& r, Date now) { return age(r, now) >= away; }

bool isCharging(const DeviceBattery& r, Date now) { return r.charging && age(r, now) < chargingFresh; }

std::vector<DeviceBattery> glanceable(const std::vector<DeviceBattery>& readings, Date now) {
  std::vector<DeviceBattery> out;
  for (const auto& r : readings)
    if (age(r, now) < old) out.push_back(r);
  return out;
}

std::vector<DeviceBattery> wifiOffers(const std::vector<DeviceBattery>& readings, Date now) {
  return liveOnes(readings, now, wifiIsOff);
}

std::vector<DeviceBattery> wifiStops(const std::vector<DeviceBattery>& readings, Date now) {
  return liveOnes(readings, now, [](const DeviceBattery& r) { return r.wifiOn == true; });
}

std::optional<DeviceBattery> quiet(const std::vector<DeviceBattery>& readings, Date now) {
  // Points into `readings`, so only the winner is copied, at the end.
  const DeviceBattery* best = nullptr;
  for (const auto& r : readings) {
    const auto kind = r.kind();
    if (kind != DeviceBattery::Kind::phone && kind != DeviceBattery::Kind::pad) continue;
    const double a = age(r, now);
    // At 1800 s a phone counts only with Wi-Fi sync off; from 21600 s it counts either way.
    if (!(a >= old || (a >= away && wifiIsOff(r)))) continue;
    // The strict comparison keeps the earlier of two readings seen at the same instant.
    if (!best || r.seenAt < best->seenAt) best = &r;
  }
  if (!best) return std::nullopt;
  return *best;
}

std::vector<DeviceBattery> merge(const std::vector<DeviceBattery>& known, const std::vector<DeviceBattery>& fresh,
                                 Date now) {
  std::vector<DeviceBattery> out;
  std::set<std::string> freshIds;
  for (const auto& f : fresh) {
    // insert reports false for an id already taken, so later duplicates in `fresh` are dropped.
    if (!freshIds.insert(f.id).second) continue;
    DeviceBattery reading = f;
    auto k = std::find_if(known.begin(), known.end(), [&](const DeviceBattery& r) { return r.id == f.id; });
    if (k != known.end()) {
      // Only health and cycles are carried over; every other field is the fresh reading's, even
      // where it is empty.
      if (!reading.health) reading.health = k->health;
      if (!reading.cycles) reading.cycles = k->cycles;
    }
    out.push_back(std::move(reading));
  }
  // Must follow the loop above, which fills freshIds: a device read just now must not return with
  // its stored reading.
  for (const auto& k : known)
    if (!freshIds.count(k.id) && age(k, now) < keep) out.push_back(k);

  const UnicodeText::StandardOrder order;
  // Kinds sort in the order of their enumerators; the stable sort leaves equal names with fresh
  // readings before known ones.
  std::stable_sort(out.begin(), out.end(), [&](const DeviceBattery& a, const DeviceBattery& b) {
    const auto ka = a.kind(), kb = b.kind();
    if (ka != kb) return ka < kb;
    return order.compare(a.name, b.name) < 0;
  });
  return out;
}

bool askedAtLaunch(bool asked, const std::vector<DeviceBattery>& known) { return asked || !known.empty(); }

bool mayLook(bool asked, const std::vector<DeviceBattery>& known) { return asked || !known.empty(); }

bool shouldRead(bool asked, const std::vector<DeviceBattery>& known, std::optional<Date> lastRead, Date now) {
  // Without an earlier read one is due at once; otherwise 899 s is too soon and 900 s is enough.
  return mayLook(asked, known) && (!lastRead || now - *lastRead >= interval);
}

bool addTileStartsOpen(int tiles) { return tiles < 2; }

std::vector<DeviceBattery::Kind> pairedNotRead(const std::vector<std::string>& names,
                                               const std::vector<DeviceBattery>& devices) {
  std::set<DeviceBattery::Kind> read;
  for (const auto& d : devices) read.insert(d.kind());
  std::vector<std::string> lowered;
  for (const auto& n : names) lowered.push_back(UnicodeText::lowercased(n));
  std::vector<DeviceBattery::Kind> out;
  const std::pair<DeviceBattery::Kind, const char*> rows[] = {{DeviceBattery::Kind::phone, "iphone"},
                                                              {DeviceBattery::Kind::pad, "ipad"}};
  // The order of the rows sets the order of the result, and each kind appears at most once however
  // many names match. A reading of any age rules its kind out.
  for (const auto& [kind, word] : rows) {
    if (read.count(kind)) continue;
    // Captured by name: clang before 16 cannot capture a structured binding.
    if (std::any_of(lowered.begin(), lowered.end(), [w = word](const std::string& n) { return n.find(w) != n.npos; }))
      out.push_back(kind);
  }
  return out;
}

}  // namespace DeviceRoster
