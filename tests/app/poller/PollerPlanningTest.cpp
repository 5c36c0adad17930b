// Full charges the poller starts by itself: the evening calendar check, the calendar peek,
// the day trigger, smart top-up, and the user's answers to them.
#include <gtest/gtest.h>
#include <spdlog/fmt/fmt.h>

#include "app/poller/PollerFakes.hpp"
#include "model/Formatting.hpp"
#include "platform/EventKitCalendar.hpp"
#include "platform/Log.hpp"

namespace {

CalendarTrigger::Event trip(std::string id, std::string title, Date start) {
  return {std::move(id), std::move(title), false, start, "Work", false};
}

std::optional<std::string> text(const PollerRig& rig, const std::string& key) {
  auto found = rig.settings.values.find(key);
  if (found == rig.settings.values.end() || !found->second.is_string()) return std::nullopt;
  return found->second.get<std::string>();
}

/// A rig with the trip feature on and calendar access granted, in `zone`, at `at`.
void tripRig(PollerRig& rig, const std::string& zone, Date at) {
  rig.zone = zone;
  rig.clock.set(at);
  rig.settings.values["calendar.fullCharge"] = true;
  rig.calendar.access = CalendarAccess::granted;
}

bool calendarSession(const Poller& poller) {
  return poller.state().session && poller.state().session->origin.is<FullChargeSession::Origin::Calendar>();
}

}  // namespace

// The evening is 19:00 to 22:59 local time, also on the days the clocks change; the day
// checked is the local day, not the UTC one (22:59 in New York is the next day in UTC).
TEST(PollerPlanning, TheEveningCheckRunsFrom19To2259LocalAcrossDaylightSavingChanges) {
  struct Day {
    const char* zone;
    int y, mo, d;
  };
  const Day days[] = {{"Europe/Berlin", 2027, 3, 28},
                      {"Europe/Berlin", 2027, 10, 31},
                      {"America/New_York", 2027, 3, 14},
                      {"America/New_York", 2027, 11, 7}};
  struct Time {
    int h, mi;
    bool checks;
  };
  const Time times[] = {{18, 59, false}, {19, 0, true}, {22, 59, true}, {23, 0, false}};
  for (const auto& day : days) {
    for (const auto& time : times) {
      SCOPED_TRACE(std::string(day.zone) + " " + std::to_string(day.mo) + "/" + std::to_string(day.d) + " " +
                   std::to_string(time.h) + ":" + std::to_string(time.mi));
      PollerRig rig;
      tripRig(rig, day.zone, local(day.zone, day.y, day.mo, day.d, time.h, time.mi));
      auto poller = rig.make();
      rig.runJobs();  // the day is checked once the calendar read comes back
      const std::string key = Formatting::day(rig.clock.now(), Calendar::gregorian(day.zone));
      EXPECT_EQ(key, fmt::format("{:04}-{:02}-{:02}", day.y, day.mo, day.d));
      EXPECT_EQ(text(rig, "calendar.checkedDay"), time.checks ? std::optional(key) : std::nullopt);
    }
  }
}

// "Tomorrow morning" ends at 14:00 local on the day after, also when the clocks change in the night.
TEST(PollerPlanning, TheEveningCheckChargesForTomorrowMorningsTripAcrossTheChange) {
  struct Case {
    const char* zone;
    int y, mo, d;  // the evening before a change
    int eventHour, eventMinute;
    bool charges;
  };
  const Case cases[] = {
      {"Europe/Berlin", 2027, 3, 27, 13, 30, true},    {"Europe/Berlin", 2027, 3, 27, 14, 30, false},
      {"Europe/Berlin", 2027, 10, 30, 13, 30, true},   {"Europe/Berlin", 2027, 10, 30, 14, 0, false},
      {"America/New_York", 2027, 3, 13, 13, 59, true}, {"America/New_York", 2027, 3, 13, 14, 0, false},
      {"America/New_York", 2027, 11, 6, 7, 0, true},   {"America/New_York", 2027, 11, 6, 14, 30, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.mo) + "/" + std::to_string(c.d) + " event " +
                 std::to_string(c.eventHour) + ":" + std::to_string(c.eventMinute));
    PollerRig rig;
    tripRig(rig, c.zone, local(c.zone, c.y, c.mo, c.d, 21));
    const Date start = local(c.zone, c.y, c.mo, c.d + 1, c.eventHour, c.eventMinute);
    rig.calendar.stored = {trip("flight@1", "Flight to Lisbon", start)};
    auto poller = rig.make();
    rig.runJobs();  // the calendar is read on the executor
    ASSERT_EQ(calendarSession(*poller), c.charges);
    if (c.charges) {
      EXPECT_EQ(poller->state().session->deadline, start);
      EXPECT_EQ(text(rig, "calendar.sessionEvent"), "flight@1");
      EXPECT_EQ(poller->state().events.front().kind, BatteryAlert::Kind::calendarFullCharge);
      EXPECT_EQ(text(rig, "calendar.sessionAlert"), poller->state().events.front().id());
    }
    EXPECT_TRUE(text(rig, "calendar.checkedDay"));
  }
}

