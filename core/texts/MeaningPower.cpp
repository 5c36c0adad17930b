/*
 * Turns battery readings, sleep stretches and the keep-awake state into finished, localized
 * sentences for alerts and rows. A function picks one of the catalog entries below by the state it
 * is given, formats the figures through Formatting, and lets localized fill the placeholders in
 * order. Alerts come back as a Line of title and detail, rows as a plain string. Nothing is
 * remembered between calls; even the current time is an argument.
 */
#include "texts/MeaningPower.hpp"

#include <cmath>

#include "model/Formatting.hpp"
#include "model/Numbers.hpp"
#include "texts/MeaningAlerts.hpp"

namespace {

MEANING_TEXT(kLowBatteryLevel, "settings.lowBatteryLevel", "Warn at");
MEANING_TEXT(kAlertSound, "settings.alertSound", "Play a sound");
MEANING_TEXT(kAlertSoundDetail, "settings.alertSound.detail", "With every alert. Low battery always plays one.");
MEANING_TEXT(kKeepAwakeTitle, "keepAwake.title", "Keep awake");
MEANING_TEXT(kKeepAwakeTurnOn, "keepAwake.turnOn", "Turn on");
MEANING_TEXT(kKeepAwakeTurnOff, "keepAwake.turnOff", "Turn off");
// The 10% is part of the wording, not a value passed in, so it has to be kept equal by hand to the
// level at which keep-awake really lets go.
MEANING_TEXT(kKeepAwakeFooter, "keepAwake.footer",
             "Stops the Mac from sleeping on its own. The screen can still turn off, closing the lid still puts it "
             "to sleep, and it lets go at 10% on battery.");
MEANING_TEXT(kKeepAwakeFailed, "keepAwake.failed", "Keep awake didn't switch on.");
MEANING_TEXT(kLowPowerTitle, "lowPower.title", "Low Power Mode");
MEANING_TEXT(kLowPowerFailed, "lowPower.failed", "Low Power Mode didn't switch. Try System Settings > Battery.");
// Linux only: a switch whose service is missing or refuses says so, by the service's name.
MEANING_TEXT(kLowPowerUnavailable, "lowPower.unavailable",
             "Not available: power-profiles-daemon, which switches it, doesn't answer.");
MEANING_TEXT(kLowPowerNotAllowed, "lowPower.notAllowed", "Power Saver didn't switch: the system didn't allow it.");
MEANING_TEXT(kKeepAwakeUnavailable, "keepAwake.unavailable",
             "Not available: systemd-logind, which keeps the computer awake, doesn't answer.");
MEANING_TEXT(kKeepAwakeNotAllowed, "keepAwake.notAllowed", "Keep awake didn't switch on: the system didn't allow it.");

MEANING_TEXT(kPluggedIn, "powerSource.pluggedIn", "Plugged in at %@");
MEANING_TEXT(kUnplugged, "powerSource.unplugged", "Unplugged at %@");
MEANING_TEXT(kLeftOnBattery, "powerSource.left", "About %@ left on battery.");
MEANING_TEXT(kLowTitle, "lowBattery.title", "Battery at %@");
MEANING_TEXT(kLowTimeLeft, "lowBattery.timeLeft", "About %@ left. Time to plug in.");
MEANING_TEXT(kLowPlugIn, "lowBattery.plugIn", "Time to plug in.");
MEANING_TEXT(kSleepDrainTitle, "sleepDrain.title", "Lost %@ while asleep");
MEANING_TEXT(kSleepDrainOver, "sleepDrain.over", "Over %@.");
// The loss fills the first placeholder and the length the second; sleepLine passes them in that
// order.
MEANING_TEXT(kSleepLost, "sleep.lost", "Lost %@ over %@.");
MEANING_TEXT(kSleepLostNothing, "sleep.lostNothing", "Lost nothing over %@.");
MEANING_TEXT(kWokeOnce, "sleep.wokeOnce", "Woke itself once.");
// Takes a long long, which is why wakeSentence widens its int before filling it in.
MEANING_TEXT(kWokeTimes, "sleep.wokeTimes", "Woke itself %lld times.");
MEANING_TEXT(kSwitchOff, "switch.off", "Off");
MEANING_TEXT(kUntilOff, "keepAwake.untilOff", "On until you turn it off");
MEANING_TEXT(kForMore, "keepAwake.forMore", "On for %@ more");
MEANING_TEXT(kOptionUntilOff, "keepAwake.option.untilOff", "Until I turn it off");
MEANING_TEXT(kOptionFor, "keepAwake.option.for", "For %@");
MEANING_TEXT(kLowPowerOn, "lowPower.on", "On. The Mac runs cooler and the battery lasts longer.");
MEANING_TEXT(kLimitBackOnTitle, "alert.limitBackOn.title", "Limit back on");
MEANING_TEXT(kLowPowerOff, "lowPower.off", "Off. macOS asks for your password to switch it.");

// The sentence, then the wake sentence after one space when there is one.
std::string withWakes(std::string sentence, std::optional<int> wakes) {
  // An absent or zero count gives no wake sentence, and the text then comes back unchanged,
  // without a trailing space.
  if (auto woke = Meaning::wakeSentence(wakes)) sentence += " " + *woke;
  return sentence;
}

}  // namespace

