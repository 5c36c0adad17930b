#pragma once
// The learned minutes of battery life per percent of charge, for a time-left estimate when the
// system gives none. The battery pace is learned on battery, the mains pace on power while not charging.
#include <optional>
#include <string_view>

#include "model/BatterySnapshot.hpp"

namespace TimeLeftPace {

/// The least system load, in milliwatts, at which a mains pace is learned.
inline constexpr int minACLoadMilliW = 3000;

/// The stored form of both paces.
struct Stored {
  std::optional<double> battery;  // "timeLeft.pace"
  std::optional<double> ac;       // "timeLeft.acPace"
  bool migrated = false;          // "timeLeft.migrated114"

  static constexpr std::string_view batteryKey = "timeLeft.pace";
  static constexpr std::string_view acKey = "timeLeft.acPace";
  static constexpr std::string_view migratedKey = "timeLeft.migrated114";

  bool operator==(const Stored&) const = default;
};

/// On battery with a time to empty: that time per percent, replacing the old pace.
std::optional<double> learnBattery(std::optional<double> current, const BatterySnapshot& snapshot);
/// On power, not charging, under enough load: 10 % of the way from the old pace to this reading's.
std::optional<double> learnAC(std::optional<double> current, const BatterySnapshot& snapshot);
/// The battery pace, else the mains pace; only finite paces above 0 count.
std::optional<double> preferred(std::optional<double> battery, std::optional<double> ac);
/// The one-time move of an older stored battery pace to the mains pace.
Stored migrate(const Stored& stored);

}  // namespace TimeLeftPace