// The evening check runs once a day: not again that evening (also with the clock set back),
// again the next evening; and it waits, unchecked, while no full charge can start.
TEST(PollerPlanning, TheEveningCheckRunsOnceADayAndWaitsForALimitThatIsOn) {
  const std::string zone = "Europe/Berlin";
  PollerRig rig;
  tripRig(rig, zone, local(zone, 2027, 10, 31, 19, 30));
  rig.limit.current = LimitState::off(80);  // the user turned the limit off
  auto poller = rig.make();
  EXPECT_FALSE(text(rig, "calendar.checkedDay"));

  rig.limit.current = LimitState::on(80);
  rig.clock.set(local(zone, 2027, 10, 31, 20));
  poller->tick();
  rig.runJobs();
  EXPECT_EQ(text(rig, "calendar.checkedDay"), "2027-10-31");
  EXPECT_FALSE(poller->state().session);

  // A trip turns up for tomorrow; the clock is set back within the same evening.
  rig.calendar.stored = {trip("train@1", "Train to Hamburg", local(zone, 2027, 11, 1, 9))};
  rig.clock.set(local(zone, 2027, 10, 31, 19, 5));
  poller->tick();
  rig.runJobs();
  rig.clock.set(local(zone, 2027, 10, 31, 22, 0));
  poller->tick();
  rig.runJobs();
  EXPECT_FALSE(poller->state().session);

  rig.calendar.stored = {trip("train@2", "Train to Hamburg", local(zone, 2027, 11, 2, 9))};
  rig.clock.set(local(zone, 2027, 11, 1, 19, 0));
  poller->tick();
  rig.runJobs();
  EXPECT_EQ(text(rig, "calendar.checkedDay"), "2027-11-01");
  EXPECT_TRUE(calendarSession(*poller));
}

// The evening check decides only on a read that reached every calendar file: a read cut short
// by its bound leaves the day unchecked, and the next tick of the same evening reads again and
// charges for the trip that the first read did not reach.
TEST(PollerPlanning, TheEveningCheckDecidesOnlyOnACompleteRead) {
  const std::string zone = "Europe/Berlin";
  PollerRig rig;
  tripRig(rig, zone, local(zone, 2027, 10, 31, 20));
  rig.calendar.stored = {trip("train@1", "Train to Hamburg", local(zone, 2027, 11, 1, 9))};
  rig.calendar.cutShort = 1;
  auto poller = rig.make();
  rig.runJobs();
  EXPECT_FALSE(text(rig, "calendar.checkedDay"));
  EXPECT_FALSE(poller->state().session);

  rig.clock.set(local(zone, 2027, 10, 31, 20, 1));
  poller->tick();
  rig.runJobs();
  EXPECT_EQ(text(rig, "calendar.checkedDay"), "2027-10-31");
  EXPECT_TRUE(calendarSession(*poller));
}

/// The log lines of this run that hold `text`.
std::size_t planningLogLines(const std::string& text) {
  std::size_t n = 0;
  for (const auto& line : Log::recent()) n += line.message.find(text) != std::string::npos;
  return n;
}

