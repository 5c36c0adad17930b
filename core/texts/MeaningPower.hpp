#pragma once
// Where the power comes from, staying awake and sleeping: the power-source and
// low-battery alerts, the sleep lines, the keep-awake and Low Power Mode rows.
#include <optional>
#include <string>

#include "ledgers/SleepDrain.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "rules/KeepAwake.hpp"
#include "texts/Catalog.hpp"

namespace Meaning {

namespace Settings {
std::string lowBatteryLevel();
std::string alertSound();
std::string alertSoundDetail();
}  // namespace Settings

std::string keepAwakeTitle();
std::string keepAwakeTurnOn();
std::string keepAwakeTurnOff();
std::string keepAwakeFooter();
/// Under the keep-awake row after it could not start.
std::string keepAwakeFailed();
std::string lowPowerTitle();
std::string lowPowerFailed();
/// The switches' lines where their service is missing, and where the system refuses them.
std::string lowPowerUnavailable();
std::string lowPowerNotAllowed();
std::string keepAwakeUnavailable();
std::string keepAwakeNotAllowed();

/// The power-source alert: plugged in or unplugged at the reading's percent.
Line powerSource(const BatterySnapshot& snapshot);
/// The low-battery alert.
Line lowBattery(const BatterySnapshot& snapshot);
/// The sleep-drain alert and the panel's sleep row.
Line sleepDrain(const SleepDrain::Stretch& stretch);
/// One sleep of the Energy tab's list.
std::string sleepLine(const SleepDrain::Stretch& stretch);
/// "Woke itself …" for a count of dark wakes; nothing when absent or 0.
std::optional<std::string> wakeSentence(std::optional<int> wakes);

/// The keep-awake row's state; `state` absent means keep-awake is off.
std::string keepAwake(const std::optional<KeepAwake>& state, Date now);
/// One keep-awake choice; absent minutes stand for "until turned off".
std::string keepAwakeOption(std::optional<int> minutes);
std::string lowPowerDetail(bool on);
/// The alert when the limit came back after a one-off full charge.
Line fullChargeRestored(int limit);

}  // namespace Meaning
