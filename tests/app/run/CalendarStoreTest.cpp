// The desktop's calendar store (a real evolution-data-server on a private bus) as the assembled
// application reads it: a trip there starts the evening's charge, a contact's birthday comes as
// a birthday event, and a calendar whose backend hangs hides only itself.
#include "app/run/AppRig.hpp"

#include <gtest/gtest.h>

#include <unicode/timezone.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ledgers/FullChargeSession.hpp"
#include "platform/CalendarAccess.hpp"
#include "platform/Log.hpp"
#include "support/DesktopCalendarStore.hpp"
#include "support/QtApp.hpp"

using app_rig::AppRig;
using app_rig::launchBeforeTheEvening;

namespace {

/// A calendar of the store with one event; its zone is the store's own (Europe/Berlin, which the
/// file names without defining).
std::string storeCalendar(const std::string& uid, const std::string& title, const std::string& start) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
         "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + title + "\r\nDTSTART;TZID=Europe/Berlin:" + start +
         "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

/// Ticks of the evening until a full charge runs (at most `ticks`); the ticks it took.
int eveningTicksUntilCharging(AppRig& rig, TidecapApp& app, int ticks) {
  for (int tick = 1; tick <= ticks; ++tick) {
    rig.advance(Poller::tickInterval);
    rig.runJobs();
    if (app.poller().state().session) return tick;
  }
  return 0;
}

// A trip in a calendar of the desktop's store (no calendar folder at all) starts the evening's
// full charge for it; its time is placed in the zone the store gives.
TEST(TidecapApp, ATripInTheDesktopsCalendarStoreStartsTheEveningsFullCharge) {
  TempDir home;
  DesktopCalendarStore store(home.path);
  store.calendar("trips", "Trips", storeCalendar("flight", "Flight to Oslo", "20260506T080000"));
  AppRig rig;
  ASSERT_TRUE(store.start());
  TidecapApp& app = launchBeforeTheEvening(rig);
  EXPECT_GT(eveningTicksUntilCharging(rig, app, 10), 0);
  ASSERT_TRUE(app.poller().state().session);
  EXPECT_TRUE(app.poller().state().session->origin.is<FullChargeSession::Origin::Calendar>());
  ASSERT_TRUE(app.poller().state().calendarPeek);
  std::vector<std::string> trips;
  for (const auto& e : app.poller().state().calendarPeek->events)
    trips.push_back(e.title + " @" + e.start.iso8601() + " in " + e.calendarTitle);
  EXPECT_EQ(trips, std::vector<std::string>{"Flight to Oslo @2026-05-06T06:00:00Z in Trips"});
}

// A contact's birthday, added to the store's address book, comes from the store's birthday
// calendar as a birthday event.
TEST(TidecapApp, AContactsBirthdayComesAsABirthdayEvent) {
  TempDir home;
  DesktopCalendarStore store(home.path);
  AppRig rig;
  ASSERT_TRUE(store.start());
  std::string why;
  ASSERT_TRUE(store.addContact("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada Lovelace\r\nN:Lovelace;Ada;;;\r\n"
                               "BDAY:1815-05-06\r\nEND:VCARD\r\n",
                               why))
      << why;
  rig.shared().set("calendar.fullCharge", true);
  CalendarAccessFile(rig.root() / "store").save(CalendarAccess::granted);
  TidecapApp& app = rig.launch();
  rig.runJobs();
  // The store makes the birthday calendar from its contacts a moment after they change: the peek
  // reads again (a read not complete within two minutes) until it is there.
  std::vector<CalendarTrigger::Event> birthdays;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (birthdays.empty() && std::chrono::steady_clock::now() < until) {
    if (const auto& peek = app.poller().state().calendarPeek)
      for (const auto& e : peek->events)
        if (e.isBirthday) birthdays.push_back(e);
    if (!birthdays.empty()) break;
    rig.advance(120);
    rig.runJobs();
  }
  ASSERT_EQ(birthdays.size(), 1u);
  EXPECT_NE(birthdays[0].title.find("Lovelace"), std::string::npos) << birthdays[0].title;
  EXPECT_EQ(birthdays[0].calendarTitle, "Birthdays & Anniversaries");
  EXPECT_TRUE(birthdays[0].isAllDay);
  EXPECT_EQ(birthdays[0].start.iso8601(), "2026-05-06T00:00:00Z");
}

// A second calendar of the store whose backend never answers (its file a pipe no one writes)
// holds a reader of its own and hides only itself: the trip in the other starts the evening's
// full charge.
TEST(TidecapApp, AStoreCalendarThatHangsHidesOnlyItself) {
  TempDir home;
  DesktopCalendarStore store(home.path);
  store.calendar("trips", "Trips", storeCalendar("flight", "Flight to Oslo", "20260506T080000"));
  store.stalledCalendar("shared", "Shared");
  AppRig rig;
  ASSERT_TRUE(store.start());
  TidecapApp& app = launchBeforeTheEvening(rig);
  EXPECT_TRUE(store.waitUntilStalled(30));
  EXPECT_GT(eveningTicksUntilCharging(rig, app, 10), 0);
  ASSERT_TRUE(app.poller().state().session);
  EXPECT_TRUE(app.poller().state().session->origin.is<FullChargeSession::Origin::Calendar>());
  EXPECT_TRUE(store.stalled());
}

/// A calendar of the store holding `events` (VEVENTs), their times in the store's Europe/Berlin.
std::string storeCalendarOf(const std::string& events) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + events + "END:VCALENDAR\r\n";
}
std::string vevent(const std::string& uid, const std::string& title, const std::string& start,
                   const std::string& more = {}) {
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + title +
         "\r\nDTSTART;TZID=Europe/Berlin:" + start + "\r\n" + more + "END:VEVENT\r\n";
}