// A trip in a read that did not finish (beside a calendar that never answers) starts tonight's
// charge, and the day is then checked; a read that did not finish without a trip, and one that
// failed, decide nothing: no "nothing tonight", the day stays unchecked, each is said once an
// evening, and a later complete read decides.
TEST(PollerPlanning, ATripInAnyReadStartsTonightsChargeAndOnlyNothingTonightWaits) {
  const std::string zone = "Europe/Berlin";
  struct Case {
    const char* name;
    bool withTrip;
    int unfinished, failing;
    bool chargesAtOnce;
  };
  for (const Case& c : {Case{"unfinished, with the trip", true, 99, 0, true},
                        Case{"unfinished, no trip", false, 99, 0, false},
                        Case{"failing, with the trip", true, 0, 99, false},
                        Case{"failing, no trip", false, 0, 99, false}}) {
    SCOPED_TRACE(c.name);
    PollerRig rig;
    tripRig(rig, zone, local(zone, 2027, 10, 31, 18, 59));
    if (c.withTrip) rig.calendar.stored = {trip("train@1", "Train to Hamburg", local(zone, 2027, 11, 1, 9))};
    auto poller = rig.make();
    rig.runJobs();
    Log::clearRecent();
    rig.calendar.unfinished = c.unfinished;
    rig.calendar.failing = c.failing;
    rig.clock.set(local(zone, 2027, 10, 31, 20));
    poller->tick();
    rig.runJobs();
    EXPECT_EQ(calendarSession(*poller), c.chargesAtOnce);
    EXPECT_EQ(text(rig, "calendar.checkedDay").has_value(), c.chargesAtOnce);
    EXPECT_EQ(planningLogLines("nothing tonight"), 0u);
    if (c.chargesAtOnce) continue;

    // The next ticks read again; each kind of trouble is said once.
    for (int minute = 1; minute <= 2; ++minute) {
      rig.clock.set(local(zone, 2027, 10, 31, 20, minute));
      poller->tick();
      rig.runJobs();
      EXPECT_FALSE(text(rig, "calendar.checkedDay"));
    }
    EXPECT_EQ(planningLogLines("tonight's read is not complete"), c.unfinished > 0 ? 1u : 0u);
    EXPECT_EQ(planningLogLines("tonight's read failed"), c.failing > 0 ? 1u : 0u);
    EXPECT_EQ(planningLogLines("nothing tonight"), 0u);
    EXPECT_FALSE(poller->state().session);

    // The calendar answers in full at last.
    rig.calendar.unfinished = 0;
    rig.calendar.failing = 0;
    rig.clock.set(local(zone, 2027, 10, 31, 20, 3));
    poller->tick();
    rig.runJobs();
    EXPECT_EQ(text(rig, "calendar.checkedDay"), "2027-10-31");
    EXPECT_EQ(calendarSession(*poller), c.withTrip);
    EXPECT_EQ(planningLogLines("0 events, nothing tonight"), c.withTrip ? 0u : 1u);
  }
}

// A peek that did not finish shows what it found and is read again within minutes, not after
// the 1800 s spacing; one that failed keeps the events found before and says it did not finish.
// The trip plan says "no trip" only from a peek that finished.
TEST(PollerPlanning, APeekThatDidNotFinishIsReadAgainSoonAndNeverSaysNoTrip) {
  PollerRig rig;
  tripRig(rig, "UTC", local("UTC", 2027, 1, 15, 8));
  rig.calendar.unfinished = 1;
  auto poller = rig.make();
  rig.runJobs();
  ASSERT_TRUE(poller->state().calendarPeek);
  EXPECT_FALSE(poller->state().calendarPeek->complete);
  ASSERT_TRUE(poller->plans());
  EXPECT_EQ(poller->plans()->trip, Plans::Trip::reading(local("UTC", 2027, 1, 15, 8)));
  const int first = rig.calendar.reads;

  rig.calendar.stored = {trip("flight@1", "Flight to Oslo", local("UTC", 2027, 1, 16, 9))};
  rig.clock.advance(120);
  poller->tick();
  rig.runJobs();
  EXPECT_EQ(rig.calendar.reads, first + 1);
  EXPECT_TRUE(poller->state().calendarPeek->complete);
  EXPECT_TRUE(poller->plans()->trip.is<Plans::Trip::Found>());

  // Complete now: the next read comes after 1800 s. That one fails: the flight stays.
  rig.calendar.failing = 1;
  rig.clock.advance(1799);
  poller->tick();
  EXPECT_EQ(rig.calendar.reads, first + 1);
  rig.clock.advance(1);
  poller->tick();
  rig.runJobs();
  EXPECT_EQ(rig.calendar.reads, first + 2);
  EXPECT_FALSE(poller->state().calendarPeek->complete);
  EXPECT_EQ(poller->state().calendarPeek->events.size(), 1u);
  EXPECT_TRUE(poller->plans()->trip.is<Plans::Trip::Found>());

  // Without the flight, a failed read says the calendar is still being read.
  rig.calendar.stored.clear();
  rig.calendar.failing = 1;
  rig.settings.values["calendar.keywords"] = "train";
  poller->settingsChanged();
  rig.runJobs();
  EXPECT_EQ(poller->plans()->trip, Plans::Trip::reading(rig.clock.now()));
  rig.clock.advance(120);
  poller->tick();
  rig.runJobs();
  EXPECT_EQ(poller->plans()->trip, Plans::Trip::watching(rig.clock.now()));
}

