/*
 * Decides what to report about the calendar trip, the smart top-up and the drain watch from one
 * gathered input and the current time. The trip and smart plans are each a chain of checks where
 * the first match returns, so the order of the checks is the priority of the states. Both look
 * into the alert history through the same helper to report a limit restored lately. The finished
 * plans then choose the panel's line, the Now tab's lines and where a tap leads.
 */
#include "ledgers/Plans.hpp"

#include "ledgers/DepartureModel.hpp"
#include "model/Formatting.hpp"

namespace {

using Kind = BatteryAlert::Kind;

}  // namespace

// Built in place: copying a session into a temporary case trips a false
// "may be used uninitialized" of g++ 12 at -O3.
Plans::Trip Plans::Trip::charging(const FullChargeSession& s) {
  Trip t = off();
  t.value.emplace<Charging>(Charging{s});
  return t;
}

Plans::Smart Plans::Smart::charging(const FullChargeSession& s) {
  Smart t = off();
  t.value.emplace<Charging>(Charging{s});
  return t;
}

Plans Plans::make(const Input& input, Date now, const Calendar& calendar) {
  return {tripPlan(input, now, calendar), smartPlan(input, now, calendar),
          input.drainOn && !input.snapshot.pluggedIn};
}

// Settles the switch, a running charge and calendar access first, then looks for an upcoming
// event. Without one, the answer tells how far the calendar could be read; with one, it tells what
// stands in the way or when the charge is due.
Plans::Trip Plans::tripPlan(const Input& input, Date now, const Calendar& calendar) {
  if (!input.tripOn) return Trip::off();
  // Tested before access, so a running charge stays reported even when the calendar can no longer
  // be read.
  if (input.session && input.session->origin.is<FullChargeSession::Origin::Calendar>())
    return Trip::charging(*input.session);
  if (!input.peek) return Trip::noAccess();
  if (input.peek->access == CalendarPeek::Access::notAsked) return Trip::notAsked();
  if (input.peek->access == CalendarPeek::Access::denied) return Trip::noAccess();

  // Today's event that already had its charge is left out, so a later trip can show.
  std::vector<CalendarTrigger::Event> candidates;
  candidates.reserve(input.peek->events.size());
  for (const auto& e : input.peek->events)
    if (!(input.startedEvent && e.id == *input.startedEvent && calendar.isSameDay(e.start, now)))
      candidates.push_back(e);

  auto e = CalendarTrigger::upcoming(candidates, now, calendar, input.includeAllDay, input.keywords);
  if (!e) {
    if (auto r = recentRestore(Kind::calendarFullCharge, input, now)) return Trip::restored(r->at, r->limit);
    // No trip found says nothing until a calendar was read in full; a calendar that fails at
    // every read says so instead of being read for ever.
    if (input.eveningUnread) return Trip::notRead();
    // An unfinished read must not end in "watching" or "no calendar", as both would claim more
    // than was read.
    if (!input.peek->complete) {
      auto unread = calendarsUnread(input.peek->calendars);
      if (!unread.empty()) return Trip::unreadable(std::move(unread));
      return Trip::reading(input.peek->readAt);
    }
    if (input.peek->calendars.empty()) return Trip::noCalendar(input.calendarFolder);
    return Trip::watching(input.peek->readAt);
  }
  // A dismissed event is reported as skipped even when the limit is off, and neither state reaches
  // the window checks below.
  if (input.dismissed.count(e->id)) return Trip::skipped(std::move(*e));
  if (!input.snapshot.limit.is<LimitState::On>()) return Trip::limitOff(std::move(*e));
  if (calendar.isSameDay(e->start, now)) return Trip::found(std::move(*e), Window::today);
  const int hour = calendar.hour(now);
  if (hour < CalendarTrigger::eveningStarts) return Trip::found(std::move(*e), Window::beforeEvening);
  // Once this evening's check is done, a recent restore outranks the event found, whether or not
  // the window has closed.
  if (input.eveningChecked)
    if (auto r = recentRestore(Kind::calendarFullCharge, input, now)) return Trip::restored(r->at, r->limit);
  if (hour >= CalendarTrigger::eveningEnds) return Trip::found(std::move(*e), Window::afterEvening);
  return Trip::found(std::move(*e), input.eveningChecked ? Window::checked : Window::evening);
}

