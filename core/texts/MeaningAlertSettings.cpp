/*
 * Turns an alert kind into words for the places that describe alerts rather than raise them: the
 * settings switch, the explanation under a past alert, and a history row that pairs a stored body
 * with that explanation. Two switches over the same enum do the mapping, so a new kind needs an
 * entry in both. The plans line borrows its title from the settings switch and picks its detail by
 * level. Texts that mention the application take its name as an argument, and some texts about a
 * limit that could not be switched pass through the Compat helpers last. The functions here keep
 * no state of their own.
 */
#include "texts/MeaningAlertSettings.hpp"

#include "model/AppInfo.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningCompat.hpp"
#include "texts/MeaningHabits.hpp"

namespace {

// Titles shared with the alerts of these kinds (same keys and texts).
MEANING_TEXT(kHotTitle, "alert.hot.title", "Running hot while charging");
// MeaningAlerts.cpp declares this key with the same words, as it does for the hot and calibration
// titles; reword both places together so the switch and its alert keep reading alike.
MEANING_TEXT(kChargedTo100, "alert.chargedTo100", "Charged to 100%");
MEANING_TEXT(kCalibrationOverTitle, "alert.calibrationOver.title", "Calibration finished");
MEANING_TEXT(kCalendarTitle, "calendar.alert.title", "Charging to full tonight");
MEANING_TEXT(kLimitBackOnTitle, "alert.limitBackOn.title", "Limit back on");
MEANING_TEXT(kLimitUnavailableTitle, "limit.unavailable.title", "Limit switch not available");
// Shared with the heat and low-battery settings.
MEANING_TEXT(kLowBattery, "alertSetting.lowBattery", "Low battery");
MEANING_TEXT(kRunningHot, "alertSetting.runningHot", "Mac working hard");
MEANING_TEXT(kRunningHotDetail, "alertSetting.runningHot.detail",
             "What’s making it draw a lot of power, and how to stop it.");

// Shared detail of three kinds in alertSetting: limitTurnedOn, limitUnavailable and insight. They
// have titles of their own but no separate description.
MEANING_TEXT(kListOnly, "alertSetting.listOnly", "Shown in the alerts list only.");
MEANING_TEXT(kLimitNotHolding, "alertSetting.limitNotHolding", "Limit not holding");
MEANING_TEXT(kLimitNotHoldingDetail, "alertSetting.limitNotHolding.detail", "When the battery charges past your limit.");
MEANING_TEXT(kLimitTurnedOff, "alertSetting.limitTurnedOff", "Limit turned off");
MEANING_TEXT(kLimitTurnedOffDetail, "alertSetting.limitTurnedOff.detail", "When the limit is switched off outside %@.");
MEANING_TEXT(kHotDetail, "alertSetting.hot.detail", "When heat could age the battery.");
MEANING_TEXT(kFullChargeDoneDetail, "alertSetting.fullChargeDone.detail", "When a full charge you started is done.");
MEANING_TEXT(kFullChargeRestored, "alertSetting.fullChargeRestored", "Limit back on after a full charge");
MEANING_TEXT(kFullChargeRestoredDetail, "alertSetting.fullChargeRestored.detail",
             "When a full charge ends and the battery rests again. Off at first.");
MEANING_TEXT(kLimitRestoreFailed, "alertSetting.limitRestoreFailed", "Limit didn't come back on");
MEANING_TEXT(kLimitRestoreFailedDetail, "alertSetting.limitRestoreFailed.detail",
             "When a full charge ends but the limit stays off.");
MEANING_TEXT(kCalibrating, "alertSetting.calibrating", "Battery recalibrating");
MEANING_TEXT(kCalibratingDetail, "alertSetting.calibrating.detail",
             "When macOS ignores the limit while it re-learns the battery.");
MEANING_TEXT(kCalibrationOverDetail, "alertSetting.calibrationOver.detail", "When the limit is in control again.");
MEANING_TEXT(kHealthMilestone, "alertSetting.healthMilestone", "Battery health drops a point");
MEANING_TEXT(kHealthMilestoneDetail, "alertSetting.healthMilestone.detail",
             "When health falls a whole point, like 91% to 90%. Off at first.");
MEANING_TEXT(kWeakCharger, "alertSetting.weakCharger", "Charger can't keep up");
MEANING_TEXT(kWeakChargerDetail, "alertSetting.weakCharger.detail",
             "When the battery drains or fills slowly while plugged in.");
MEANING_TEXT(kAccessoryLow, "alertSetting.accessoryLow", "Mouse, keyboard, trackpad or AirPods low");
// The 10% is typed into the text, here and in kExplainAccessoryLow, and follows no constant. If
// the level that raises the alert changes, both texts have to be edited by hand.
MEANING_TEXT(kAccessoryLowDetail, "alertSetting.accessoryLow.detail", "When one is down to 10%.");
MEANING_TEXT(kCalendarDetail, "alertSetting.calendarFullCharge.detail",
             "When your calendar has a trip today or tomorrow. Needs the option in Charge to 100%.");
MEANING_TEXT(kWeeklyNote, "alertSetting.weeklyNote", "Weekly battery note");
MEANING_TEXT(kWeeklyNoteDetail, "alertSetting.weeklyNote.detail",
             "A short note every Monday on the week's time above 80%.");
MEANING_TEXT(kSmartFullCharge, "alertSetting.smartFullCharge", "Charging to 100% before you leave");
// A literal percent sign is doubled in texts that are filled in with an argument, such as this
// one; kCalendarDetail above is used without arguments and writes a single one. Keep that pairing
// when a text gains or loses its placeholder.
MEANING_TEXT(kSmartFullChargeDetail, "alertSetting.smartFullCharge.detail",
             "When %@ starts a timed full charge. Needs the option in Charge to 100%%.");
MEANING_TEXT(kBackgroundDrain, "alertSetting.backgroundDrain", "App draining the battery in the background");
// The 2.5% and 15 minutes appear again in kPlansDrainTechnical, and the 15 minutes in the drain
// alert's own bodies, so a change of the rule's figures touches all of them.
MEANING_TEXT(kBackgroundDrainDetail, "alertSetting.backgroundDrain.detail",
             "On battery, when an app you're not using takes more than 2.5% of the battery in 15 minutes.");
MEANING_TEXT(kLowBatteryDetail, "alertSetting.lowBattery.detail", "On battery, when it reaches the level below.");
MEANING_TEXT(kPowerSource, "alertSetting.powerSource", "Plugged in or unplugged");
MEANING_TEXT(kPowerSourceDetail, "alertSetting.powerSource.detail",
             "Each time the charger goes in or comes out. Off at first.");
MEANING_TEXT(kSleepDrain, "alertSetting.sleepDrain", "Battery drained while asleep");
MEANING_TEXT(kSleepDrainDetail, "alertSetting.sleepDrain.detail", "When a sleep on battery costs 10% or more.");
MEANING_TEXT(kInsight, "alertSetting.insight", "Tips on the panel");

MEANING_TEXT(kExplainLimitNotHolding, "explain.limitNotHolding",
             "3 things cause this: macOS is recalibrating the battery, the limit was changed in System Settings, or "
             "another battery tool is fighting it. %@ never changes the limit value itself.");
MEANING_TEXT(kExplainLimitTurnedOff, "explain.limitTurnedOff",
             "The limit was switched off in System Settings or by another app. Until it's back on, the battery "
             "charges to 100% and sits there while plugged in.");
MEANING_TEXT(kExplainHot, "explain.hot",
             "Heat and a full battery together wear it fastest. A hard, open surface and fewer heavy apps help it "
             "cool down.");
MEANING_TEXT(kExplainFullChargeDone, "explain.fullChargeDone",
             "A full charge you asked for. Now and then is fine, and the limit takes over again afterwards.");
MEANING_TEXT(kExplainFullChargeRestored, "explain.fullChargeRestored",
             "The full charge is over, so the battery goes back to resting at your limit.");
MEANING_TEXT(kExplainLimitRestoreFailed, "explain.limitRestoreFailed",
             "The full charge ended, but macOS didn't take the limit back. %@ keeps trying. Switching it on in "
             "System Settings > Battery fixes it at once.");
MEANING_TEXT(kExplainCalibrationOver, "explain.calibrationOver",
             "macOS finished re-learning the battery, and your limit is in control again.");
MEANING_TEXT(kExplainHealthMilestone, "explain.healthMilestone",
             "Health is how much charge the battery holds against what it held new. It drops a little with use, and "
             "keeping the limit on slows that down.");
MEANING_TEXT(kExplainWeakCharger, "explain.weakCharger",
             "A charger smaller than what the Mac draws can't run it and charge it at once, so the battery makes up "
             "the difference. A higher-watt charger, or the one that came with the Mac, fixes it.");
MEANING_TEXT(kExplainAccessoryLow, "explain.accessoryLow",
             "Apple's mice, keyboards and trackpads warn late. At 10% there are usually a few days left, and a night "
             "on the cable fills them up.");
MEANING_TEXT(kExplainCalendarFullCharge, "explain.calendarFullCharge",
             "Your calendar has a trip tomorrow morning, so the battery charged to 100% overnight. The limit comes "
             "back on when you unplug.");
MEANING_TEXT(kExplainSmartFullCharge, "explain.smartFullCharge",
             "%@ learned when you usually unplug and charged to 100%% just before. Turn this off in Settings > "
             "Charge to 100%%.");
MEANING_TEXT(kExplainBackgroundDrain, "explain.backgroundDrain",
             "An app kept the processor busy while another app was in front. Quitting it, or closing what it was "
             "doing, gives the time back. Only energy on the processor is counted, so the screen and radios are not "
             "in this figure.");
MEANING_TEXT(kExplainLowBattery, "explain.lowBattery",
             "macOS warns only when the battery is nearly empty, which is often too late to finish what you're "
             "doing. Pick your own level in Settings > Alerts.");
MEANING_TEXT(kExplainPowerSource, "explain.powerSource",
             "A note each time the charger goes in or comes out. Handy with a loose cable or a dock that drops "
             "power.");
MEANING_TEXT(kExplainSleepDrain, "explain.sleepDrain",
             "A sleeping Mac should lose a point or 2 a night. More than that usually means something kept waking "
             "it. The Energy tab lists what's keeping it awake right now.");
// The 20 W and 3 minutes are words only, not read from the rule, so they have to be kept in step
// by hand.
MEANING_TEXT(kExplainRunningHot, "explain.runningHot",
             "%@ checks when your Mac draws 20 W or more for 3 minutes, or macOS says it's running warm. That's when "
             "it heats up and, on battery, the charge goes fast. It names the app or part of macOS using the most "
             "and what usually stops it.");
MEANING_TEXT(kExplainLimitTurnedOn, "explain.limitTurnedOn",
             "The battery stops at your limit again and rests there while plugged in.");
// "The line above" is the alert's body, which alertRow pairs with this explanation. That is why
// the simple level, which replaces the body, must not show this text.
MEANING_TEXT(kExplainLimitUnavailable, "explain.limitUnavailable",
             "%@ couldn't reach the part of macOS that switches the limit. Use System Settings > Battery for now. "
             "Everything else keeps working. The line above is for a support email.");
MEANING_TEXT(kExplainInsight, "explain.insight", "A tip %@ showed once on the panel. Tips never send a notification.");

// Replaces the body at the simple level, so it has to say where the exact reason can be seen.
MEANING_TEXT(kLimitUnavailableSimple, "limit.unavailable.simple",
             "%@ couldn't reach the part of macOS that switches the limit. Switch to Technical to see the exact "
             "reason.");
MEANING_TEXT(kPlansDrainTechnical, "plans.drain.technical",
             "Checking once a minute for an app you're not using that took 2.5% or more of a full charge in 15 "
             "minutes.");
MEANING_TEXT(kPlansDrainSimple, "plans.drain.simple",
             "Watching for an app draining the battery while you're in another one. You'd hear about it once, with "
             "the app's name.");
MEANING_TEXT(kCantSwitch, "intents.cantSwitch",
             "%@ can't switch the limit on this Mac right now. Use System Settings > Battery.");
MEANING_TEXT(kWatchOnly, "onboarding.watchOnly", "On this Mac %@ watches the battery for you.");

// Makes a fresh string for each placeholder argument, so the name comes from AppInfo and the texts
// carry only %@.
std::string appName() { return std::string(AppInfo::name); }

}  // namespace