// A read without access decides nothing: the evening stays unchecked, and access allowed later
// that evening charges for tomorrow's trip at the next tick.
TEST(PollerPlanning, AccessAllowedLaterTheSameEveningStillChargesForTomorrowsTrip) {
  const std::string zone = "Europe/Berlin";
  PollerRig rig;
  tripRig(rig, zone, local(zone, 2027, 10, 31, 20));
  rig.calendar.access = CalendarAccess::notAsked;
  rig.calendar.stored = {trip("train@1", "Train to Hamburg", local(zone, 2027, 11, 1, 9))};
  auto poller = rig.make();
  rig.runJobs();
  rig.clock.set(local(zone, 2027, 10, 31, 20, 1));
  poller->tick();
  rig.runJobs();
  EXPECT_FALSE(text(rig, "calendar.checkedDay"));
  EXPECT_FALSE(calendarSession(*poller));
  EXPECT_EQ(poller->plans()->trip, Plans::Trip::notAsked());

  poller->requestCalendarAccess();
  rig.runJobs();
  rig.clock.set(local(zone, 2027, 10, 31, 21, 30));
  poller->tick();
  rig.runJobs();
  EXPECT_TRUE(calendarSession(*poller));
  EXPECT_EQ(text(rig, "calendar.checkedDay"), "2027-10-31");
}

// A peek whose read fails again and again says the calendar couldn't be read, from the read
// that makes it fail `failedAfter` times in a row; one read that works ends it.
TEST(PollerPlanning, APeekThatFailsAtEveryReadSaysTheCalendarCouldNotBeRead) {
  PollerRig rig;
  tripRig(rig, "UTC", local("UTC", 2027, 1, 15, 8));
  rig.calendar.seen = {{"Work", CalendarSeen::Origin::folder, CalendarSeen::State::read, ""},
                       {"Trips", CalendarSeen::Origin::folder, CalendarSeen::State::reading, ""}};
  rig.calendar.unfinished = 1;
  auto poller = rig.make();
  rig.runJobs();
  rig.calendar.failing = EventKitCalendar::failedAfter;
  for (int read = 1; read <= EventKitCalendar::failedAfter; ++read) {
    rig.clock.advance(120);
    poller->tick();
    rig.runJobs();
    SCOPED_TRACE(read);
    if (read < EventKitCalendar::failedAfter)
      EXPECT_EQ(poller->plans()->trip, Plans::Trip::reading(rig.clock.now()));
    else
      EXPECT_EQ(poller->plans()->trip, Plans::Trip::unreadable({"Trips"}));
  }
  // The calendar that was read stays read; the one that was still being read failed, and why.
  const auto& calendars = poller->state().calendarPeek->calendars;
  ASSERT_EQ(calendars.size(), 2u);
  EXPECT_EQ(calendars[0].state, CalendarSeen::State::read);
  EXPECT_EQ(calendars[1].state, CalendarSeen::State::failed);
  EXPECT_EQ(calendars[1].failure, "the calendar folder cannot be listed");

  rig.calendar.seen = {{"Work", CalendarSeen::Origin::folder, CalendarSeen::State::read, ""}};
  rig.clock.advance(120);
  poller->tick();
  rig.runJobs();
  EXPECT_EQ(poller->plans()->trip, Plans::Trip::watching(rig.clock.now()));
}

// The folder chosen in the settings reaches the calendar before its next read, which a change of
// it forces; a read that found no calendar says where they are looked for.
TEST(PollerPlanning, TheChosenFolderIsReadAtOnceAndNamedWhenItHoldsNoCalendar) {
  PollerRig rig;
  tripRig(rig, "UTC", local("UTC", 2027, 1, 15, 8));
  rig.calendar.seen.clear();
  auto poller = rig.make();
  rig.runJobs();
  EXPECT_EQ(poller->plans()->trip, Plans::Trip::noCalendar(rig.calendar.defaultFolder));
  const int reads = rig.calendar.reads;

  rig.settings.values["calendar.folder"] = "/srv/shared/calendars";
  rig.clock.advance(60);
  poller->settingsChanged();
  rig.runJobs();
  EXPECT_EQ(rig.calendar.reads, reads + 1);
  EXPECT_EQ(rig.calendar.chosen, "/srv/shared/calendars");
  EXPECT_EQ(poller->plans()->trip, Plans::Trip::noCalendar("/srv/shared/calendars"));
}

// An evening whose reads never finished, with no trip found, says so once the window closes.
TEST(PollerPlanning, AnEveningThatEndsUnreadSaysSo) {
  const std::string zone = "Europe/Berlin";
  PollerRig rig;
  tripRig(rig, zone, local(zone, 2027, 10, 31, 22, 58));
  rig.calendar.unfinished = 1'000;
  auto poller = rig.make();
  rig.runJobs();
  EXPECT_TRUE(poller->plans()->trip.is<Plans::Trip::Reading>());
  rig.clock.set(local(zone, 2027, 10, 31, 23));
  poller->tick();
  rig.runJobs();
  EXPECT_FALSE(text(rig, "calendar.checkedDay"));
  EXPECT_EQ(poller->plans()->trip, Plans::Trip::notRead());
  EXPECT_EQ(poller->plans()->panelFeature(rig.clock.now()), Plans::Feature::trip);
  // The next day starts afresh.
  rig.clock.set(local(zone, 2027, 11, 1, 8));
  poller->tick();
  rig.runJobs();
  EXPECT_TRUE(poller->plans()->trip.is<Plans::Trip::Reading>());
}

