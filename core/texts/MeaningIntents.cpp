/*
 * Supplies the titles of the shortcuts and the sentences they answer with once they have run. Most
 * functions look up one fixed text; fullChargeStarted() and limit() build theirs from the session
 * or limit state handed in. Nothing here starts a charge or switches the limit, so the caller acts
 * first and then passes the resulting state.
 */
#include "texts/MeaningIntents.hpp"

#include "model/AppInfo.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningAlertSettings.hpp"
#include "texts/MeaningAlerts.hpp"

namespace {

MEANING_TEXT(kNotRunning, "intents.notRunning", "%@ isn't running yet. Open it once, then try again.");
MEANING_TEXT(kAlreadyRunning, "intents.alreadyRunning", "A full charge is already running.");
MEANING_TEXT(kLimitOff, "intents.limitOff", "The charge limit is off, so the battery charges to 100% anyway.");
// This text is filled with an argument and writes its percent sign doubled, while the texts here
// that take no argument write "100%" with a single one. Adding or removing a placeholder means
// looking at the percent signs too.
MEANING_TEXT(kFullChargeStarted, "intents.fullChargeStarted", "Charging to 100%% now. The limit comes back on %@.");
MEANING_TEXT(kLimitOn, "intents.limit.on", "The charge limit is on at %@. The battery rests there while plugged in.");
MEANING_TEXT(kLimitAlreadyOn, "intents.limit.alreadyOn", "The charge limit is already on at %@.");
MEANING_TEXT(kLimitNowOff, "intents.limit.off", "The charge limit is off. The battery charges to 100% while plugged in.");
MEANING_TEXT(kLimitAlreadyOff, "intents.limit.alreadyOff", "The charge limit is already off.");
MEANING_TEXT(kChargeFullTitle, "intents.chargeFull.title", "Charge to 100% Once");
MEANING_TEXT(kChargeFullShort, "intents.chargeFull.shortTitle", "Charge to 100% Once");
MEANING_TEXT(kHoursTitle, "intents.chargeFull.hours.title", "Hours");
MEANING_TEXT(kHoursDescription, "intents.chargeFull.hours.description",
             "Put the limit back on after this many hours at the latest.");
MEANING_TEXT(kSetLimitTitle, "intents.setLimit.title", "Set Charge Limit");
MEANING_TEXT(kSetLimitShort, "intents.setLimit.shortTitle", "Set Charge Limit");
MEANING_TEXT(kOnTitle, "intents.setLimit.on.title", "On");
MEANING_TEXT(kHealthTitle, "intents.health.title", "Get Battery Health");
MEANING_TEXT(kHealthShort, "intents.health.shortTitle", "Battery Health");

}  // namespace

namespace Meaning::Intents {

std::string chargeFullTitle() { return localized(kChargeFullTitle); }
std::string chargeFullShortTitle() { return localized(kChargeFullShort); }
std::string hoursTitle() { return localized(kHoursTitle); }
std::string hoursDescription() { return localized(kHoursDescription); }
std::string setLimitTitle() { return localized(kSetLimitTitle); }
std::string setLimitShortTitle() { return localized(kSetLimitShort); }
std::string onTitle() { return localized(kOnTitle); }
std::string healthTitle() { return localized(kHealthTitle); }
std::string healthShortTitle() { return localized(kHealthShort); }

std::string notRunning() { return localized(kNotRunning, {std::string(AppInfo::name)}); }
std::string alreadyRunning() { return localized(kAlreadyRunning); }
std::string limitOff() { return localized(kLimitOff); }

// The phrase from comesBack() lands between "comes back on" and the full stop, so it has to read
// on from there, as in "when it's full or when you unplug".
std::string fullChargeStarted(const FullChargeSession& session, Date now, const Calendar& calendar) {
  return localized(kFullChargeStarted, {comesBack(session, now, calendar, true)});
}

// The state decides the sentence and `already` only its wording: at a limit of 80 it is "is on at
// 80%" after a change and "is already on at 80%" without one.
std::string limit(const LimitState& state, bool already, const std::string& accessPage) {
  if (auto on = state.as<LimitState::On>())
    return localized(already ? kLimitAlreadyOn : kLimitOn, {Formatting::percent(on->percent)});
  if (state.is<LimitState::Off>()) return localized(already ? kLimitAlreadyOff : kLimitNowOff);
  // Neither on nor off means the limit can't be switched, so `already` is ignored and accessPage
  // is used only here.
  return cantSwitch(accessPage);
}

}  // namespace Meaning::Intents
