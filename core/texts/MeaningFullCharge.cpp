/*
 * Words everything around the charge limit: its state and whether it can be switched, the one-off
 * charge to full, the alerts when such a charge starts by itself, and the panel's banner. The
 * functions read the state they are given, choose a text and fill in its slots, and change
 * nothing. What a full charge says depends on the session's origin, which is smart, calendar or
 * something else, with a plainer text where the expected origin is missing. The banner checks its
 * causes in a fixed order and shows the first that applies.
 */
#include "texts/MeaningFullCharge.hpp"

#include "model/AppInfo.hpp"
#include "model/Attention.hpp"
#include "model/ChargerReason.hpp"
#include "model/Formatting.hpp"
#include "model/Situation.hpp"
#include "texts/MeaningAlerts.hpp"
#include "texts/MeaningCompat.hpp"

namespace {

// A literal percent sign is written twice in the texts that are filled with arguments and once in
// those shown as they are. Adding a slot to a text, or taking its last one out, means changing its
// percent signs too.
MEANING_TEXT(kTitleOn, "limit.title.on", "Stop charging at %@");
MEANING_TEXT(kTitleOff, "limit.title.off", "Charge limit off");
MEANING_TEXT(kTitle, "limit.title", "Charge limit");
MEANING_TEXT(kDetailOff, "limit.detail.off", "Turn it on so the battery rests below 100%.");
MEANING_TEXT(kDetailOffStored, "limit.detail.offStored", "Turn it on to rest the battery at %@.");
MEANING_TEXT(kDetailOn, "limit.detail.on", "Change the number in System Settings > Battery.");
MEANING_TEXT(kDetailCantSwitch, "limit.detail.cantSwitch", "%@ can't switch it on this Mac right now.");
MEANING_TEXT(kDetailUnavailable, "limit.detail.unavailable", "This Mac can't switch it from here.");
MEANING_TEXT(kUnavailableTitle, "limit.unavailable.title", "Limit switch not available");
MEANING_TEXT(kCouldntChange, "limit.couldntChange", "Couldn't change the limit. Use System Settings > Battery for now.");
MEANING_TEXT(kOn, "switch.on", "On");

MEANING_TEXT(kOnce, "fullCharge.once", "Charge to 100% once");
MEANING_TEXT(kIntroTechnical, "fullCharge.intro.technical", "Put the limit back on at the first of these:");
MEANING_TEXT(kIntroSimple, "fullCharge.intro.simple",
             "Your Mac fills up to 100%% this one time. Your %@ limit comes back on by itself.");
MEANING_TEXT(kWhenUnplugged, "fullCharge.whenUnplugged", "When you unplug");
MEANING_TEXT(kWhenFull, "fullCharge.whenFull", "When it's full");
// The %lld slot takes a 64-bit integer, which is why the functions that fill it cast their int to
// long long first.
MEANING_TEXT(kAfterHours, "fullCharge.afterHours", "After %lld hours");
MEANING_TEXT(kPickOne, "fullCharge.pickOne", "Pick at least one.");
MEANING_TEXT(kHoursLabel, "fullCharge.hoursLabel", "Hours until the limit comes back");
MEANING_TEXT(kHours, "fullCharge.hours", "%lld hours");
MEANING_TEXT(kStartTechnical, "fullCharge.start.technical", "Start");
MEANING_TEXT(kStartSimple, "fullCharge.start.simple", "Charge to 100%");
MEANING_TEXT(kCancelTechnical, "fullCharge.cancel.technical", "Cancel");
MEANING_TEXT(kCancelSimple, "fullCharge.cancel.simple", "Not now");
MEANING_TEXT(kFullDetail, "fullCharge.detail", "For a long day away from a charger.");
MEANING_TEXT(kNeedsPower, "fullCharge.needsPower", "Plug in first to charge to 100%.");
MEANING_TEXT(kStop, "fullCharge.stop", "Stop and restore limit");
MEANING_TEXT(kFailed, "fullCharge.failed", "Couldn't start the full charge. Use System Settings > Battery for now.");
MEANING_TEXT(kPausedTitle, "fullCharge.pausedTitle", "Limit off for this charge");
MEANING_TEXT(kTimed, "fullCharge.timed", "Timed for your %@ departure.");
// The slots are filled in the order start, deadline; limitPausedDetail passes its arguments that
// way round.
MEANING_TEXT(kStartedDeadline, "fullCharge.startedDeadline", "Started %@, deadline %@.");
MEANING_TEXT(kPausedDetail, "fullCharge.pausedDetail", "Then it rests at %@ again.");
MEANING_TEXT(kPausedDetailCalendar, "fullCharge.pausedDetail.calendar", "For your trip. Then it rests at %@ again.");

MEANING_TEXT(kSmartTitle, "alert.smart.title", "Topping up for %@");
// The first slot is the time of departure and the second its weekday. The title repeats the same
// time.
MEANING_TEXT(kSmartBody, "alert.smart.body",
             "Your Mac usually leaves around %@ on %@, so the battery is charging to 100%%. The limit comes back on "
             "when you unplug.");
MEANING_TEXT(kChargingTo100, "alert.chargingTo100", "Charging to 100%");
// The today and tonight pairs differ in more than the title: the body says whether the event is
// today or tomorrow, so title and body must be taken from the same pair.
MEANING_TEXT(kCalendarTitleToday, "calendar.alert.titleToday", "Charging to 100% for your trip");
MEANING_TEXT(kCalendarBodyToday, "calendar.alert.bodyToday", "You have “%@” today. The limit comes back on %@.");
MEANING_TEXT(kCalendarTitle, "calendar.alert.title", "Charging to full tonight");
MEANING_TEXT(kCalendarBody, "calendar.alert.body", "You have “%@” tomorrow. The limit comes back on %@.");
MEANING_TEXT(kATrip, "calendar.aTrip", "a trip");

MEANING_TEXT(kNotHoldingTitle, "banner.notHolding.title", "Why this happens");
MEANING_TEXT(kNotHoldingBody, "banner.notHolding.body",
             "Either macOS is recalibrating the battery, the limit changed in System Settings, or another battery "
             "tool is fighting it.");
MEANING_TEXT(kCalibratingTitle, "banner.calibrating.title", "Nothing is broken");
MEANING_TEXT(kCalibratingBody, "banner.calibrating.body",
             "It ends on its own. Leaving the Mac plugged in until it reaches 100% helps most.");

MEANING_TEXT(kNotToday, "action.notToday", "Not today");
MEANING_TEXT(kNotTonight, "action.notTonight", "Not tonight");
MEANING_TEXT(kLimitOnNow, "action.limitOnNow", "Turn limit on now");
MEANING_TEXT(kTurnBackOn, "action.turnBackOn", "Turn it back on");
MEANING_TEXT(kOpenBatterySettings, "action.openBatterySettings", "Open Battery Settings");
MEANING_TEXT(kWhatThisMeans, "action.whatThisMeans", "What this means");
MEANING_TEXT(kWhatHelps, "action.whatHelps", "What helps");

// Takes the limit at the width the session stores it; whole percentages pass through the cast to
// double exactly.
std::string percentOf(std::int64_t limit) { return Formatting::percent(static_cast<double>(limit)); }

}  // namespace