// A peek reads at most every 1800 s; a changed calendar setting forces one; without access
// the peek reads nothing, runs on every tick and keeps no time.
TEST(PollerPlanning, ThePeekReadsEvery1800SecondsUnlessASettingChanged) {
  PollerRig rig;
  tripRig(rig, "UTC", local("UTC", 2027, 1, 15, 8));
  rig.calendar.stored = {trip("standup@1", "Standup", local("UTC", 2027, 1, 16, 9))};
  auto poller = rig.make();
  // The read runs on the executor; until it is back there is no peek.
  EXPECT_FALSE(poller->state().calendarPeek);
  rig.runJobs();
  ASSERT_TRUE(poller->state().calendarPeek);
  EXPECT_EQ(poller->state().calendarPeek->access, CalendarPeek::Access::full);
  EXPECT_EQ(poller->state().calendarPeek->events.size(), 1u);
  const int first = rig.calendar.reads;
  EXPECT_EQ(first, 1);

  rig.clock.advance(1799);
  poller->tick();
  EXPECT_EQ(rig.calendar.reads, first);
  rig.clock.advance(1);
  poller->tick();
  rig.runJobs();
  EXPECT_EQ(rig.calendar.reads, first + 1);

  poller->settingsChanged();  // nothing of the calendar changed
  EXPECT_EQ(rig.calendar.reads, first + 1);
  rig.settings.values["calendar.keywords"] = "standup";
  poller->settingsChanged();
  rig.runJobs();
  EXPECT_EQ(rig.calendar.reads, first + 2);

  rig.calendar.access = CalendarAccess::refused;
  rig.settings.values["calendar.allDay"] = true;
  poller->settingsChanged();
  for (int i = 0; i < 2; ++i) {
    rig.clock.advance(60);
    poller->tick();
    EXPECT_EQ(poller->state().calendarPeek->access, CalendarPeek::Access::denied);
    EXPECT_EQ(poller->state().calendarPeek->readAt, rig.clock.now());
    EXPECT_TRUE(poller->state().calendarPeek->events.empty());
  }
  EXPECT_EQ(rig.calendar.reads, first + 2);

  rig.settings.values["calendar.fullCharge"] = false;
  poller->settingsChanged();
  EXPECT_FALSE(poller->state().calendarPeek);
}

// The calendar is read on the executor: the plans keep the last peek until the next read is
// back; a read overtaken by a later peek is not published, and the later peek is read once the
// earlier read is back.
TEST(PollerPlanning, ThePeekIsReadOnTheExecutorAndTheLastOneStaysUntilTheNext) {
  PollerRig rig;
  tripRig(rig, "UTC", local("UTC", 2027, 1, 15, 8));
  rig.calendar.stored = {trip("standup@1", "Standup", local("UTC", 2027, 1, 16, 9))};
  auto poller = rig.make();
  EXPECT_EQ(rig.calendar.reads, 0);
  rig.runJobs();
  ASSERT_TRUE(poller->state().calendarPeek);
  const CalendarPeek first = *poller->state().calendarPeek;

  rig.calendar.stored.push_back(trip("flight@1", "Flight to Oslo", local("UTC", 2027, 1, 16, 12)));
  rig.clock.advance(1800);
  poller->tick();
  EXPECT_EQ(*poller->state().calendarPeek, first);  // until the read is back
  // Another peek is asked for while the read runs: it waits for it.
  rig.settings.values["calendar.keywords"] = "flight";
  poller->settingsChanged();
  while (rig.executor.step()) {
  }
  EXPECT_EQ(rig.calendar.reads, 2);
  rig.scheduler.runPosted();
  EXPECT_EQ(*poller->state().calendarPeek, first);  // the overtaken read is dropped
  rig.runJobs();
  EXPECT_EQ(rig.calendar.reads, 3);
  EXPECT_EQ(poller->state().calendarPeek->events.size(), 2u);
  EXPECT_EQ(poller->state().calendarPeek->readAt, rig.clock.now());

  // Switched off while a read runs: nothing comes back to the plans.
  rig.clock.advance(1800);
  poller->tick();
  rig.settings.values["calendar.fullCharge"] = false;
  poller->settingsChanged();
  rig.runJobs();
  EXPECT_FALSE(poller->state().calendarPeek);
}