/// The user's time zone for a while, as the desktop sets it (`Calendar::current` reads it).
class UserZone {
 public:
  explicit UserZone(const char* id) : saved_(icu::TimeZone::createDefault()) {
    if (id) icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
  }
  ~UserZone() { icu::TimeZone::setDefault(*saved_); }
  UserZone(const UserZone&) = delete;
  UserZone& operator=(const UserZone&) = delete;

 private:
  std::unique_ptr<icu::TimeZone> saved_;
};

// The store is asked for its repeating events unexpanded, with their moved and cancelled
// occurrences, and the reader expands them within its own bounds, as it does a file's: a rule
// repeating every second since 2000 beside tomorrow's flight leaves the flight charged for and
// the store idle after the read; an occurrence moved away from tomorrow morning, or cancelled,
// counts nowhere there ("nothing tonight"); one moved to tomorrow morning counts there. A daily
// flight the store lists but cannot give back by its UID (one byte of it Latin-1, from an old
// export) counts as listed. A floating time counts at that clock time where the user is, though
// the store takes it as UTC: 05:00 tomorrow, seen at 20:30 ten hours west of UTC.
TEST(TidecapApp, TheStoresRepeatingEventsCountWhereTheirOccurrencesNowAre) {
  const std::string weeklyOnWednesdays = vevent("train", "Train to office", "20260401T080000", "RRULE:FREQ=WEEKLY\r\n");
  const std::string weeklyOnMondays = vevent("train", "Train to office", "20260406T080000", "RRULE:FREQ=WEEKLY\r\n");
  const struct {
    const char* name;
    std::string events;
    bool charged;
    const char* zone = nullptr;       // the user's, else the tests' UTC
    const char* launched = nullptr;  // when Zerith starts, the evening about to begin (else before it)
  } cases[] = {
      {"an endless rule beside a flight",
       vevent("ping", "Ping", "20000101T000000", "RRULE:FREQ=SECONDLY\r\n") +
           vevent("flight", "Flight to Oslo", "20260506T080000"),
       true},
      {"tomorrow's occurrence moved twelve days on",
       weeklyOnWednesdays + vevent("train", "Train to office", "20260518T080000",
                                   "RECURRENCE-ID;TZID=Europe/Berlin:20260506T080000\r\n"),
       false},
      {"tomorrow's occurrence cancelled",
       weeklyOnWednesdays + vevent("train", "Train to office", "20260506T080000",
                                   "RECURRENCE-ID;TZID=Europe/Berlin:20260506T080000\r\nSTATUS:CANCELLED\r\n"),
       false},
      {"next Monday's occurrence moved to tomorrow morning",
       weeklyOnMondays + vevent("train", "Train to office", "20260506T070000",
                                "RECURRENCE-ID;TZID=Europe/Berlin:20260511T080000\r\n"),
       true},
      {"a daily flight whose UID holds a Latin-1 byte",
       vevent("flight-caf\xE9@old-export", "Flight to Oslo", "20260401T080000", "RRULE:FREQ=DAILY\r\n"), true},
      {"a floating flight at 05:00 tomorrow, at 20:30 ten hours west of UTC",
       "BEGIN:VEVENT\r\nUID:oslo\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Flight to Oslo\r\n"
       "DTSTART:20260506T050000\r\nDTEND:20260506T060000\r\nEND:VEVENT\r\n",
       true, "Pacific/Honolulu", "2026-05-06T06:29:30Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    DesktopCalendarStore store(home.path);
    store.calendar("trips", "Trips", storeCalendarOf(c.events));
    const UserZone zone(c.zone);
    AppRig rig;
    ASSERT_TRUE(store.start());
    Log::clearRecent();
    TidecapApp& app = launchBeforeTheEvening(rig, c.launched ? Date::fromISO8601(c.launched) : std::nullopt);
    const int ticks = eveningTicksUntilCharging(rig, app, 10);
    EXPECT_EQ(ticks > 0, c.charged);
    if (!c.charged) {
      std::size_t nothing = 0;
      for (const auto& line : Log::recent()) nothing += line.message.find("nothing tonight") != std::string::npos;
      EXPECT_EQ(nothing, 1u);
    }
    // What the store did for the reads is over: its services take no processor time now (a
    // rule it expanded itself would hold its calendar service for hours).
    const long long before = store.ticks();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(store.ticks() - before, 50);
  }
}

}  // namespace