// Follows the day's course: the next start while it is early, the window once the lead time
// begins, then a later departure when too little time is left.
Plans::Smart Plans::smartPlan(const Input& input, Date now, const Calendar& calendar) {
  if (!input.smartOn) return Smart::off();
  if (input.session && input.session->origin.is<FullChargeSession::Origin::Smart>())
    return Smart::charging(*input.session);
  const int lead = input.smart.lead();
  const std::string today = Formatting::day(now, calendar);
  // The next local midnight, from which a search passes over the departures left today.
  const Date tomorrow = calendar.addingDays(calendar.startOfDay(now), 1);
  auto nextFrom = [&](Date from) { return DepartureModel::nextDeparture(input.ledger, from, calendar); };
  auto nextOrLearning = [&](std::optional<Date> d) {
    if (d) return Smart::next(*d, *d - lead * 60.0, lead);
    return Smart::learning(DepartureModel::daysSoFar(input.ledger, now, calendar));
  };

  if (input.smart.skippedDay == today) return Smart::skippedToday(nextFrom(tomorrow));
  // A charge still running has returned above, so here today's has been started and is over.
  if (input.smart.lastStartedDay == today) {
    if (auto r = recentRestore(Kind::smartFullCharge, input, now)) return Smart::restored(r->at, r->limit);
    return nextOrLearning(nextFrom(tomorrow));
  }
  const auto d = nextFrom(now);
  if (!d) return Smart::learning(DepartureModel::daysSoFar(input.ledger, now, calendar));
  // With a lead of 90 minutes and a departure at 08:00, this holds until 06:30, when the window
  // opens.
  if (now < *d - lead * 60.0) return Smart::next(*d, *d - lead * 60.0, lead);
  if (now <= *d - SmartTopUp::minWindow * 60.0) return Smart::window(*d, lead);
  // Less than `minWindow` minutes remain, or departure has passed, so the plan moves on to
  // tomorrow or later.
  return nextOrLearning(nextFrom(tomorrow));
}

// Pairs the latest start alert of `kind` with the earliest restore after it, without relying on
// the order of the history. A start at 20:00 restored at 23:00 is reported until 11:00 the next
// day, 12 hours on. The percentage comes from the current reading, not from the alert, so nothing
// is returned while no limit is on.
std::optional<Plans::RecentRestore> Plans::recentRestore(BatteryAlert::Kind kind, const Input& input, Date now) {
  const auto on = input.snapshot.limit.as<LimitState::On>();
  if (!on) return std::nullopt;
  const BatteryAlert* start = nullptr;
  for (const auto& a : input.events)
    if (a.kind == kind && (!start || a.at > start->at)) start = &a;
  if (!start) return std::nullopt;
  const BatteryAlert* restore = nullptr;
  // The restore must be strictly later than the start; one at the same instant does not count.
  for (const auto& a : input.events)
    if (a.kind == Kind::fullChargeRestored && a.at > start->at && (!restore || a.at < restore->at)) restore = &a;
  if (!restore) return std::nullopt;
  if (restore->at - start->at > restoreFollows) return std::nullopt;
  if (now - restore->at > restoredFor) return std::nullopt;
  return RecentRestore{restore->at, on->percent};
}

// The trip goes first, but only in states with something to tell: while it is off, watching,
// reading, charging or restored, the smart plan gets its turn.
std::optional<Plans::Feature> Plans::panelFeature(Date now) const {
  if (trip.is<Trip::Found>() || trip.is<Trip::LimitOff>() || trip.is<Trip::Skipped>() || trip.is<Trip::NotAsked>() ||
      trip.is<Trip::NoAccess>() || trip.is<Trip::NotRead>() || trip.is<Trip::NoCalendar>() ||
      trip.is<Trip::Unreadable>())
    return Feature::trip;
  if (smart.is<Smart::Window>() || smart.is<Smart::SkippedToday>()) return Feature::smart;
  // Measured to the start of the charge, not the departure: a departure 25 hours away with a lead
  // of 90 minutes starts in 23.5 hours and is mentioned.
  if (auto next = smart.as<Smart::Next>(); next && next->startsAt - now <= 86'400) return Feature::smart;
  return std::nullopt;
}

Route Plans::route(Feature feature) const {
  switch (feature) {
    case Feature::trip:
      if (trip.is<Trip::Restored>()) return Route::tab(DashboardTab::now);
      if (trip.is<Trip::NotAsked>()) return Route::allowCalendar();
      return Route::settings(SettingsTab::fullCharge);
    case Feature::smart:
      if (smart.is<Smart::Restored>()) return Route::tab(DashboardTab::now);
      return Route::settings(SettingsTab::fullCharge);
    case Feature::drain:
      return Route::settings(SettingsTab::alerts);
  }
  // Reached only by a value outside the enumeration, as each case above returns.
  return Route::settings(SettingsTab::fullCharge);
}

// Only a plan that is switched off is left out; one still learning or watching keeps its line.
std::vector<Plans::Feature> Plans::nowFeatures() const {
  std::vector<Feature> out;
  if (!trip.is<Trip::Off>()) out.push_back(Feature::trip);
  if (!smart.is<Smart::Off>()) out.push_back(Feature::smart);
  if (drainWatch) out.push_back(Feature::drain);
  return out;
}