namespace Meaning {

// Looks up title and detail per kind; only limitTurnedOff and smartFullCharge mention the
// application in their detail and so pass its name. The switch has no default, so a compiler that
// checks enum switches can report a kind added to the enum and forgotten here.
Line alertSetting(BatteryAlert::Kind kind) {
  using K = BatteryAlert::Kind;
  switch (kind) {
    case K::limitNotHolding: return {localized(kLimitNotHolding), localized(kLimitNotHoldingDetail)};
    case K::limitTurnedOff: return {localized(kLimitTurnedOff), localized(kLimitTurnedOffDetail, {appName()})};
    // This title and those of fullChargeDone, calibrationOver, calendarFullCharge, limitTurnedOn
    // and limitUnavailable come from the shared group at the top; the other kinds use titles with
    // an alertSetting key.
    case K::hot: return {localized(kHotTitle), localized(kHotDetail)};
    case K::fullChargeDone: return {localized(kChargedTo100), localized(kFullChargeDoneDetail)};
    case K::fullChargeRestored: return {localized(kFullChargeRestored), localized(kFullChargeRestoredDetail)};
    case K::limitRestoreFailed: return {localized(kLimitRestoreFailed), localized(kLimitRestoreFailedDetail)};
    case K::calibrating: return {localized(kCalibrating), localized(kCalibratingDetail)};
    case K::calibrationOver: return {localized(kCalibrationOverTitle), localized(kCalibrationOverDetail)};
    case K::healthMilestone: return {localized(kHealthMilestone), localized(kHealthMilestoneDetail)};
    case K::weakCharger: return {localized(kWeakCharger), localized(kWeakChargerDetail)};
    case K::accessoryLow: return {localized(kAccessoryLow), localized(kAccessoryLowDetail)};
    case K::calendarFullCharge: return {localized(kCalendarTitle), localized(kCalendarDetail)};
    case K::weeklyNote: return {localized(kWeeklyNote), localized(kWeeklyNoteDetail)};
    case K::smartFullCharge: return {localized(kSmartFullCharge), localized(kSmartFullChargeDetail, {appName()})};
    case K::backgroundDrain: return {localized(kBackgroundDrain), localized(kBackgroundDrainDetail)};
    case K::lowBattery: return {localized(kLowBattery), localized(kLowBatteryDetail)};
    case K::powerSource: return {localized(kPowerSource), localized(kPowerSourceDetail)};
    case K::sleepDrain: return {localized(kSleepDrain), localized(kSleepDrainDetail)};
    case K::runningHot: return {localized(kRunningHot), localized(kRunningHotDetail)};
    case K::limitTurnedOn: return {localized(kLimitBackOnTitle), localized(kListOnly)};
    case K::limitUnavailable: return {localized(kLimitUnavailableTitle), localized(kListOnly)};
    case K::insight: return {localized(kInsight), localized(kListOnly)};
  }
  // Only a value that no case names gets here; it yields a default Line instead of running off the
  // end of the function, which would be undefined.
  return {};
}

// Same shape as alertSetting, but the result depends on the kind alone: neither the alert's
// figures nor the reader's detail level reaches it, so each text has to hold for every alert of
// its kind.
std::string explanation(BatteryAlert::Kind kind) {
  using K = BatteryAlert::Kind;
  switch (kind) {
    case K::limitNotHolding: return localized(kExplainLimitNotHolding, {appName()});
    case K::limitTurnedOff: return localized(kExplainLimitTurnedOff);
    case K::hot: return localized(kExplainHot);
    case K::fullChargeDone: return localized(kExplainFullChargeDone);
    case K::fullChargeRestored: return localized(kExplainFullChargeRestored);
    // The name is filled in first, then the finished sentence goes to Compat::pointed, the same
    // order as for limitUnavailable and in limitUnavailableSimple; the helper receives the whole
    // text rather than one with an open placeholder.
    case K::limitRestoreFailed: return Meaning::Compat::pointed(localized(kExplainLimitRestoreFailed, {appName()}));
    // Borrowed from the charger texts, where it is a list of numbered steps, so this explanation
    // holds line breaks while the ones declared above hold none.
    case K::calibrating: return calibrationHelp();
    case K::calibrationOver: return localized(kExplainCalibrationOver);
    case K::healthMilestone: return localized(kExplainHealthMilestone);
    case K::weakCharger: return localized(kExplainWeakCharger);
    case K::accessoryLow: return localized(kExplainAccessoryLow);
    case K::calendarFullCharge: return localized(kExplainCalendarFullCharge);
    // No level is passed in here, so the simple footnote is fixed for every reader.
    case K::weeklyNote: return habitsFootnote(DetailLevel::simple);
    case K::smartFullCharge: return localized(kExplainSmartFullCharge, {appName()});
    case K::backgroundDrain: return localized(kExplainBackgroundDrain);
    case K::lowBattery: return localized(kExplainLowBattery);
    case K::powerSource: return localized(kExplainPowerSource);
    case K::sleepDrain: return localized(kExplainSleepDrain);
    case K::runningHot: return localized(kExplainRunningHot, {appName()});
    case K::limitTurnedOn: return localized(kExplainLimitTurnedOn);
    case K::limitUnavailable: return Meaning::Compat::pointed(localized(kExplainLimitUnavailable, {appName()}));
    case K::insight: return localized(kExplainInsight, {appName()});
  }
  // A kind without a case gets an empty string, which alertRow still wraps as a present
  // explanation, not as nullopt.
  return {};
}

std::string limitUnavailableSimple() {
  return Meaning::Compat::pointed(localized(kLimitUnavailableSimple, {appName()}));
}

// Checks the one special case first, then chooses the body by level and adds the kind's
// explanation. An alert with both bodies shows technicalBody at the technical level and body at
// the simple one; without a technicalBody, both levels show body.
AlertRow alertRow(const BatteryAlert& alert, DetailLevel level) {
  // The stored body is dropped here, and the explanation with it, since kExplainLimitUnavailable
  // talks about the line above. nullopt tells the caller there is no second text, which an empty
  // string would not.
  if (level == DetailLevel::simple && alert.kind == BatteryAlert::Kind::limitUnavailable)
    return {limitUnavailableSimple(), std::nullopt};
  const std::string body =
      level == DetailLevel::technical && alert.technicalBody ? *alert.technicalBody : alert.body;
  return {body, explanation(alert.kind)};
}

namespace Plans {
// Reuses the title of the backgroundDrain switch so the plans card and the settings name the watch
// alike. Any level other than technical gets the simple detail.
Line drain(DetailLevel level) {
  return {alertSetting(BatteryAlert::Kind::backgroundDrain).title,
          localized(level == DetailLevel::technical ? kPlansDrainTechnical : kPlansDrainSimple)};
}
}  // namespace Plans

namespace Intents {
// The name goes in before the page is added, so withPage receives a complete sentence. An empty
// accessPage is passed on as it is; handling it is left to withPage.
std::string cantSwitch(const std::string& accessPage) { return Meaning::Compat::withPage(localized(kCantSwitch, {appName()}), accessPage); }
}  // namespace Intents

namespace Onboarding {
std::string watchOnly() { return localized(kWatchOnly, {appName()}); }
}  // namespace Onboarding

}  // namespace Meaning
