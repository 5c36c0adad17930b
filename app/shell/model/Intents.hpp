#pragma once
// The three shortcuts: charge to 100 % once, set the charge limit, report the battery's health.
// Each runs on the main thread over the one poller and either finishes with a sentence (and,
// for health, an entity) or fails with one sentence, `IntentMessage`.
#include <optional>
#include <string>

#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"
#include "platform/InstanceChannel.hpp"
#include "platform/SettingsSuite.hpp"
#include "poller/Poller.hpp"

/// The failure of an intent: its sentence, shown unchanged.
struct IntentMessage {
  std::string text;
  bool operator==(const IntentMessage&) const = default;
};

/// The health report's result.
struct BatteryHealthEntity {
  int percent = 0;               // "Health"
  int cycles = 0;                // "Cycles"
  std::string headline;          // "Summary"
  double highChargeHours = 0;    // "Hours above 80% this month", to one decimal
  bool operator==(const BatteryHealthEntity&) const = default;
};
void to_json(Json& j, const BatteryHealthEntity& v);

/// What an intent finished with.
struct IntentResult {
  std::string dialog;
  std::optional<BatteryHealthEntity> entity;
  bool operator==(const IntentResult&) const = default;
};

namespace Intents {

/// The range and the default of the full charge's hours.
inline constexpr int minHours = 1;
inline constexpr int maxHours = 24;
inline constexpr int defaultHours = 8;

/// The running application's poller; throws `IntentMessage` (not running) when there is none.
Poller& model();

/// Starts a full charge of origin shortcut that ends after `hours` at the latest (and on unplug
/// and when full as the settings say). Throws `IntentMessage`.
IntentResult chargeFullOnce(Poller& poller, int hours, const SettingsSuite& suite, Date now, const Calendar& calendar);
/// Switches the limit on or off; success only when the fresh reading shows the asked state.
/// Throws `IntentMessage`.
IntentResult setLimit(Poller& poller, bool on);
/// The health entity and sentence of the present reading. Throws `IntentMessage`.
IntentResult batteryHealth(const Poller& poller, const SettingsSuite& suite, const Calendar& calendar);

/// Runs a request of the instance socket on the running application's poller and gives the
/// answer line: hours clamped to 1…24 (8 when absent), "on" true when absent.
std::string answer(const InstanceChannel::Request::Intent& intent, const SettingsSuite& suite, Date now,
                   const Calendar& calendar);

/// Today's health from the reading and the stored samples (the last stored sample without a
/// reading); nothing when it cannot be worked out.
std::optional<int> healthPercent(const PollerState& state, const Calendar& calendar);

}  // namespace Intents
