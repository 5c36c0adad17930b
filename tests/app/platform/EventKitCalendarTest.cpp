#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "platform/CalendarReaderProcess.hpp"
#include "platform/EventKitCalendar.hpp"
#include "platform/Log.hpp"
#include "TempDir.hpp"

namespace fs = std::filesystem;

namespace {

const Calendar kBerlin = Calendar::gregorian("Europe/Berlin");
const Calendar kNewYork = Calendar::gregorian("America/New_York");
const fs::path kReader = ZERITH_CALENDAR_READER;
Date utc(const char* text) { return *Date::fromISO8601(text); }

std::string ics(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

std::string vevent(const std::string& lines) { return "BEGIN:VEVENT\r\nDTSTAMP:20260101T000000Z\r\n" + lines + "END:VEVENT\r\n"; }

class MemoryAccess final : public CalendarAccessSetting {
 public:
  explicit MemoryAccess(CalendarAccess a) : access(a) {}
  CalendarAccess load() override { return access; }
  void save(CalendarAccess a) override { access = a; }
  CalendarAccess access;
};

/// A steady clock running `speed` times faster than the real one: the bounds of a file and of a
/// call come that much sooner.
EventKitCalendar::Stopwatch fastStopwatch(double speed) {
  return [speed] {
    return speed * std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
}

/// A stopwatch that stands still: the tests of steps run whatever the machine's load, without the
/// bounds of time.
const EventKitCalendar::Stopwatch kStill = [] { return 0.0; };

/// A rule that libical walks for ever: begun before the calendar's change to Gregorian, with a
/// count, so that it is walked from its start.
const std::string kEndless = "DTSTART:15821001T090000Z\r\nRRULE:FREQ=MONTHLY;COUNT=2;BYDAY=1FR;BYMONTHDAY=15\r\n";

/// The processes this thread started that still exist (or wait to be reaped).
std::string childrenOfThisThread() {
  std::ifstream in("/proc/self/task/" + std::to_string(::gettid()) + "/children");
  std::string pids;
  std::getline(in, pids);
  return pids;
}

struct Fixture {
  TempDir dir;
  MemoryAccess access{CalendarAccess::granted};
  EventKitCalendar reader{dir.path, access, kBerlin, kReader};
};

TEST(EventKitCalendar, AccessIsOurOwnSetting) {
  TempDir root;
  CalendarAccessFile file(root.path);
  EXPECT_EQ(file.load(), CalendarAccess::notAsked);
  TempDir calendars;
  calendars.write("Work/a.ics", ics(vevent("UID:a\r\nSUMMARY:Train\r\nDTSTART:20260505T080000Z\r\n")));
  EventKitCalendar reader(calendars.path, file, kBerlin, kReader);
  const Date from = utc("2026-05-05T00:00:00Z");
  EXPECT_EQ(reader.peekAccess(), CalendarPeek::Access::notAsked);
  EXPECT_TRUE(reader.events(from, from + 86400).empty());

  EXPECT_TRUE(reader.requestAccess());
  EXPECT_EQ(TempDir::read(root.path / "calendarAccess.json"), R"({"calendar.access":"granted"})");
  EXPECT_EQ(CalendarAccessFile(root.path).load(), CalendarAccess::granted);
  EXPECT_EQ(reader.peekAccess(), CalendarPeek::Access::full);
  EXPECT_EQ(reader.events(from, from + 86400).size(), 1u);

  reader.setAccess(CalendarAccess::refused);
  EXPECT_FALSE(reader.requestAccess());  // a refusal is changed in the settings only
  EXPECT_EQ(reader.peekAccess(), CalendarPeek::Access::denied);
  EXPECT_TRUE(reader.events(from, from + 86400).empty());

  // A damaged answer reads as not asked (and is moved aside by the store).
  root.write("calendarAccess.json", R"({"calendar.access":"maybe"})");
  EXPECT_EQ(CalendarAccessFile(root.path).load(), CalendarAccess::notAsked);
}

TEST(EventKitCalendar, EventsOfEveryCalendar) {
  Fixture f;
  f.dir.write("work/events.ics",
              ics(vevent("UID:flight-1\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n"
                         "DTEND:20260506T080000Z\r\n") +
                  vevent("UID:untitled\r\nDTSTART;VALUE=DATE:20260506\r\n") +
                  vevent("UID:cancelled\r\nSUMMARY:Train\r\nSTATUS:CANCELLED\r\nDTSTART:20260506T070000Z\r\n") +
                  vevent("UID:outside\r\nSUMMARY:Later\r\nDTSTART:20260509T070000Z\r\n")));
  f.dir.write("work/displayname", "Work calendar\n");
  f.dir.write("people/b.ics", ics(vevent("UID:bd\r\nSUMMARY:Trip to Anna\r\nDTSTART;VALUE=DATE:20260505\r\n")));
  f.dir.write("people/type", "birthday\n");
  f.dir.write("broken/x.ics", "this is not a calendar");
  f.dir.write("stray.ics", ics(vevent("UID:stray\r\nDTSTART:20260506T060000Z\r\n")));

  const auto events = f.reader.events(utc("2026-05-05T10:00:00Z"), utc("2026-05-07T10:00:00Z"));
  ASSERT_EQ(events.size(), 3u);
  // The birthday began before the window and lasts the day: it overlaps.
  EXPECT_EQ(events[0], (CalendarTrigger::Event{"bd@1777932000.0", "Trip to Anna", true, *kBerlin.date(2026, 5, 5),
                                               "people", true}));
  // An all-day event starts at the start of its day in the user's calendar, with an empty title.
  EXPECT_EQ(events[1], (CalendarTrigger::Event{"untitled@1778018400.0", "", true, *kBerlin.date(2026, 5, 6),
                                               "Work calendar", false}));
  EXPECT_EQ(events[2], (CalendarTrigger::Event{"flight-1@1778047200.0", "Flight to Oslo", false,
                                               utc("2026-05-06T06:00:00Z"), "Work calendar", false}));
}

TEST(EventKitCalendar, TimeZonesOfTheFile) {
  Fixture f;
  const std::string vtimezone =
      "BEGIN:VTIMEZONE\r\nTZID:Custom/Tokyo\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
      "TZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  f.dir.write("c/a.ics",
              ics(vtimezone +
                  vevent("UID:ny\r\nSUMMARY:a\r\nDTSTART;TZID=America/New_York:20260506T080000\r\n") +
                  vevent("UID:win\r\nSUMMARY:b\r\nDTSTART;TZID=W. Europe Standard Time:20260506T080000\r\n") +
                  vevent("UID:tokyo\r\nSUMMARY:c\r\nDTSTART;TZID=Custom/Tokyo:20260506T080000\r\n") +
                  vevent("UID:floating\r\nSUMMARY:d\r\nDTSTART:20260506T080000\r\n") +
                  vevent("UID:unknown\r\nSUMMARY:e\r\nDTSTART;TZID=Nowhere/Else:20260506T090000\r\n")));
  const auto events = f.reader.events(utc("2026-05-05T00:00:00Z"), utc("2026-05-08T00:00:00Z"));
  std::map<std::string, Date> starts;
  for (const auto& e : events) starts[e.id.substr(0, e.id.find('@'))] = e.start;
  EXPECT_EQ(starts["ny"], utc("2026-05-06T12:00:00Z"));
  EXPECT_EQ(starts["win"], utc("2026-05-06T06:00:00Z"));
  EXPECT_EQ(starts["tokyo"], utc("2026-05-05T23:00:00Z"));
  EXPECT_EQ(starts["floating"], utc("2026-05-06T06:00:00Z"));  // the user's Berlin
  EXPECT_EQ(starts["unknown"], utc("2026-05-06T07:00:00Z"));   // read as floating
}

TEST(EventKitCalendar, RepeatingEventsAcrossDaylightSaving) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  EventKitCalendar reader(dir.path, access, kNewYork, kReader);
  // Every day at 8:00 in New York since January, one day left out and one moved.
  dir.write("c/r.ics",
            ics(vevent("UID:daily\r\nSUMMARY:Train\r\nDTSTART;TZID=America/New_York:20260105T080000\r\n"
                       "RRULE:FREQ=DAILY\r\nEXDATE;TZID=America/New_York:20260307T080000\r\n") +
                vevent("UID:daily\r\nSUMMARY:Train late\r\nRECURRENCE-ID;TZID=America/New_York:20260309T080000\r\n"
                       "DTSTART;TZID=America/New_York:20260309T100000\r\n")));
  const auto events = reader.events(*kNewYork.date(2026, 3, 6), *kNewYork.date(2026, 3, 10));
  std::vector<std::string> seen;
  for (const auto& e : events) seen.push_back(e.title + " " + e.start.iso8601());
  EXPECT_EQ(seen, (std::vector<std::string>{"Train 2026-03-06T13:00:00Z", "Train 2026-03-08T12:00:00Z",
                                            "Train late 2026-03-09T14:00:00Z"}));
  // Occurrences share the identifier and differ in the start part.
  EXPECT_EQ(events[0].id, "daily@1772802000.0");
  EXPECT_EQ(events[1].id, "daily@1772971200.0");
}

TEST(EventKitCalendar, RepeatingEventsAreCapped) {
  Fixture f;
  // Every minute since 2000: the window of two days holds 2880 of them.
  f.dir.write("c/m.ics", ics(vevent("UID:m\r\nSUMMARY:x\r\nDTSTART:20000101T000000Z\r\nRRULE:FREQ=MINUTELY\r\n")));
  const Date from = utc("2026-05-05T00:00:00Z");
  const auto events = f.reader.events(from, from + 2 * 86400);
  ASSERT_EQ(events.size(), EventKitCalendar::maxInstances);
  EXPECT_EQ(events.front().start, from);
  EXPECT_EQ(events.back().start, from + 60.0 * (EventKitCalendar::maxInstances - 1));
  // A rule with a count jumps to the window too: twenty million minutes from 2000 reach 2038.
  f.dir.write("c/m.ics",
              ics(vevent("UID:m\r\nSUMMARY:x\r\nDTSTART:20000101T000000Z\r\nRRULE:FREQ=MINUTELY;COUNT=20000000\r\n")));
  auto counted = f.reader.events(from, from + 86400);
  ASSERT_EQ(counted.size(), EventKitCalendar::maxInstances);
  EXPECT_EQ(counted.front().start, from);
  // Its count ends inside the window (the last of 1540 minutes from the day before), or before it.
  f.dir.write("c/m.ics",
              ics(vevent("UID:m\r\nSUMMARY:x\r\nDTSTART:20260504T000000Z\r\nRRULE:FREQ=MINUTELY;COUNT=1540\r\n")));
  counted = f.reader.events(from, from + 86400);
  ASSERT_EQ(counted.size(), 100u);
  EXPECT_EQ(counted.back().start, from + 99 * 60.0);
  f.dir.write("c/m.ics",
              ics(vevent("UID:m\r\nSUMMARY:x\r\nDTSTART:20000101T000000Z\r\nRRULE:FREQ=SECONDLY;COUNT=200000000\r\n")));
  EXPECT_TRUE(f.reader.events(from, from + 86400).empty());
  EXPECT_EQ(f.reader.lastSteps(), 0u);
}

// A rule that repeats within a day keeps its own steps from its start when it jumps to the
// window, in the wall clock of its zone: every 6 hours from 2:00 in Berlin.
TEST(EventKitCalendar, JumpsKeepTheStepsOfTheRule) {
  Fixture f;
  f.dir.write("c/h.ics", ics(vevent("UID:h\r\nSUMMARY:x\r\nDTSTART;TZID=Europe/Berlin:20260101T020000\r\n"
                                    "RRULE:FREQ=HOURLY;INTERVAL=6\r\n") +
                             vevent("UID:s\r\nSUMMARY:y\r\nDTSTART:20260101T000001Z\r\n"
                                    "RRULE:FREQ=SECONDLY;INTERVAL=7;COUNT=100000000\r\n")));
  const Date from = utc("2026-05-05T00:00:00Z");
  std::vector<std::string> hours;
  std::vector<Date> sevens;
  for (const auto& e : f.reader.events(from, from + 86400))
    if (e.title == "x") hours.push_back(e.start.iso8601());
    else sevens.push_back(e.start);
  EXPECT_EQ(hours, (std::vector<std::string>{"2026-05-05T00:00:00Z", "2026-05-05T06:00:00Z", "2026-05-05T12:00:00Z",
                                             "2026-05-05T18:00:00Z"}));
  // The window opens 124 days less a second after the start: its first step of 7 s is 6 s in.
  ASSERT_EQ(sevens.size(), EventKitCalendar::maxInstances);
  EXPECT_EQ(sevens[0], from + 6.0);
  EXPECT_EQ(sevens[1], from + 13.0);
}

// Each event, each file and each call takes a bounded number of steps, whatever its rules:
// six events every second for years (a count does not keep them from the window), and rules
// whose next match lies months away. A file whose events were given up is read again at the
// next call, after the files that were not, so that it cannot starve them.
TEST(EventKitCalendar, WorkIsBoundedPerEventFileAndCall) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill);
  const Date from = utc("2026-05-05T00:00:00Z");
  std::string seconds;
  for (int i = 0; i < 6; ++i)
    seconds += vevent("UID:s" + std::to_string(i) + "\r\nSUMMARY:x\r\nDTSTART:20260101T000000Z\r\n"
                      "RRULE:FREQ=SECONDLY;COUNT=99999999\r\n");
  dir.write("c/seconds.ics", ics(seconds));
  auto events = reader.events(from, from + 172800);
  ASSERT_EQ(events.size(), 6 * EventKitCalendar::maxInstances);
  EXPECT_EQ(events.front().start, from);
  EXPECT_EQ(events.back().start, from + (EventKitCalendar::maxInstances - 1.0));
  EXPECT_LE(reader.lastSteps(), EventKitCalendar::maxStepsPerFile);

  // Three files whose rules search months ahead for February, read before the one above.
  for (const char* name : {"b/1.ics", "b/2.ics", "b/3.ics"})
    dir.write(name, ics(vevent("UID:m\r\nSUMMARY:y\r\nDTSTART:20260101T000000Z\r\nRRULE:FREQ=MINUTELY;BYMONTH=2\r\n") +
                        vevent("UID:s\r\nSUMMARY:y\r\nDTSTART:20260101T000000Z\r\nRRULE:FREQ=SECONDLY;BYMONTH=2\r\n")));
  std::vector<std::size_t> steps;
  std::vector<std::size_t> found;
  for (int call = 0; call < 4; ++call) {
    found.push_back(reader.events(from, from + 172800).size());
    steps.push_back(reader.lastSteps());
    EXPECT_LE(steps.back(), EventKitCalendar::maxStepsPerCall) << call;
  }
  // The first call runs out of steps before the file of seconds, which then gives what it gave
  // before; the later ones take the files in turn.
  EXPECT_EQ(found, (std::vector<std::size_t>(4, 6 * EventKitCalendar::maxInstances)));
  // The files searching for February are read again: what they gave did not cover the window.
  EXPECT_GT(steps[3], EventKitCalendar::maxStepsPerFile);
}

