/*
 * Grades the connected charger and decides whether to suggest a bigger one. The model's wanted
 * watts are the yardstick when known, otherwise the biggest other charger remembered.
 */
#include "model/ChargerReport.hpp"

bool needsAttention(ChargerVerdict verdict) {
  return verdict == ChargerVerdict::slow || verdict == ChargerVerdict::tooSmall ||
         verdict == ChargerVerdict::fallbackSeen;
}

ChargerVerdict gradeCharger(int watts, std::optional<int> wants, std::optional<int> biggestSeenW) {
  if (wants) {
    // For a model that wants 100, 75 is enough, 74 is slow and 49 is too small.
    const double r = static_cast<double>(watts) / static_cast<double>(*wants);
    if (r >= 1) return ChargerVerdict::plenty;
    if (r >= 0.75) return ChargerVerdict::enough;
    if (r >= 0.5) return ChargerVerdict::slow;
    return ChargerVerdict::tooSmall;
  }
  if (!biggestSeenW) return ChargerVerdict::unknown;
  const double r = static_cast<double>(watts) / static_cast<double>(*biggestSeenW);
  // Another charger's rating says nothing about what the model needs, so this path can't give a
  // good grade, only a warning or unknown.
  return r < 0.75 ? ChargerVerdict::fallbackSeen : ChargerVerdict::unknown;
}

std::optional<int> ChargerReport::biggerOnFileW() const {
  if (!biggestSeenW) return std::nullopt;
  // With 100 on file, a charger of 74 gets the suggestion and one of 75 does not.
  if (!(0.75 * static_cast<double>(*biggestSeenW) > static_cast<double>(adapter.bestWatts))) return std::nullopt;
  if (power && adapter.bestWatts >= power->wants) return std::nullopt;
  return biggestSeenW;
}

bool ChargerReport::showsCaption(std::optional<Date> pluggedInAt, Date now) {
  return pluggedInAt && now - *pluggedInAt < captionWindow;
}

std::optional<ChargerReport> ChargerReport::make(const BatterySnapshot& snapshot,
                                                 const std::vector<ChargerMemory::Seen>& chargers,
                                                 std::string_view model) {
  if (!snapshot.pluggedIn || !snapshot.adapter || snapshot.adapter->watts <= 0) return std::nullopt;
  const auto& adapter = *snapshot.adapter;
  const auto power = MacPower::lookup(model);
  // Leaves out the connected adapter's own entry, so it is not measured against itself.
  const auto biggest = ChargerMemory::biggestWatts(chargers, adapter.key);
  const auto verdict =
      gradeCharger(adapter.bestWatts, power ? std::optional<int>(power->wants) : std::nullopt, biggest);
  return ChargerReport{adapter, verdict, power, biggest};
}
