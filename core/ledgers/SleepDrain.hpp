#pragma once
// How much charge a sleep on battery cost and how often the machine woke itself meanwhile.
// The controller takes a mark when the machine goes to sleep and another when it wakes; once
// the wake has settled the two become one Stretch, kept in a short history ("sleeps.json").
#include <optional>
#include <string>
#include <vector>

#include "model/Date.hpp"
#include "model/Json.hpp"
#include "rules/BatteryAlert.hpp"

namespace SleepDrain {

/// Shortest sleep that counts, seconds.
inline constexpr double minimum = 1800;
/// Time after waking before the wake mark is used, seconds.
inline constexpr double settle = 120;
/// Smallest loss, in percent points, that raises the alert.
inline constexpr int alertAt = 10;
/// Stretches kept in the history.
inline constexpr int kept = 14;

/// The battery at one moment around a sleep.
struct Mark {
  Date at;
  int percent = 0;
  bool pluggedIn = false;
  std::optional<int> darkWakes;  // the system's running count of dark wakes, when it could be read
  bool operator==(const Mark&) const = default;
};

/// One sleep on battery, from the asleep mark to the settled wake mark.
struct Stretch {
  Date start;
  Date end;
  int fromPercent = 0;
  int toPercent = 0;
  std::optional<int> darkWakes;  // wakes during the sleep; nothing when unknown

  /// Points lost over the sleep, never below 0.
  int lost() const;
  /// Length of the sleep in whole minutes, cut toward zero, held inside the range of an int.
  int minutes() const;

  bool operator==(const Stretch&) const = default;
};

/// The dark-wake count in the power statistics text ("Dark Wake Count: 7"); nothing without one.
std::optional<int> darkWakes(const std::string& pmsetStats);
/// Whether the wake has settled enough to close the stretch.
bool ready(const Mark& asleep, std::optional<Date> wokeAt, Date now);
/// The wake mark with its percent brought up to date by a reading on battery.
Mark settled(Mark awake, int percent, bool pluggedIn);
/// The sleep between two marks on battery at least `minimum` apart.
std::optional<Stretch> stretch(const Mark& asleep, const Mark& awake);
/// The `sleepDrain` alert of a stretch that lost at least `alertAt` points.
std::optional<BatteryAlert> alert(const Stretch& stretch, Date at);
/// The history with the stretch appended, at most `kept` long.
std::vector<Stretch> keep(std::vector<Stretch> history, const Stretch& stretch);

// One entry of "sleeps.json". Decoding needs the four dated and percent keys, takes a missing or
// null "darkWakes" as unknown, ignores other keys, and holds the percentages to 0...100.
void to_json(Json& j, const Stretch& v);
void from_json(const Json& j, Stretch& v);

}  // namespace SleepDrain
