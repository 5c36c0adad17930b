/*
 * Checks which state the trip and smart charging plans show at a given moment. Plans::tripPlan and
 * Plans::smartPlan are called with an Input, a time and a calendar, so a test sets up the input,
 * picks a time and compares the whole resulting state. Several states can apply at once, and much
 * of what is tested is which one wins: a running session, a recent restore, a dismissed event, an
 * unfinished read or a found trip. The last test covers what follows from a finished plan: the
 * feature the panel mentions, the route a feature opens and the features listed on the Now tab.
 */
#include <gtest/gtest.h>

#include "ledgers/Plans.hpp"

namespace {

using Trip = Plans::Trip;
using Smart = Plans::Smart;
using W = Plans::Window;
using Kind = BatteryAlert::Kind;
using CalendarTrigger::Event;

// Times are built in a named zone, so that evening hours and day changes do not depend on the zone
// of the machine running the tests.
const Calendar kBerlin = Calendar::gregorian("Europe/Berlin");
Date at(int m, int d, int h, int mi = 0, int s = 0) { return *kBerlin.date(2026, m, d, h, mi, s); }

// Tuesday 5 May 2026; a flight tomorrow at 8:00.
const Event kFlight{"f@1", "Flight to Oslo", false, at(5, 6, 8), "Work", false};

// A baseline in which nothing stands in the way of a trip: the feature is on, access is full, the
// read is complete with one calendar read, and the limit is on at 80. Tests change one or two
// fields from here. The peek's time, 9:00, is the one that comes back in Trip::watching and
// Trip::reading.
Plans::Input tripInput(std::vector<Event> events = {kFlight}) {
  Plans::Input in;
  in.tripOn = true;
  in.keywords = CalendarTrigger::defaultKeywords;
  in.peek = CalendarPeek{at(5, 5, 9), CalendarPeek::Access::full, std::move(events), true,
                         {{"Work", CalendarSeen::Origin::folder, CalendarSeen::State::read, ""}}};
  in.calendarFolder = "/home/ada/.local/share/Tidecap/calendars";
  in.snapshot.pluggedIn = true;
  in.snapshot.limit = LimitState::on(80);
  return in;
}

BatteryAlert alert(Kind kind, Date when) {
  BatteryAlert a;
  a.kind = kind;
  a.at = when;
  return a;
}

TEST(Plans, TripFollowsTheEvening) {
  const auto in = tripInput();
  // The evening includes 19:00 and ends before 23:00. The evening check changes the result only
  // between those hours: at 23:00 both values give afterEvening. On the day itself the flight at
  // 8:00 still counts at 7:00, but at 7:31 it is 29 minutes away and the plan goes back to
  // watching.
  const struct {
    Date now;
    bool checked;
    Trip trip;
  } cases[] = {
      {at(5, 5, 18, 59), false, Trip::found(kFlight, W::beforeEvening)},
      {at(5, 5, 19), false, Trip::found(kFlight, W::evening)},
      {at(5, 5, 19), true, Trip::found(kFlight, W::checked)},
      {at(5, 5, 22, 59), true, Trip::found(kFlight, W::checked)},
      {at(5, 5, 23), false, Trip::found(kFlight, W::afterEvening)},
      {at(5, 5, 23), true, Trip::found(kFlight, W::afterEvening)},
      {at(5, 6, 7), false, Trip::found(kFlight, W::today)},
      {at(5, 6, 7, 31), false, Trip::watching(at(5, 5, 9))},  // less than 30 minutes ahead
  };
  for (const auto& c : cases) {
    auto i = in;
    i.eveningChecked = c.checked;
    EXPECT_EQ(Plans::tripPlan(i, c.now, kBerlin), c.trip) << c.now.iso8601() << " " << c.checked;
  }
}

// A peek whose read did not finish shows the trip it found; without one it never says no trip
// is coming: the calendar is still being read, or, once tonight's window closed without a read
// in full, it was not read. A recent restore still says what happened.
TEST(Plans, AReadThatDidNotFinishShowsWhatItFoundAndNeverNoTrip) {
  const Date restoredAt = at(5, 5, 22);
  const struct {
    const char* name;
    std::vector<Event> events;
    bool complete, eveningUnread, restored;
    Date now;
    Trip trip;
  } cases[] = {
      {"found, not complete", {kFlight}, false, false, false, at(5, 5, 20), Trip::found(kFlight, W::evening)},
      {"found, evening unread", {kFlight}, false, true, false, at(5, 5, 23), Trip::found(kFlight, W::afterEvening)},
      {"nothing, complete", {}, true, false, false, at(5, 5, 20), Trip::watching(at(5, 5, 9))},
      {"nothing, not complete", {}, false, false, false, at(5, 5, 20), Trip::reading(at(5, 5, 9))},
      {"nothing, evening unread", {}, false, true, false, at(5, 5, 23), Trip::notRead()},
      {"nothing, evening unread, peek complete", {}, true, true, false, at(5, 5, 23), Trip::notRead()},
      {"restored, evening unread", {}, false, true, true, at(5, 5, 23), Trip::restored(restoredAt, 80)},
  };
  for (const auto& c : cases) {
    auto in = tripInput(c.events);
    in.peek->complete = c.complete;
    in.eveningUnread = c.eveningUnread;
    // A restore shows only together with the start it belongs to, so both alerts are needed. Here
    // the start is at 20:00 and the restore two hours later.
    if (c.restored)
      in.events = {alert(Kind::calendarFullCharge, at(5, 5, 20)), alert(Kind::fullChargeRestored, restoredAt)};
    EXPECT_EQ(Plans::tripPlan(in, c.now, kBerlin), c.trip) << c.name;
  }
  // The panel mentions an evening not read, not a read under way.
  EXPECT_EQ((Plans{Trip::notRead(), Smart::off(), false}.panelFeature(at(5, 5, 23))), Plans::Feature::trip);
  EXPECT_EQ((Plans{Trip::reading(at(5, 5, 9)), Smart::off(), false}.panelFeature(at(5, 5, 20))), std::nullopt);
}

// "No trip" needs a complete read of at least one calendar: a complete read that found no calendar
// says there is none and where they are looked for; an unfinished read whose calendars could not
// be read says so, unless another is still being read; a trip found counts whatever failed.
TEST(Plans, NoTripNeedsACalendarReadAndACalendarThatFailsSaysSo) {
  using S = CalendarSeen::State;
  using O = CalendarSeen::Origin;
  const CalendarSeen work{"Work", O::folder, S::read, ""};
  const CalendarSeen home{"Home", O::store, S::failed, "doesn't answer"};
  const CalendarSeen trips{"Trips", O::folder, S::failed, "Permission denied"};
  const CalendarSeen slow{"Slow", O::store, S::reading, ""};
  const std::string folder = "/home/ada/.local/share/Tidecap/calendars";
  // The order of precedence, read from the cases: a found trip comes first, then an evening that
  // closed unread, then a calendar still being read, then the ones that failed. The failed ones
  // are named in the order they were listed, so Home, Work, Trips gives Home and Trips.
  const struct {
    const char* name;
    std::vector<Event> events;
    bool complete, eveningUnread;
    std::vector<CalendarSeen> calendars;
    Date now;
    Trip trip;
  } cases[] = {
      {"complete, no calendar", {}, true, false, {}, at(5, 5, 12), Trip::noCalendar(folder)},
      {"complete, one read", {}, true, false, {work}, at(5, 5, 12), Trip::watching(at(5, 5, 9))},
      {"one still reading", {}, false, false, {slow}, at(5, 5, 12), Trip::reading(at(5, 5, 9))},
      {"one failed", {}, false, false, {trips}, at(5, 5, 12), Trip::unreadable({"Trips"})},
      {"one read, two failed", {}, false, false, {home, work, trips}, at(5, 5, 12),
       Trip::unreadable({"Home", "Trips"})},
      {"one failed beside one reading", {}, false, false, {trips, slow}, at(5, 5, 12), Trip::reading(at(5, 5, 9))},
      {"a trip beside one that failed", {kFlight}, false, false, {trips}, at(5, 5, 12),
       Trip::found(kFlight, W::beforeEvening)},
      {"failed, evening over", {}, false, true, {trips}, at(5, 5, 23), Trip::notRead()},
  };
  for (const auto& c : cases) {
    auto in = tripInput(c.events);
    in.peek->complete = c.complete;
    in.peek->calendars = c.calendars;
    in.eveningUnread = c.eveningUnread;
    EXPECT_EQ(Plans::tripPlan(in, c.now, kBerlin), c.trip) << c.name;
  }
  // Both are said in the panel: the trip feature is on and cannot work as it is.
  EXPECT_EQ((Plans{Trip::noCalendar(folder), Smart::off(), false}.panelFeature(at(5, 5, 12))), Plans::Feature::trip);
  EXPECT_EQ((Plans{Trip::unreadable({"Trips"}), Smart::off(), false}.panelFeature(at(5, 5, 12))),
            Plans::Feature::trip);
}

TEST(Plans, TripStatesBeforeTheSearch) {
  const Date now = at(5, 5, 12);
  // Takes the input by value, so a call cannot change the one the test goes on editing.
  auto plan = [&](Plans::Input in) { return Plans::tripPlan(in, now, kBerlin); };
  auto in = tripInput();
  in.tripOn = false;
  EXPECT_EQ(plan(in), Trip::off());
  in = tripInput();
  // Having no peek at all gives the same state as a denied one; notAsked stays separate because
  // the panel can then offer to ask, see the route to allowCalendar below.
  in.peek.reset();
  EXPECT_EQ(plan(in), Trip::noAccess());
  in = tripInput();
  in.peek->access = CalendarPeek::Access::notAsked;
  EXPECT_EQ(plan(in), Trip::notAsked());
  in.peek->access = CalendarPeek::Access::denied;
  EXPECT_EQ(plan(in), Trip::noAccess());

  // A calendar session shows even with no event; a smart one does not change the trip.
  const auto calendarSession = CalendarTrigger::session(kFlight, now, 80);
  in = tripInput({});
  in.session = calendarSession;
  EXPECT_EQ(plan(in), Trip::charging(calendarSession));
  // The origin decides whose plan a session belongs to. With the same empty calendar, a session of
  // smart origin leaves the trip at watching, where the calendar session gave charging.
  in.session = FullChargeSession::make(now, std::nullopt, FullChargeSession::Origin::smart(now), true, false, 80);
  EXPECT_EQ(plan(in), Trip::watching(at(5, 5, 9)));

  in = tripInput();
  in.dismissed = {kFlight.id};
  in.snapshot.limit = LimitState::off(80);
  EXPECT_EQ(plan(in), Trip::skipped(kFlight));  // dismissed wins over the limit
  in.dismissed.clear();
  // With the dismissal gone the flight is found again, but the limit is off, so there is nothing
  // to lift for it. The state still carries the event.
  EXPECT_EQ(plan(in), Trip::limitOff(kFlight));
}

TEST(Plans, TheStartedEventOfTodayMakesWayForTheNext) {
  const Event first{"t@1", "Train to Lyon", false, at(5, 5, 14), "Work", false};
  const Event second{"t@2", "Train back", false, at(5, 5, 20), "Work", false};
  auto in = tripInput({first, second});
  // Both trains leave later today, at 14:00 and 20:00, and at noon the first would be the next
  // trip. Its id marks it as already charged for, so the search moves on to the second.
  in.startedEvent = first.id;
  EXPECT_EQ(Plans::tripPlan(in, at(5, 5, 12), kBerlin), Trip::found(second, W::today));
  // The same id on another day is not left out.
  in.startedEvent = "f@1";
  in.peek->events = {kFlight};
  EXPECT_EQ(Plans::tripPlan(in, at(5, 5, 12), kBerlin), Trip::found(kFlight, W::beforeEvening));
}

TEST(Plans, RecentRestoreCountsForTwelveHours) {
  const Date start = at(5, 4, 20);
  const Date restore = start + 2 * 3600;
  auto in = tripInput({});
  // The newest alert stands first here, while other tests list the start first. The last entry is
  // a restore a minute before the start, so it belongs to an earlier charge and must not be paired
  // with this one; the expected time is the one at 22:00.
  in.events = {alert(Kind::fullChargeRestored, restore), alert(Kind::calendarFullCharge, start),
               alert(Kind::fullChargeRestored, start - 60)};
  const struct {
    Date now;
    Trip trip;
  } cases[] = {
      {restore + 11 * 3600 + 59 * 60, Trip::restored(restore, 80)},
      {restore + 43'200, Trip::restored(restore, 80)},
      {restore + 43'201, Trip::watching(at(5, 5, 9))},
  };
  for (const auto& c : cases) EXPECT_EQ(Plans::tripPlan(in, c.now, kBerlin), c.trip);
  // With the limit now off, saying it was restored would be wrong, so the alerts are passed over
  // although the restore is only an hour old.
  auto off = in;
  off.snapshot.limit = LimitState::off(80);
  EXPECT_EQ(Plans::tripPlan(off, restore + 3600, kBerlin), Trip::watching(at(5, 5, 9)));
  // The restore is just an hour old in this case too, but it came 25 hours after the start. That
  // is too far apart for the two to count as one charge.
  auto late = in;
  late.events = {alert(Kind::calendarFullCharge, start), alert(Kind::fullChargeRestored, start + 25 * 3600)};
  EXPECT_EQ(Plans::tripPlan(late, start + 26 * 3600, kBerlin), Trip::watching(at(5, 5, 9)));
  // A restore a whole day after its start still belongs to it; a second later it does not.
  late.events = {alert(Kind::calendarFullCharge, start), alert(Kind::fullChargeRestored, start + 86'400)};
  EXPECT_EQ(Plans::tripPlan(late, start + 86'400 + 3600, kBerlin), Trip::restored(start + 86'400, 80));
  late.events = {alert(Kind::calendarFullCharge, start), alert(Kind::fullChargeRestored, start + 86'401)};
  EXPECT_EQ(Plans::tripPlan(late, start + 86'401 + 3600, kBerlin), Trip::watching(at(5, 5, 9)));
  // In the evening after tonight's check, a recent restore wins over a found trip.
  auto evening = tripInput();
  evening.eveningChecked = true;
  // The restore at 11:00 fits both limits at 23:00: it came two hours after its start and is
  // exactly twelve hours old, which still counts. At 18:00 the evening has not begun, so
  // tomorrow's flight is shown although the restore is recent.
  evening.events = {alert(Kind::calendarFullCharge, at(5, 5, 9)), alert(Kind::fullChargeRestored, at(5, 5, 11))};
  EXPECT_EQ(Plans::tripPlan(evening, at(5, 5, 20), kBerlin), Trip::restored(at(5, 5, 11), 80));
  EXPECT_EQ(Plans::tripPlan(evening, at(5, 5, 23), kBerlin), Trip::restored(at(5, 5, 11), 80));
  EXPECT_EQ(Plans::tripPlan(evening, at(5, 5, 18), kBerlin), Trip::found(kFlight, W::beforeEvening));
  // Before tonight's check the same restore gives way to the trip it has yet to charge for.
  evening.eveningChecked = false;
  EXPECT_EQ(Plans::tripPlan(evening, at(5, 5, 20), kBerlin), Trip::found(kFlight, W::evening));
  EXPECT_EQ(Plans::tripPlan(evening, at(5, 5, 23), kBerlin), Trip::found(kFlight, W::afterEvening));
}

// Departures at 8:00 on the last four Mondays, lead 90.
Plans::Input smartInput() {
  // Four departures on the same weekday at the same time are enough for a prediction, so the next
  // one is expected on Monday 11 May at 8:00. With a lead of 90 minutes its top-up starts at 6:30.
  Plans::Input in;
  in.smartOn = true;
  for (int day : {13, 20, 27}) in.ledger.unplugs.push_back({at(4, day, 8), false, std::nullopt});
  in.ledger.unplugs.push_back({at(5, 4, 8), false, std::nullopt});
  in.snapshot.pluggedIn = true;
  in.snapshot.limit = LimitState::on(80);
  return in;
}

TEST(Plans, SmartThroughTheDay) {
  const auto in = smartInput();
  const Date dep = at(5, 11, 8);
  const Date nextWeek = at(5, 18, 8);
  // The window includes its start at 6:30 and lasts through 7:40, 20 minutes before the departure.
  // At 7:41 too little time is left to be worth a top-up, and the plan moves on to the Monday
  // after.
  const struct {
    Date now;
    Smart smart;
  } cases[] = {
      {at(5, 11, 6, 29), Smart::next(dep, at(5, 11, 6, 30), 90)},
      {at(5, 11, 6, 30), Smart::window(dep, 90)},
      {at(5, 11, 7, 40), Smart::window(dep, 90)},
      {at(5, 11, 7, 41), Smart::next(nextWeek, at(5, 18, 6, 30), 90)},
  };
  for (const auto& c : cases) EXPECT_EQ(Plans::smartPlan(in, c.now, kBerlin), c.smart) << c.now.iso8601();

  auto off = in;
  off.smartOn = false;
  EXPECT_EQ(Plans::smartPlan(off, at(5, 11, 7), kBerlin), Smart::off());
  auto empty = in;
  // Drops the last departure, 4 May. Three are too few to predict from, and the learning state
  // carries how many there are so far.
  empty.ledger.unplugs.resize(3);
  EXPECT_EQ(Plans::smartPlan(empty, at(5, 11, 7), kBerlin), Smart::learning(3));

  auto skipped = in;
  // The skipped day is a local day key and is compared with the day of now. The state then names
  // the departure after the skipped one.
  skipped.smart.skippedDay = "2026-05-11";
  EXPECT_EQ(Plans::smartPlan(skipped, at(5, 11, 7), kBerlin), Smart::skippedToday(nextWeek));
  // With no departures left the skip still wins over learning, but there is no next date to name.
  skipped.ledger.unplugs.clear();
  EXPECT_EQ(Plans::smartPlan(skipped, at(5, 11, 7), kBerlin), Smart::skippedToday(std::nullopt));

  // A top-up already started today: restored for a while, then the next one.
  auto started = in;
  // The day key stops a second top-up on the same day. At 9:00 the restore of 8:00 is an hour old
  // and is shown; at 20:01 it is past twelve hours, and the plan names next week's top-up.
  started.smart.lastStartedDay = "2026-05-11";
  started.events = {alert(Kind::smartFullCharge, at(5, 11, 6, 30)), alert(Kind::fullChargeRestored, at(5, 11, 8))};
  EXPECT_EQ(Plans::smartPlan(started, at(5, 11, 9), kBerlin), Smart::restored(at(5, 11, 8), 80));
  EXPECT_EQ(Plans::smartPlan(started, at(5, 11, 20, 1), kBerlin), Smart::next(nextWeek, at(5, 18, 6, 30), 90));
  const auto smartSession =
      FullChargeSession::make(at(5, 11, 6, 30), at(5, 11, 9), FullChargeSession::Origin::smart(dep), true, false, 80);
  // A running smart session wins over the day already marked as started, just as a calendar
  // session does for the trip.
  started.session = smartSession;
  EXPECT_EQ(Plans::smartPlan(started, at(5, 11, 7), kBerlin), Smart::charging(smartSession));
}

TEST(Plans, PanelFeatureRouteAndNowFeatures) {
  const Date now = at(5, 5, 12);
  // A coming top-up is mentioned when it starts within a day, a day exactly included.
  const std::pair<double, std::optional<Plans::Feature>> starts[] = {
      {23 * 3600, Plans::Feature::smart}, {86400, Plans::Feature::smart}, {86401, std::nullopt}, {25 * 3600, std::nullopt}};
  Plans p{Trip::watching(now), Smart::off(), false};
  for (const auto& [ahead, feature] : starts) {
    // The departure is 5400 seconds, the lead of 90 minutes, after the start. The day is counted
    // to the start: with 86400 seconds ahead the departure is 25.5 hours away, and the top-up is
    // still mentioned.
    p.smart = Smart::next(now + ahead + 5400, now + ahead, 90);
    EXPECT_EQ(p.panelFeature(now), feature) << ahead << " s ahead";
  }
  p.trip = Trip::notAsked();
  EXPECT_EQ(p.panelFeature(now), Plans::Feature::trip);
  EXPECT_EQ(p.route(Plans::Feature::trip), Route::allowCalendar());
  p.trip = Trip::skipped(kFlight);
  EXPECT_EQ(p.route(Plans::Feature::trip), Route::settings(SettingsTab::fullCharge));
  p.trip = Trip::restored(now, 80);
  EXPECT_EQ(p.route(Plans::Feature::trip), Route::tab(DashboardTab::now));
  p.smart = Smart::restored(now, 80);
  EXPECT_EQ(p.route(Plans::Feature::smart), Route::tab(DashboardTab::now));
  EXPECT_EQ(p.route(Plans::Feature::drain), Route::settings(SettingsTab::alerts));
  // A skipped top-up is mentioned even when it has no next date to show.
  p.smart = Smart::skippedToday(std::nullopt);
  EXPECT_EQ(p.panelFeature(now), Plans::Feature::smart);

  EXPECT_TRUE(Plans::none().nowFeatures().empty());
  Plans::Input in;
  // The trip and smart plans stay off in this input, so the drain feature stands alone. It is
  // listed on battery and disappears once the charger is connected, though the setting stays on.
  in.drainOn = true;
  in.snapshot.pluggedIn = false;
  EXPECT_EQ(Plans::make(in, now, kBerlin).nowFeatures(), std::vector<Plans::Feature>{Plans::Feature::drain});
  in.snapshot.pluggedIn = true;
  EXPECT_TRUE(Plans::make(in, now, kBerlin).nowFeatures().empty());
  // A feature is listed once it is on, even if it cannot work yet: the trip has no calendar access
  // and smart has learned nothing. The order is fixed as trip, smart, drain.
  const auto all = Plans{Trip::noAccess(), Smart::learning(0), true};
  EXPECT_EQ(all.nowFeatures(),
            (std::vector<Plans::Feature>{Plans::Feature::trip, Plans::Feature::smart, Plans::Feature::drain}));
}

}  // namespace