// A reader keeps what each file gave; every later window, near or far, and every change of a
// file gives what a fresh reader gives.
TEST(EventKitCalendar, WhatAFileGaveIsKeptUntilTheFileChanges) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  // Files count as still at once, so that what they gave is kept from the first read.
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0);
  auto fresh = [&](Date from, Date to) { return EventKitCalendar(dir.path, access, kBerlin, kReader).events(from, to); };
  auto old = [&](const fs::path& file) {
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  };
  const auto daily = dir.write("work/daily.ics", ics(vevent("UID:standup\r\nSUMMARY:Standup\r\n"
                                                            "DTSTART;TZID=Europe/Berlin:20260501T090000\r\n"
                                                            "RRULE:FREQ=DAILY\r\n")));
  const auto trip = dir.write("work/trip.ics", ics(vevent("UID:trip\r\nSUMMARY:Flight\r\n"
                                                          "DTSTART:20260506T060000Z\r\n")));
  const auto minutes = dir.write("home/m.ics", ics(vevent("UID:m\r\nSUMMARY:x\r\nDTSTART:20000101T000000Z\r\n"
                                                          "RRULE:FREQ=MINUTELY\r\n")));
  for (const auto& file : {daily, trip, minutes}) old(file);
  const Date start = utc("2026-05-05T00:00:00Z");
  for (double offset : {0.0, 1800.0, 3600.0 * 20, 86400.0 * 7, 86400.0 * 9, 3600.0}) {
    SCOPED_TRACE(offset);
    const Date from = start + offset;
    EXPECT_EQ(reader.events(from, from + 172800), fresh(from, from + 172800));
  }
  // The same size, another time; then a file gone.
  dir.write("work/trip.ics", ics(vevent("UID:trip\r\nSUMMARY:Flight\r\nDTSTART:20260506T070000Z\r\n")));
  auto events = reader.events(start, start + 172800);
  EXPECT_EQ(events, fresh(start, start + 172800));
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [&](const auto& e) {
              return e.title == "Flight" && e.start == utc("2026-05-06T07:00:00Z");
            }),
            1);
  fs::remove(trip);
  events = reader.events(start, start + 172800);
  EXPECT_EQ(events, fresh(start, start + 172800));
  EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const auto& e) { return e.title == "Flight"; }));
}

}  // namespace

