/*
 * Builds alert titles and details from a battery snapshot or a power flow, plus the accessory
 * advice. The alert functions return a Meaning::Line with the title first and the detail second,
 * and an empty detail stands for having nothing to add. None of them decides whether an alert is
 * due: they word whatever they are given, so the caller has to check the conditions first. Several
 * entries repeat a key found in MeaningStatus.cpp, and their defaults have to stay the same in
 * both places.
 */
#include "texts/PendingTexts.hpp"

#include "model/Formatting.hpp"
#include "texts/MeaningAlerts.hpp"

namespace {

MEANING_TEXT(kLimitOnTitle, "alert.limitOn.title", "Charge limit back on");
MEANING_TEXT(kPluggedIn, "powerSource.pluggedIn", "Plugged in at %@");
MEANING_TEXT(kUnplugged, "powerSource.unplugged", "Unplugged at %@");
MEANING_TEXT(kLeft, "powerSource.left", "About %@ left on battery.");
MEANING_TEXT(kLowTitle, "lowBattery.title", "Battery at %@");
MEANING_TEXT(kLowTimeLeft, "lowBattery.timeLeft", "About %@ left. Time to plug in.");
MEANING_TEXT(kLowPlugIn, "lowBattery.plugIn", "Time to plug in.");
MEANING_TEXT(kCantKeepUp, "weakCharger.alert.cantKeepUp", "This charger can't keep up");
MEANING_TEXT(kAlertDrains, "weakCharger.alert.drains", "%@ in, %@ used. The battery drains while plugged in.");
MEANING_TEXT(kAlertSlow, "weakCharger.alert.slow", "This charger is slow");
// Same key and same default as kWeakSlow in MeaningStatus.cpp. The alert and the charger detail
// read alike only while the two are equal.
MEANING_TEXT(kSlow, "weakCharger.slow", "Your %@ charger is too small to charge quickly, so the battery fills slowly.");
MEANING_TEXT(kAccessoryCharging, "accessory.charging", "Charging.");
MEANING_TEXT(kAccessoryLow, "accessory.low", "A few days left. Plug it in overnight.");
MEANING_TEXT(kAccessoryGettingLow, "accessory.gettingLow", "Getting low. Charge it in the next few days.");
MEANING_TEXT(kAccessoryPlenty, "accessory.plenty", "Plenty left.");
MEANING_TEXT(kAccessoryFine, "accessory.fine", "Fine for now.");

}  // namespace

namespace PendingTexts {

using Meaning::localized;

// The title is fixed and the limit goes only into the detail, whose wording comes from the alert
// texts.
Meaning::Line limitTurnedOn(int limit) { return {localized(kLimitOnTitle), Meaning::restsAgain(limit)}; }

// Plugged in, the line is just a title with the percent. Unplugged, the time left is added as the
// detail when there is an estimate; right after unplugging there may be none, and the detail is
// then empty.
Meaning::Line powerSource(const BatterySnapshot& s) {
  const std::string percent = Formatting::percent(s.percent);
  if (s.pluggedIn) return {localized(kPluggedIn, {percent}), ""};
  std::string detail;
  // The time goes through Formatting::clock here, while lowBattery uses Formatting::duration, so
  // the two alerts don't share one time format.
  if (s.minutesToEmpty) detail = localized(kLeft, {Formatting::clock(*s.minutesToEmpty)});
  return {localized(kUnplugged, {percent}), detail};
}

// Both forms end in the advice to plug in, so the alert keeps its point when there is no estimate.
// The charge level isn't tested: a snapshot at 60 percent would get the same wording.
Meaning::Line lowBattery(const BatterySnapshot& s) {
  return {localized(kLowTitle, {Formatting::percent(s.percent)}),
          s.minutesToEmpty ? localized(kLowTimeLeft, {Formatting::duration(*s.minutesToEmpty)}) : localized(kLowPlugIn)};
}

// Uses the same cut-off as Meaning::weakChargerDetail, so the alert and the detail agree on
// whether the battery drains. At -3 W the title says the charger can't keep up, and the detail
// sets the watts coming in against the watts used. At -0.5 W or above it is only called slow.
Meaning::Line weakChargerAlert(const PowerFlow& flow) {
  if (flow.batteryW < -0.5)
    return {localized(kCantKeepUp),
            localized(kAlertDrains, {Formatting::watts(flow.fromChargerW), Formatting::watts(flow.macUsesW)})};
  // The slow sentence of the charger detail: the rating when known, else what comes in.
  const std::string charger =
      flow.adapterRatedW ? std::to_string(*flow.adapterRatedW) + " W" : Formatting::watts(flow.fromChargerW);
  return {localized(kAlertSlow), localized(kSlow, {charger})};
}

// Mirrors Meaning::accessory, cut-offs and order included: 10 is low, 20 is getting low, 49 is
// fine and 50 is plenty, with charging ahead of them all. If one copy changes alone, the same
// accessory can get different advice in different places.
std::string accessory(int percent, bool charging) {
  if (charging) return localized(kAccessoryCharging);
  if (percent <= 10) return localized(kAccessoryLow);
  if (percent <= 20) return localized(kAccessoryGettingLow);
  if (percent >= 50) return localized(kAccessoryPlenty);
  return localized(kAccessoryFine);
}

}  // namespace PendingTexts