namespace Meaning {

// A state that is neither on nor off gets the neutral title, which claims nothing about the limit.
std::string limitTitle(const LimitState& state) {
  if (auto on = state.as<LimitState::On>()) return localized(kTitleOn, {Formatting::percent(on->percent)});
  if (state.is<LimitState::Off>()) return localized(kTitleOff);
  return localized(kTitle);
}

// What to say depends on two things: whether the limit can be switched and what state it is in. If
// it can be switched, off invites turning it on and on points to System Settings. Every other
// combination drops to the last two returns.
std::string limitDetail(const LimitState& state, const LimitAvailability& control) {
  if (control.is<LimitAvailability::Available>()) {
    if (auto off = state.as<LimitState::Off>()) {
      // Without a stored limit there is no number to promise, so the text only speaks of resting
      // below 100%. With 80 stored it names 80 percent.
      if (!off->stored) return localized(kDetailOff);
      return localized(kDetailOffStored, {Formatting::percent(*off->stored)});
    }
    if (state.is<LimitState::On>()) return localized(kDetailOn);
  }
  // Comes after the block above, so an unavailable state gets this text even when the control
  // reports itself available.
  if (state.is<LimitState::Unavailable>()) return localized(kDetailUnavailable);
  // Left for a limit that is known or in some other state but can't be switched at the moment; the
  // app's name fills the slot.
  return Meaning::Compat::pointed(localized(kDetailCantSwitch, {std::string(AppInfo::name)}));
}

// The reason goes into the detail untouched, so it must already be worded for the reader.
Line limitUnavailable(const std::string& reason) { return {localized(kUnavailableTitle), reason}; }
std::string couldntChangeLimit(const std::string& accessPage) { return Meaning::Compat::withPage(localized(kCouldntChange), accessPage); }
std::string on() { return localized(kOn); }

namespace FullChargeOptions {
std::string title() { return localized(kOnce); }
// The technical text ends in a colon and leads into the list of conditions, so it leaves `limit`
// unused; the simple one names the limit that will come back.
std::string intro(int limit, DetailLevel level) {
  if (level == DetailLevel::technical) return localized(kIntroTechnical);
  return localized(kIntroSimple, {Formatting::percent(limit)});
}
std::string whenUnplugged() { return localized(kWhenUnplugged); }
std::string whenFull() { return localized(kWhenFull); }
// Names one of the conditions, "After 6 hours" for 6, whereas hours gives the bare length, "6
// hours".
std::string after(int hours) { return localized(kAfterHours, {static_cast<long long>(hours)}); }
std::string pickOne() { return localized(kPickOne); }
std::string hoursLabel() { return localized(kHoursLabel); }
std::string hours(int hours) { return localized(kHours, {static_cast<long long>(hours)}); }
std::string start(DetailLevel level) {
  return localized(level == DetailLevel::technical ? kStartTechnical : kStartSimple);
}
std::string cancel(DetailLevel level) {
  return localized(level == DetailLevel::technical ? kCancelTechnical : kCancelSimple);
}
}  // namespace FullChargeOptions

std::string chargeToFullDetail() { return localized(kFullDetail); }
std::string chargeToFullNeedsPower() { return localized(kNeedsPower); }
std::string actionStopFullCharge() { return localized(kStop); }
std::string actionChargeToFull() { return FullChargeOptions::title(); }
std::string fullChargeFailed(const std::string& accessPage) { return Meaning::Compat::withPage(localized(kFailed), accessPage); }
std::string limitPausedTitle() { return localized(kPausedTitle); }

// A smart session speaks of the departure it is timed for and doesn't mention the limit. The
// others name the limit to which the battery returns, so 80 gives "Then it rests at 80% again.",
// with the trip mentioned first for a calendar session.
std::string limitPausedDetail(const FullChargeSession& session, const Calendar& calendar, DetailLevel level) {
  using Origin = FullChargeSession::Origin;
  if (auto smart = session.origin.as<Origin::Smart>()) {
    std::string timed = localized(kTimed, {Formatting::time(smart->departure, calendar)});
    // Start and deadline are added only at the technical level and only if a deadline is set;
    // checking it first is what allows it to be dereferenced below.
    if (level == DetailLevel::technical && session.deadline) {
      return joinSentences({timed, localized(kStartedDeadline, {Formatting::time(session.startedAt, calendar),
                                                                Formatting::time(*session.deadline, calendar)})});
    }
    return timed;
  }
  const std::string percent = percentOf(session.limit);
  if (session.origin.is<Origin::Calendar>()) return localized(kPausedDetailCalendar, {percent});
  return localized(kPausedDetail, {percent});
}

// Title and body use the same formatted time, so they can't disagree.
Line smartFullCharge(const FullChargeSession& session, const Calendar& calendar) {
  auto smart = session.origin.as<FullChargeSession::Origin::Smart>();
  // Without a smart origin there is no departure to name, so the alert shrinks to a title with an
  // empty detail.
  if (!smart) return {localized(kChargingTo100), ""};
  // Time and weekday are both read in the calendar passed in, so the day named is the one on which
  // that clock time falls.
  const std::string time = Formatting::time(smart->departure, calendar);
  return {localized(kSmartTitle, {time}),
          localized(kSmartBody, {time, Formatting::weekdays(calendar.weekday(smart->departure))})};
}

// Also works for a session of another origin: the event is then called "a trip".
Line calendarFullCharge(const FullChargeSession& session, Date now, const Calendar& calendar) {
  auto trip = session.origin.as<FullChargeSession::Origin::Calendar>();
  const std::string event = trip ? trip->eventTitle : localized(kATrip);
  const std::string comes = comesBack(session, now, calendar, true);
  // The deadline's day picks the wording, not a date of the event itself. A deadline on the same
  // calendar day as `now` gives the today pair; a later day, or no deadline, gives the tonight
  // pair.
  if (session.deadline && calendar.isSameDay(*session.deadline, now))
    return {localized(kCalendarTitleToday), localized(kCalendarBodyToday, {event, comes})};
  return {localized(kCalendarTitle), localized(kCalendarBody, {event, comes})};
}

// The order is the priority, as only one banner can show: a limit that couldn't be restored comes
// first, then one that isn't holding, then calibration, then heat.
std::optional<Line> banner(const Situation& situation, const ChargerReason& reason) {
  if (situation.session && situation.session->restoreAlertSent) return restoreFailed();
  const Attention attention = Attention::of(situation);
  if (attention.kind.is<Attention::Kind::NotHolding>()) return Line{localized(kNotHoldingTitle), localized(kNotHoldingBody)};
  if (attention.kind.is<Attention::Kind::Calibrating>())
    return Line{localized(kCalibratingTitle), localized(kCalibratingBody)};
  const BatterySnapshot& snapshot = situation.snapshot;
  const bool hot = snapshot.thermal == ThermalLevel::serious || snapshot.thermal == ThermalLevel::critical;
  // Heat is mentioned only while plugged in, and not when the charger reason is thermal already,
  // so the panel doesn't give the same cause twice. The Meaning:: prefix is needed because the
  // local bool `hot` hides the function of that name.
  if (snapshot.pluggedIn && hot && !reason.kind.is<ChargerReason::Kind::Thermal>()) return Meaning::hot();
  return std::nullopt;
}

std::string actionNotToday() { return localized(kNotToday); }
std::string actionNotTonight() { return localized(kNotTonight); }
std::string actionLimitOnNow() { return localized(kLimitOnNow); }
std::string actionTurnBackOn() { return localized(kTurnBackOn); }
std::string actionOpenBatterySettings() { return localized(kOpenBatterySettings); }
std::string actionWhatThisMeans() { return localized(kWhatThisMeans); }
std::string actionWhatHelps() { return localized(kWhatHelps); }

}  // namespace Meaning