TEST(PollerPlanning, AskingForCalendarAccessPeeksAtOnce) {
  PollerRig rig;
  tripRig(rig, "UTC", local("UTC", 2027, 1, 15, 8));
  rig.calendar.access = CalendarAccess::notAsked;
  rig.calendar.stored = {trip("flight@1", "Flight to Oslo", local("UTC", 2027, 1, 15, 12))};
  auto poller = rig.make();
  EXPECT_EQ(poller->state().calendarPeek->access, CalendarPeek::Access::notAsked);
  EXPECT_FALSE(poller->state().session);

  poller->requestCalendarAccess();
  rig.runJobs();
  EXPECT_EQ(poller->state().calendarPeek->access, CalendarPeek::Access::full);
  EXPECT_EQ(poller->state().calendarPeek->events.size(), 1u);
  // The next tick's trigger finds today's flight.
  rig.clock.advance(60);
  poller->tick();
  EXPECT_TRUE(calendarSession(*poller));
}

// The day trigger: "debug-trip" never charges; a trip charges once, whatever the user does
// with the session; "notTonight" answers only the current session's alert, and a trip
// declined blocks it for exactly a day.
TEST(PollerPlanning, TheDayTriggerChargesOnceAndNotTonightDeclinesForADay) {
  PollerRig rig;
  // Half past the second: the alert's identity must still be the one its notification carries.
  tripRig(rig, "Europe/Berlin", Date(local("Europe/Berlin", 2027, 6, 10, 10).secondsSince1970 + 0.5));
  rig.calendar.stored = {trip("debug-trip", "Flight (debug)", local("Europe/Berlin", 2027, 6, 10, 12))};
  auto poller = rig.make();
  rig.runJobs();
  EXPECT_FALSE(poller->state().session);

  rig.calendar.stored.push_back(trip("train@1", "Train to Basel", local("Europe/Berlin", 2027, 6, 10, 15)));
  poller->settingsChanged();  // nothing changed: no new peek
  rig.settings.values["calendar.keywords"] = "train";
  poller->settingsChanged();  // the peek finds the train; the next tick charges
  rig.runJobs();
  rig.clock.advance(60);
  poller->tick();
  ASSERT_TRUE(calendarSession(*poller));
  const auto& alert = poller->state().events.front();
  ASSERT_EQ(alert.kind, BatteryAlert::Kind::calendarFullCharge);
  EXPECT_EQ(text(rig, "calendar.sessionEvent"), "train@1");
  const std::string alertId = alert.id();
  EXPECT_EQ(text(rig, "calendar.sessionAlert"), alertId);

  // Another alert's "notTonight" does nothing.
  ASSERT_TRUE(rig.notifier.onAction);
  rig.notifier.onAction(AlertNotifier::Action::notTonight, BatteryAlert::Kind::calendarFullCharge,
                        "calendarFullCharge-1", std::nullopt);
  EXPECT_TRUE(calendarSession(*poller));
  EXPECT_FALSE(rig.settings.values.count("calendar.dismissed"));

  rig.clock.advance(30);
  const Date declinedAt = rig.clock.now();
  rig.notifier.onAction(AlertNotifier::Action::notTonight, BatteryAlert::Kind::calendarFullCharge, alertId,
                        std::nullopt);
  EXPECT_FALSE(poller->state().session);
  EXPECT_TRUE(rig.limit.current.is<LimitState::On>());
  EXPECT_EQ(rig.settings.values["calendar.dismissed"], (Json{{"train@1", declinedAt.secondsSince1970}}));

  // Neither the dismissal nor the started event lets it charge again today.
  rig.settings.values.erase("calendar.sessionEvent");
  rig.clock.advance(600);
  poller->tick();
  EXPECT_FALSE(poller->state().session);

  EXPECT_EQ(poller->dismissedEvents(declinedAt + 86'399.0).count("train@1"), 1u);
  EXPECT_EQ(poller->dismissedEvents(declinedAt + 86'400.0).count("train@1"), 0u);
  // A value of another kind reads as no dismissals.
  rig.settings.values["calendar.dismissed"] = Json{{"train@1", "yesterday"}};
  EXPECT_TRUE(poller->dismissedEvents(declinedAt).empty());
}

TEST(PollerPlanning, AStartedTripIsNotStartedAgainAfterTheUserStopsIt) {
  PollerRig rig;
  tripRig(rig, "UTC", local("UTC", 2027, 6, 10, 10));
  rig.calendar.stored = {trip("flight@1", "Flight to Oslo", local("UTC", 2027, 6, 10, 16))};
  auto poller = rig.make();
  rig.runJobs();  // the peek's events are acted on as they come back
  ASSERT_TRUE(calendarSession(*poller));
  poller->stopFullCharge();
  ASSERT_FALSE(poller->state().session);
  rig.clock.advance(1800);
  poller->tick();
  rig.runJobs();
  EXPECT_FALSE(poller->state().session);
}

namespace {

/// Unplugged at 08:00 local every day of the four weeks before `day`.
DepartureLedger leavingAtEight(const std::string& zone, int y, int mo, int d) {
  const auto calendar = Calendar::gregorian(zone);
  DepartureLedger ledger;
  const Date first = local(zone, y, mo, d, 8);
  for (int i = 28; i >= 1; --i) {
    const Date at = calendar.addingDays(first, -i);
    ledger.unplugs.push_back({at, false, at + 9 * 3600.0});
  }
  return ledger;
}

void smartRig(PollerRig& rig, const std::string& zone, Date at, const DepartureLedger& ledger) {
  rig.zone = zone;
  rig.clock.set(at);
  rig.settings.values["smartTopUp.on"] = true;
  JSONFileStore<DepartureLedger>(rig.file(Poller::departuresFile)).save(ledger);
}

SmartTopUp storedSmart(const PollerRig& rig) {
  return JSONFileStore<SmartTopUp>(rig.file(Poller::smartFile)).load().value_or(SmartTopUp{});
}

bool smartSession(const Poller& poller) {
  return poller.state().session && poller.state().session->origin.is<FullChargeSession::Origin::Smart>();
}

}  // namespace

// The usual 08:00 departure stays 08:00 local on the day the clocks change: the top-up
// window (90 minutes before, closing 20 minutes before) opens at 06:30 local.
TEST(PollerPlanning, SmartTopUpStartsInTheWindowBeforeTheLocalDepartureAcrossTheChange) {
  struct Case {
    const char* zone;
    int y, mo, d;
  };
  const Case cases[] = {{"Europe/Berlin", 2027, 3, 28},
                        {"Europe/Berlin", 2027, 10, 31},
                        {"America/New_York", 2027, 3, 14},
                        {"America/New_York", 2027, 11, 7}};
  struct Time {
    int h, mi;
    bool starts;
  };
  const Time times[] = {{6, 29, false}, {6, 30, true}, {7, 40, true}, {7, 41, false}};
  for (const auto& c : cases) {
    for (const auto& t : times) {
      SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.mo) + "/" + std::to_string(c.d) + " " +
                   std::to_string(t.h) + ":" + std::to_string(t.mi));
      PollerRig rig;
      smartRig(rig, c.zone, local(c.zone, c.y, c.mo, c.d, t.h, t.mi), leavingAtEight(c.zone, c.y, c.mo, c.d));
      auto poller = rig.make();
      ASSERT_EQ(smartSession(*poller), t.starts);
      if (!t.starts) continue;
      EXPECT_EQ(storedSmart(rig).lastStartedDay, fmt::format("{:04}-{:02}-{:02}", c.y, c.mo, c.d));
      EXPECT_EQ(poller->state().events.front().kind, BatteryAlert::Kind::smartFullCharge);
    }
  }
}

// Smart top-up starts at most once a day: a session that ended by unplugging is not started
// again that morning; the next morning it is.
TEST(PollerPlanning, SmartTopUpStartsOnceADay) {
  const std::string zone = "America/New_York";
  PollerRig rig;
  smartRig(rig, zone, local(zone, 2027, 3, 14, 6, 45), leavingAtEight(zone, 2027, 3, 14));
  auto poller = rig.make();
  ASSERT_TRUE(smartSession(*poller));

  rig.battery->reading->pluggedIn = false;
  rig.clock.advance(60);
  poller->tick();
  ASSERT_FALSE(poller->state().session);
  rig.battery->reading->pluggedIn = true;
  for (int i = 0; i < 10; ++i) {
    rig.clock.advance(60);
    poller->tick();
  }
  EXPECT_FALSE(poller->state().session);
  auto alerts = kindsOf(poller->state().events);
  EXPECT_EQ(std::count(alerts.begin(), alerts.end(), BatteryAlert::Kind::smartFullCharge), 1);

  rig.clock.set(local(zone, 2027, 3, 15, 7, 0));
  poller->tick();
  EXPECT_TRUE(smartSession(*poller));
  EXPECT_EQ(storedSmart(rig).lastStartedDay, "2027-03-15");
}

// "notToday" stops a running top-up with the limit back on and marks today; outside a
// session it only marks today.
TEST(PollerPlanning, NotTodayStopsTheTopUpOrOnlyMarksTheDay) {
  const std::string zone = "Europe/Berlin";
  {
    PollerRig rig;
    smartRig(rig, zone, local(zone, 2027, 3, 28, 7, 0), leavingAtEight(zone, 2027, 3, 28));
    auto poller = rig.make();
    ASSERT_TRUE(smartSession(*poller));
    rig.notifier.onAction(AlertNotifier::Action::notToday, BatteryAlert::Kind::smartFullCharge,
                          poller->state().events.front().id(), std::nullopt);
    EXPECT_FALSE(poller->state().session);
    EXPECT_TRUE(rig.limit.current.is<LimitState::On>());
    EXPECT_EQ(storedSmart(rig).skippedDay, "2027-03-28");
  }
  {
    PollerRig rig;
    smartRig(rig, zone, local(zone, 2027, 3, 28, 5, 0), leavingAtEight(zone, 2027, 3, 28));
    auto poller = rig.make();
    ASSERT_FALSE(poller->state().session);
    const int switches = rig.limit.switches;
    poller->skipSmartTopUp();
    EXPECT_EQ(rig.limit.switches, switches);
    EXPECT_EQ(storedSmart(rig).skippedDay, "2027-03-28");
    rig.clock.set(local(zone, 2027, 3, 28, 7, 0));
    poller->tick();
    EXPECT_FALSE(poller->state().session);
  }
}

// The offer is due while smart top-up was never set and never answered, and not during a
// full charge; declining answers it without switching the feature on.
TEST(PollerPlanning, TheSmartOfferAndItsAnswers) {
  const std::string zone = "Europe/Berlin";
  PollerRig rig;
  smartRig(rig, zone, local(zone, 2027, 3, 28, 5, 0), leavingAtEight(zone, 2027, 3, 28));
  rig.settings.values.erase("smartTopUp.on");
  auto poller = rig.make();
  EXPECT_TRUE(poller->smartOfferDetail(DetailLevel::simple));

  poller->startFullCharge(FullChargeSession::Origin::user(), true, false, 8);
  ASSERT_TRUE(poller->state().session);
  EXPECT_FALSE(poller->smartOfferDetail(DetailLevel::simple));
  poller->stopFullCharge();

  const int changes = rig.changes;
  poller->answerSmartOffer(false);
  EXPECT_GT(rig.changes, changes);
  EXPECT_FALSE(rig.settings.values.count("smartTopUp.on"));
  EXPECT_EQ(rig.settings.values["smartTopUp.offered"], true);
  EXPECT_FALSE(poller->smartOfferDetail(DetailLevel::simple));

  poller->answerSmartOffer(true);
  EXPECT_EQ(rig.settings.values["smartTopUp.on"], true);
}

TEST(PollerPlanning, ForgettingDeparturesEmptiesBothLedgers) {
  const std::string zone = "Europe/Berlin";
  PollerRig rig;
  smartRig(rig, zone, local(zone, 2027, 3, 28, 7, 0), leavingAtEight(zone, 2027, 3, 28));
  auto poller = rig.make();
  ASSERT_TRUE(smartSession(*poller));
  poller->forgetDepartures();
  EXPECT_TRUE(poller->state().departures.unplugs.empty());
  EXPECT_TRUE(JSONFileStore<DepartureLedger>(rig.file(Poller::departuresFile)).load()->unplugs.empty());
  EXPECT_EQ(storedSmart(rig), SmartTopUp{});
}

// The plans need a reading; the dashboard's data carries them (and the machine's names), and
// a changed plan setting (not an unchanged one) refreshes the views.
TEST(PollerPlanning, PlansFollowTheReadingAndTheirSettings) {
  PollerRig rig;
  rig.battery->reading.reset();
  auto empty = rig.make();
  EXPECT_FALSE(empty->plans());

  PollerRig with;
  tripRig(with, "UTC", local("UTC", 2027, 6, 10, 10));
  with.mac = {"21KDCTO1WW", "LENOVO ThinkPad X1 Carbon Gen 11"};
  with.calendar.stored = {trip("offsite@1", "Team offsite", local("UTC", 2027, 6, 11, 9))};
  auto poller = with.make();
  with.runJobs();
  auto plans = poller->plans();
  ASSERT_TRUE(plans);
  const auto* found = plans->trip.as<Plans::Trip::Found>();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->_0.id, "offsite@1");
  const auto data = poller->dashboardData(*poller->state().snapshot);
  EXPECT_EQ(data.plans, *plans);
  EXPECT_EQ(data.macModel, "21KDCTO1WW");
  EXPECT_EQ(data.macName, "LENOVO ThinkPad X1 Carbon Gen 11");

  poller->settingsChanged();
  const int changes = with.changes;
  poller->settingsChanged();
  EXPECT_EQ(with.changes, changes);
  with.settings.values["smartTopUp.on"] = true;
  poller->settingsChanged();
  EXPECT_EQ(with.changes, changes + 1);
}