namespace Meaning {

namespace Settings {
std::string lowBatteryLevel() { return localized(kLowBatteryLevel); }
std::string alertSound() { return localized(kAlertSound); }
std::string alertSoundDetail() { return localized(kAlertSoundDetail); }
}  // namespace Settings

std::string keepAwakeTitle() { return localized(kKeepAwakeTitle); }
std::string keepAwakeTurnOn() { return localized(kKeepAwakeTurnOn); }
std::string keepAwakeTurnOff() { return localized(kKeepAwakeTurnOff); }
std::string keepAwakeFooter() { return localized(kKeepAwakeFooter); }
std::string keepAwakeFailed() { return localized(kKeepAwakeFailed); }
std::string lowPowerTitle() { return localized(kLowPowerTitle); }
std::string lowPowerFailed() { return localized(kLowPowerFailed); }
std::string lowPowerUnavailable() { return localized(kLowPowerUnavailable); }
std::string lowPowerNotAllowed() { return localized(kLowPowerNotAllowed); }
std::string keepAwakeUnavailable() { return localized(kKeepAwakeUnavailable); }
std::string keepAwakeNotAllowed() { return localized(kKeepAwakeNotAllowed); }

// Being plugged in decides first, and that line has an empty detail even if the snapshot carries a
// time to empty. Unplugged, the detail stays empty until there is an estimate, so callers must
// cope with a title alone.
Line powerSource(const BatterySnapshot& snapshot) {
  const std::string percent = Formatting::percent(snapshot.percent);
  if (snapshot.pluggedIn) return {localized(kPluggedIn, {percent}), ""};
  std::string detail;
  if (snapshot.minutesToEmpty) detail = localized(kLeftOnBattery, {Formatting::clock(*snapshot.minutesToEmpty)});
  return {localized(kUnplugged, {percent}), detail};
}

// Doesn't check the level or the power source: deciding that the battery is low is up to the
// caller. Without an estimate the detail shrinks to the bare advice to plug in.
Line lowBattery(const BatterySnapshot& snapshot) {
  std::string detail = snapshot.minutesToEmpty
                           ? localized(kLowTimeLeft, {Formatting::duration(*snapshot.minutesToEmpty)})
                           : localized(kLowPlugIn);
  return {localized(kLowTitle, {Formatting::percent(snapshot.percent)}), detail};
}

std::optional<std::string> wakeSentence(std::optional<int> wakes) {
  // Absent and 0 both mean there is nothing to say. One wake has its own entry because the plural
  // text would read "1 times".
  if (!wakes || *wakes == 0) return std::nullopt;
  if (*wakes == 1) return localized(kWokeOnce);
  return localized(kWokeTimes, {static_cast<long long>(*wakes)});
}

// The title quotes the loss whatever its size; the wording for a stretch that lost nothing exists
// only in sleepLine.
Line sleepDrain(const SleepDrain::Stretch& stretch) {
  const std::string lost = Formatting::percent(stretch.lost());
  const std::string length = Formatting::duration(stretch.minutes());
  return {localized(kSleepDrainTitle, {lost}), withWakes(localized(kSleepDrainOver, {length}), stretch.darkWakes)};
}

std::string sleepLine(const SleepDrain::Stretch& stretch) {
  const std::string length = Formatting::duration(stretch.minutes());
  // A loss under 1 counts as nothing, which also catches a negative one, where the charge rose
  // during sleep. A loss of exactly 1 is already quoted as a figure.
  std::string sentence = stretch.lost() < 1
                             ? localized(kSleepLostNothing, {length})
                             : localized(kSleepLost, {Formatting::percent(stretch.lost()), length});
  return withWakes(std::move(sentence), stretch.darkWakes);
}

// Three states: no state is off, a state without `until` runs until it is turned off, and one with
// `until` shows the time left. The difference is in seconds and is rounded up to whole minutes, so
// 90 seconds gives 1.5 and shows as 2 minutes, and the last 10 seconds still show as 1 minute, not
// 0. A past `until` is not turned into "Off" here; dropping an ended state is left to the caller.
std::string keepAwake(const std::optional<KeepAwake>& state, Date now) {
  if (!state) return localized(kSwitchOff);
  if (!state->until) return localized(kUntilOff);
  // The end comes from a stored state: a far-off or broken date must not overflow.
  const int minutes = Numbers::clampedInt(std::ceil((*state->until - now) / 60));
  return localized(kForMore, {Formatting::duration(minutes)});
}

// The same split as in keepAwake: no minutes means no end, not a length of zero.
std::string keepAwakeOption(std::optional<int> minutes) {
  if (!minutes) return localized(kOptionUntilOff);
  return localized(kOptionFor, {Formatting::duration(*minutes)});
}

std::string lowPowerDetail(bool on) { return localized(on ? kLowPowerOn : kLowPowerOff); }

// Only the title is defined here; the detail is the sentence restsAgain builds for the same limit.
Line fullChargeRestored(int limit) { return {localized(kLimitBackOnTitle), restsAgain(limit)}; }

}  // namespace Meaning