namespace {

// An all-day event that repeats every minute or every second lists each of its days once:
// libical gives each day once per minute (or second) of it.
TEST(EventKitCalendar, AnAllDayEventRepeatingWithinADayListsEachDay) {
  Fixture f;
  f.dir.write("c/a.ics", ics(vevent("UID:m\r\nSUMMARY:minutes\r\nDTSTART;VALUE=DATE:20260401\r\nRRULE:FREQ=MINUTELY\r\n") +
                             vevent("UID:s\r\nSUMMARY:seconds\r\nDTSTART;VALUE=DATE:20260401\r\n"
                                    "RRULE:FREQ=SECONDLY;INTERVAL=2\r\n")));
  const Date from = utc("2026-05-05T12:00:00Z");
  std::map<std::string, std::vector<Date>> days;
  for (const auto& e : f.reader.events(from, from + 172'800)) days[e.title].push_back(e.start);
  const std::vector<Date> expected{*kBerlin.date(2026, 5, 5), *kBerlin.date(2026, 5, 6), *kBerlin.date(2026, 5, 7)};
  EXPECT_EQ(days["minutes"], expected);
  EXPECT_EQ(days["seconds"], expected);
}

// A file whose repeating event ran out of steps before it reached its occurrences is not kept
// as read: a later window gives what a fresh reader gives. Every second of Saturdays, read from
// a Monday, runs out of steps long before Saturday.
TEST(EventKitCalendar, AFileGivenUpForLackOfStepsIsReadAgainLater) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill);
  const auto file = dir.write("c/s.ics", ics(vevent("UID:s\r\nSUMMARY:x\r\nDTSTART:20260504T000000Z\r\n"
                                                    "RRULE:FREQ=SECONDLY;BYDAY=SA\r\n")));
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  const Date monday = utc("2026-05-04T00:00:00Z");
  EXPECT_TRUE(reader.events(monday, monday + 172'800).empty());
  const Date friday = utc("2026-05-08T12:00:00Z");
  const auto later = reader.events(friday, friday + 172'800);
  ASSERT_EQ(later.size(), EventKitCalendar::maxInstances);
  EXPECT_EQ(later.front().start, utc("2026-05-09T00:00:00Z"));
  EXPECT_EQ(later, EventKitCalendar(dir.path, access, kBerlin, kReader, 0, kStill).events(friday, friday + 172'800));
}

const fs::path kHostile = fs::path(ZERITH_TEST_DATA) / "calendar" / "hostile";
const fs::path kFakeReaders = fs::path(ZERITH_TEST_DATA) / "calendar" / "readers";

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The log lines of this run that hold `text`.
std::size_t logLines(const std::string& text) {
  std::size_t n = 0;
  for (const auto& line : Log::recent()) n += line.message.find(text) != std::string::npos;
  return n;
}

std::multiset<std::string> titlesOf(const std::vector<CalendarTrigger::Event>& events) {
  std::multiset<std::string> titles;
  for (const auto& e : events) titles.insert(e.title);
  return titles;
}

/// A file of `events` last changed an hour ago, so that what it gives is kept at once.
fs::path writeStill(const TempDir& dir, const std::string& name, const std::string& text) {
  const auto file = dir.write(name, text);
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  return file;
}

const std::string kOrdinaryDay = vevent("UID:trip\r\nSUMMARY:Train to Basel\r\nDTSTART:20260101T070000Z\r\n"
                                        "RRULE:FREQ=DAILY\r\n") +
                                 vevent("UID:weekly\r\nSUMMARY:Team meeting\r\nDTSTART:20260106T090000Z\r\n"
                                        "RRULE:FREQ=WEEKLY\r\n") +
                                 vevent("UID:dentist\r\nSUMMARY:Dentist\r\nDTSTART:20260505T150000Z\r\n");

// One event that takes its time costs nothing but itself: an invitation in a zone whose
// observances change every minute since the year 1000 (its conversion spins), or a rule that
// libical walks for ever, is ended at its bound, and a fresh reader reads the rest of its file
// in the same call, a daily trip written before it included. It is tried once more after the
// other files, then given up alone (logged once), and kept as given up in the cache folder, so
// that neither a later call nor a restart pays for it again.
TEST(EventKitCalendar, OneEventThatTakesItsTimeCostsOnlyItself) {
  TempDir dir;
  TempDir cache;
  MemoryAccess access(CalendarAccess::granted);
  const fs::path record = cache.path / "givenUp.json";
  // Bounds four times sooner than the real ones.
  const auto stopwatch = fastStopwatch(4);
  auto calendarOf = [&] { return EventKitCalendar(dir.path, access, kBerlin, kReader, 0, stopwatch, record); };
  std::string invitation = fileText(kHostile / "spinning-zone.ics");
  invitation.insert(invitation.find("BEGIN:VEVENT"), kOrdinaryDay);
  writeStill(dir, "home/calendar.ics", invitation);
  writeStill(dir, "work/export.ics", ics(kOrdinaryDay + vevent("UID:endless\r\nSUMMARY:Review\r\n" + kEndless)));
  Log::clearRecent();
  const Date from = utc("2026-05-05T00:00:00Z");
  const std::multiset<std::string> everything{"Train to Basel", "Train to Basel", "Team meeting", "Team meeting",
                                              "Dentist", "Dentist"};
  auto reader = std::make_unique<EventKitCalendar>(dir.path, access, kBerlin, kReader, 0, stopwatch, record);
  auto read = reader->read(from, from + 86'400, CalendarAccess::granted);
  EXPECT_EQ(titlesOf(read.events), everything);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(logLines("took its time"), 2u);
  EXPECT_EQ(logLines("given up"), 0u);  // tried once more before

  // A restart before they were tried again does not pay for them again in its first read.
  reader = std::make_unique<EventKitCalendar>(dir.path, access, kBerlin, kReader, 0, stopwatch, record);
  EXPECT_EQ(titlesOf(reader->events(from, from + 86'400)), everything);
  EXPECT_EQ(logLines("took its time"), 2u);

  // The next call tries the two events again, after the other files: given up, logged once.
  EXPECT_EQ(titlesOf(reader->events(from, from + 86'400)), everything);
  EXPECT_EQ(logLines("is given up"), 2u);
  EXPECT_EQ(titlesOf(reader->events(from, from + 86'400)), everything);
  EXPECT_EQ(reader->lastReads(), 0u);

  // After a restart the files are read again, without the two events: nothing takes its time.
  reader.reset();
  const double started = stopwatch();
  auto restarted = calendarOf();
  EXPECT_EQ(titlesOf(restarted.events(from, from + 86'400)), everything);
  EXPECT_EQ(restarted.lastReads(), 2u);
  EXPECT_LT(stopwatch() - started, EventKitCalendar::maxSecondsPerEvent);
  EXPECT_EQ(titlesOf(restarted.events(from, from + 86'400)), everything);
  EXPECT_EQ(restarted.lastReads(), 0u);
  EXPECT_EQ(logLines("is given up"), 2u);
  EXPECT_EQ(logLines("took its time"), 2u);  // in the first read only
}

/// The processes a thread started that still run.
std::vector<pid_t> childrenOf(pid_t thread) {
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/children");
  std::vector<pid_t> pids;
  for (pid_t pid; in >> pid;) pids.push_back(pid);
  return pids;
}

// An event whose reader was ended from outside (the OOM killer, a user's kill) or that took its
// time once is not given up: the rest of its file is read at once by a fresh reader, and the
// event is given up only when it takes its time again when tried later.
TEST(EventKitCalendar, AnEventIsGivenUpOnlyWhenItFailsAgain) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  std::atomic<double> now{0};  // the test moves the stopwatch
  writeStill(dir, "home/calendar.ics", ics(kOrdinaryDay + vevent("UID:endless\r\nSUMMARY:Review\r\n" + kEndless)));
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, [&] { return now.load(); });
  Log::clearRecent();
  const Date from = utc("2026-05-05T00:00:00Z");
  const std::multiset<std::string> ordinary{"Train to Basel", "Team meeting", "Dentist"};
  // Reads on a thread of its own while `meanwhile` acts on that thread's reader programs.
  auto readWhile = [&](auto meanwhile) {
    std::atomic<pid_t> thread{0};
    EventKitCalendar::Read read;
    std::thread worker([&] {
      thread = ::gettid();
      read = reader.read(from, from + 86'400, CalendarAccess::granted);
      thread = -1;
    });
    while (thread == 0) std::this_thread::yield();
    while (thread > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (thread > 0) meanwhile(thread.load());
    }
    worker.join();
    return read;
  };

  // Killed from outside while it walks the endless rule: the rest of the file is read.
  const auto first = readWhile([](pid_t thread) {
    for (pid_t pid : childrenOf(thread)) ::kill(pid, SIGKILL);
  });
  EXPECT_EQ(titlesOf(first.events), ordinary);
  EXPECT_TRUE(first.complete);
  EXPECT_EQ(logLines("given up"), 0u);

  // Tried again later, it takes its time again: now it is given up, and logged once.
  const auto second = readWhile([&](pid_t) { now = now + 2; });
  EXPECT_EQ(titlesOf(second.events), ordinary);
  EXPECT_EQ(logLines("is given up"), 1u);
}

// A file's parse has time in proportion to its size: an ordinary large calendar is read whole,
// trip included, where a second for the whole file gave it up.
TEST(EventKitCalendar, NothingIsGivenUpForItsSize) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  std::string meetings;
  for (int i = 0; meetings.size() < 8u * 1024 * 1024; ++i)
    meetings += vevent("UID:m" + std::to_string(i) + "\r\nSUMMARY:Meeting\r\nDTSTART:2025" +
                       (i % 2 ? "0303" : "0404") + "T100000Z\r\nDESCRIPTION:" + std::string(600, 'x') +
                       "\r\nATTENDEE;CN=Someone:mailto:someone@example.org\r\n");
  writeStill(dir, "work/calendar.ics",
             ics(meetings + vevent("UID:trip\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n")));
  // Bounds four times sooner than the real ones: a second for the file's parse was a quarter.
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, fastStopwatch(4));
  const Date from = utc("2026-05-05T00:00:00Z");
  const auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
  EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo"}));
  EXPECT_TRUE(read.complete);
}

// A parse longer than what is left of a call goes on in a reader of its own beside the other
// files, and into the next call: the call ends in time, says it did not reach every file, and
// the next one takes the large file's events up.
TEST(EventKitCalendar, ALongParseGoesOnIntoTheNextCall) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  std::string meetings;
  for (int i = 0; meetings.size() < 16u * 1024 * 1024; ++i)
    meetings += vevent("UID:m" + std::to_string(i) + "\r\nSUMMARY:Meeting\r\nDTSTART:20250303T100000Z\r\nDESCRIPTION:" +
                       std::string(600, 'x') + "\r\n");
  writeStill(dir, "a/trip.ics", ics(vevent("UID:t\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n")));
  writeStill(dir, "b/large.ics", ics(meetings + vevent("UID:r\r\nSUMMARY:Review\r\nDTSTART:20260505T090000Z\r\n")));
  std::atomic<double> now{0};  // the test moves the stopwatch: the call's time runs out during the parse
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, [&] { return now.load(); });
  const Date from = utc("2026-05-05T00:00:00Z");
  std::thread late([&] {
    // After the trip's small file, within the large one's parse (far more than a fifth of a second).
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    now = EventKitCalendar::maxSecondsPerCall;
  });
  const auto first = reader.read(from, from + 172'800, CalendarAccess::granted);
  late.join();
  EXPECT_EQ(titlesOf(first.events), (std::multiset<std::string>{"Flight to Oslo"}));
  EXPECT_FALSE(first.complete);
  const auto second = reader.read(from, from + 172'800, CalendarAccess::granted);
  EXPECT_EQ(titlesOf(second.events), (std::multiset<std::string>{"Review", "Flight to Oslo"}));
  EXPECT_TRUE(second.complete);
}

// A file above the size cap is refused with one log line, however often it is asked for.
TEST(EventKitCalendar, AFileAboveTheCapIsRefusedWithOneLine) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  const auto big = writeStill(dir, "work/huge.ics", ics(vevent("UID:a\r\nSUMMARY:Flight\r\nDTSTART:20260506T060000Z\r\n")));
  fs::resize_file(big, CalendarReading::maxFileBytes + 1);
  fs::last_write_time(big, fs::file_time_type::clock::now() - std::chrono::hours(1));
  writeStill(dir, "work/trip.ics", ics(vevent("UID:t\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n")));
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill);
  Log::clearRecent();
  const Date from = utc("2026-05-05T00:00:00Z");
  for (int call = 0; call < 3; ++call)
    EXPECT_EQ(titlesOf(reader.events(from + call * 1800.0, from + 172'800)),
              (std::multiset<std::string>{"Flight to Oslo"}));
  EXPECT_EQ(logLines("larger than 64 MB"), 1u);
}

// Files whose read is never kept (an event with more than `maxInstances` occurrences in the
// window, a time stamp ahead of the clock) take their turn with the others instead of going first
// at every call: another calendar's trip behind them is found within a few calls. A time stamp
// ahead of the clock no longer keeps a file unsettled for ever.
TEST(EventKitCalendar, EveryFileHasItsTurn) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  std::string busy;
  for (int i = 0; i < 3; ++i)
    busy += vevent("UID:b" + std::to_string(i) + "\r\nSUMMARY:Ping\r\nDTSTART:20260505T000000Z\r\nRRULE:FREQ=MINUTELY\r\n");
  for (int i = 0; i < 22; ++i) {
    const auto file = dir.write("a-busy/" + std::to_string(100 + i) + ".ics", ics(busy));
    fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::hours(24));
  }
  writeStill(dir, "z-work/trip.ics", ics(vevent("UID:t\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n")));
  // The call's four seconds in a fifth of one.
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, EventKitCalendar::settledAfter, fastStopwatch(20));
  const Date from = utc("2026-05-05T00:00:00Z");
  int calls = 0;
  bool found = false;
  while (!found && ++calls <= 30)
    for (const auto& e : reader.events(from, from + 172'800)) found = found || e.title == "Flight to Oslo";
  EXPECT_TRUE(found);
  EXPECT_LE(calls, 10);

  TempDir ahead;
  const auto file = ahead.write("c/ahead.ics", ics(vevent("UID:a\r\nSUMMARY:Lunch\r\nDTSTART:20260505T120000Z\r\n")));
  fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::hours(24));
  EventKitCalendar aheadReader(ahead.path, access, kBerlin, kReader, EventKitCalendar::settledAfter, fastStopwatch(20));
  std::vector<std::size_t> reads;
  for (int call = 0; call < 4; ++call) {
    EXPECT_EQ(aheadReader.events(from, from + 86'400).size(), 1u);
    reads.push_back(aheadReader.lastReads());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // three seconds on its stopwatch
  }
  EXPECT_EQ(reads, (std::vector<std::size_t>{1, 1, 0, 0}));
}

// Whatever the reader program does, a call ends within its bound, hands back nothing it did not
// read, leaves the files to the next call, and leaves no process behind: a reader that crashes,
// ends at once, answers with garbage or with a message larger than any, never answers, or floods
// the application with warnings (kept few, counted, and cut; past the bytes a file may say, the
// file is given up until it changes).
TEST(EventKitCalendar, AReaderThatMisbehavesCostsABoundedCall) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "work/trip.ics", ics(vevent("UID:t\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n")));
  const Date from = utc("2026-05-05T00:00:00Z");
  for (const char* name : {"crashes.sh", "exits.sh", "garbage.sh", "oversized.sh", "hangs.sh", "floods.sh"}) {
    SCOPED_TRACE(name);
    Log::clearRecent();
    const auto stopwatch = fastStopwatch(8);  // the call's four seconds in half a second
    const double started = stopwatch();
    {
      EventKitCalendar reader(dir.path, access, kBerlin, kFakeReaders / name, 0, stopwatch);
      const auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
      EXPECT_TRUE(read.events.empty());
      EXPECT_EQ(read.complete, std::string(name) == "floods.sh");
      EXPECT_LT(stopwatch() - started, EventKitCalendar::maxSecondsPerCall + 1);
    }
    std::size_t longest = 0;
    for (const auto& line : Log::recent()) longest = std::max(longest, line.message.size());
    EXPECT_LT(longest, 2 * CalendarReading::maxWarningBytes);
    EXPECT_LE(Log::recent().size(), CalendarReading::maxWarningsPerFile + 8);
  }
  // Every reader killed is reaped once it has ended.
  CalendarReaderProcess::reapEnded();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  CalendarReaderProcess::reapEnded();
  EXPECT_EQ(childrenOfThisThread(), "");
}

// Without the reader program the log says why, and nothing is read.
TEST(EventKitCalendar, AMissingReaderIsNamedInTheLog) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "work/trip.ics", ics(vevent("UID:t\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n")));
  const auto notExecutable = dir.write("bin/reader", "#!/bin/sh\n");
  const Date from = utc("2026-05-05T00:00:00Z");
  const std::pair<fs::path, const char*> cases[] = {{dir.path / "bin" / "none", "not found"},
                                                     {notExecutable, "not executable"}};
  for (const auto& [program, why] : cases) {
    Log::clearRecent();
    EventKitCalendar reader(dir.path, access, kBerlin, program, 0, kStill);
    EXPECT_TRUE(reader.events(from, from + 172'800).empty());
    EXPECT_EQ(logLines(std::string("calendar reader not started: ") + program.string() + ": " + why), 1u) << why;
  }
}

// No file of the folder holds the read: side files are read only when they are regular files,
// without waiting on them, and only their first line up to a short length; a title is cut to
// what a screen shows; a NUL byte costs nothing but itself.
TEST(EventKitCalendar, NoFileOfTheFolderHoldsTheRead) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  const std::string trip = vevent("UID:t\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n");
  writeStill(dir, "fifo/trip.ics", ics(trip));
  ASSERT_EQ(::mkfifo((dir.path / "fifo" / "displayname").c_str(), 0600), 0);
  writeStill(dir, "zero/trip.ics", ics(trip));
  fs::create_symlink("/dev/zero", dir.path / "zero" / "displayname");
  writeStill(dir, "long/trip.ics",
             ics(vevent("UID:l\r\nSUMMARY:" + std::string(100'000, 'x') + "\r\nDTSTART:20260506T060000Z\r\n")));
  dir.write("long/displayname", std::string(1'000'000, 'y') + "\n");
  writeStill(dir, "nul/trip.ics", ics(vevent("UID:n\r\nSUMMARY:Train\r\nDTSTART:20260506T070000Z\r\n") +
                                      std::string("X-NOTE:a\0b\r\n", 12) + trip));
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill);
  std::atomic<bool> done{false};
  std::vector<CalendarTrigger::Event> events;
  std::thread worker([&] {
    events = reader.events(utc("2026-05-05T00:00:00Z"), utc("2026-05-07T00:00:00Z"));
    done = true;
  });
  for (int i = 0; i < 100 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const bool inTime = done;
  // A read stuck on the FIFO goes on once someone writes to it.
  if (!inTime) ::close(::open((dir.path / "fifo" / "displayname").c_str(), O_WRONLY | O_NONBLOCK));
  worker.join();
  ASSERT_TRUE(inTime);
  std::map<std::string, std::vector<std::string>> byCalendar;
  for (const auto& e : events) byCalendar[e.calendarTitle.substr(0, 8)].push_back(e.title.substr(0, 8));
  EXPECT_EQ(byCalendar["fifo"], std::vector<std::string>{"Flight t"});
  EXPECT_EQ(byCalendar["zero"], std::vector<std::string>{"Flight t"});
  EXPECT_EQ(byCalendar["yyyyyyyy"], std::vector<std::string>{"xxxxxxxx"});
  EXPECT_EQ(byCalendar["nul"], (std::vector<std::string>{"Flight t", "Train"}));
  for (const auto& e : events) {
    EXPECT_LE(e.title.size(), CalendarReading::maxTitleBytes);
    EXPECT_LE(e.calendarTitle.size(), CalendarReading::maxTitleBytes);
  }
}

// The reader program gets only its stream (as standard input and output) and a standard error
// of its own, whatever this process holds open; it limits its address space and writes no core.
TEST(EventKitCalendar, TheReaderHoldsOnlyWhatItNeeds) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "work/trip.ics", ics(vevent("UID:t\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n")));
  const int inherited = ::open(dir.path.c_str(), O_RDONLY);  // not close-on-exec
  ASSERT_GE(inherited, 0);
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill);
  EXPECT_EQ(reader.events(utc("2026-05-05T00:00:00Z"), utc("2026-05-07T00:00:00Z")).size(), 1u);
  // The reader stays for the next call.
  const auto children = childrenOf(::gettid());
  ASSERT_EQ(children.size(), 1u);
  const std::string proc = "/proc/" + std::to_string(children.front());
  std::set<std::string> fds;
  for (const auto& fd : fs::directory_iterator(proc + "/fd")) fds.insert(fd.path().filename().string());
  EXPECT_EQ(fds, (std::set<std::string>{"0", "1", "2"}));
  std::string limits = fileText(proc + "/limits");
  EXPECT_NE(limits.find("Max core file size        0"), std::string::npos) << limits;
  EXPECT_EQ(limits.find("Max address space         unlimited"), std::string::npos) << limits;
  ::close(inherited);
}

// A read stops at `stop` (as the application quits): its reader is killed and the call returns.
TEST(EventKitCalendar, AReadStopsAtQuit) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "home/calendar.ics", ics(vevent("UID:endless\r\nSUMMARY:Review\r\n" + kEndless)));
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill);  // no bound ends it
  std::atomic<bool> done{false};
  std::thread worker([&] {
    reader.events(utc("2026-05-05T00:00:00Z"), utc("2026-05-07T00:00:00Z"));
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(done);
  const auto stopped = std::chrono::steady_clock::now();
  reader.stop();
  worker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::milliseconds(500));
}

}  // namespace
