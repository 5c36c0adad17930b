#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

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

/// The lines of this run that give a file up.
std::size_t givenUpLines() {
  std::size_t n = 0;
  for (const auto& line : Log::recent()) n += line.message.find("given up until it changes") != std::string::npos;
  return n;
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
  // The first call runs out of steps before the file of seconds; the later ones read it first.
  EXPECT_EQ(found, (std::vector<std::size_t>{0, 6 * EventKitCalendar::maxInstances, 6 * EventKitCalendar::maxInstances,
                                             6 * EventKitCalendar::maxInstances}));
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

// The time a file takes is bounded as a whole: once it has run out, the file is given up until
// it changes: its single events still count, its repeating events do not, and it is not read
// again. Rules whose set-up in libical searches for thousands of years are left out before
// libical sees them, as libical would give them nothing.
TEST(EventKitCalendar, AFileTakesABoundedTime) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, fastStopwatch(2));
  const std::string events = vevent("UID:one\r\nSUMMARY:once\r\nDTSTART:20260505T150000Z\r\n") +
                             vevent("UID:never\r\nSUMMARY:never\r\nDTSTART:20260101T090000Z\r\n"
                                    "RRULE:FREQ=MONTHLY;BYDAY=-1MO;BYSETPOS=3\r\n") +
                             vevent("UID:never2\r\nSUMMARY:never\r\nDTSTART:20260101T090000Z\r\n"
                                    "RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR,SA,SU;BYSETPOS=32\r\n") +
                             vevent("UID:daily\r\nSUMMARY:daily\r\nDTSTART:20260101T090000Z\r\nRRULE:FREQ=DAILY\r\n") +
                             vevent("UID:hourly\r\nSUMMARY:hourly\r\nDTSTART:20260101T093000Z\r\n"
                                    "RRULE:FREQ=HOURLY;INTERVAL=5\r\n");
  // A rule that libical walks for ever, among them: the file's time runs out on it.
  dir.write("c/a.ics", ics(events + vevent("UID:endless\r\nSUMMARY:endless\r\n" + kEndless)));
  const Date from = utc("2026-05-05T00:00:00Z");
  auto titles = [&] {
    std::multiset<std::string> found;
    for (const auto& e : reader.events(from, from + 86'400)) found.insert(e.title);
    return found;
  };
  EXPECT_EQ(titles(), (std::multiset<std::string>{"once"}));
  EXPECT_EQ(titles(), (std::multiset<std::string>{"once"}));
  EXPECT_EQ(reader.lastReads(), 0u);
  dir.write("c/a.ics", ics(events));
  const auto all = titles();
  EXPECT_EQ(all.count("once"), 1u);
  EXPECT_EQ(all.count("never"), 0u);
  EXPECT_EQ(all.count("daily"), 1u);
  EXPECT_EQ(all.count("hourly"), 5u);
}

// No calendar file holds a read beyond its bound, nor costs another file its events: a rule that
// libical walks for ever (begun before the Gregorian calendar, with a count) and rules it searches
// for seconds before it finds they never occur are ended at their file's bound, and the trip of
// an ordinary calendar read after them is found in the same read. A file given up is logged once
// and read no more while it stays as it is: only its single events are read again, for later
// windows; changed, it is read as any other.
TEST(EventKitCalendar, NoFileHoldsAReadBeyondItsBound) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  // The real pace: the reader program's starts count against the call's time too.
  const auto stopwatch = fastStopwatch(1);
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, stopwatch);
  const std::string singles = vevent("UID:dinner\r\nSUMMARY:Dinner\r\nDTSTART:20260505T180000Z\r\n") +
                              vevent("UID:concert\r\nSUMMARY:Concert\r\nDTSTART:20260514T180000Z\r\n");
  dir.write("a-shared/endless.ics", ics(singles + vevent("UID:endless\r\nSUMMARY:Review\r\n" + kEndless)));
  std::string monthDays;
  for (int day = 8; day <= 31; ++day) {
    if (day > 8) monthDays += ',';
    monthDays += std::to_string(day);
  }
  dir.write("a-shared/never.ics",
            ics(vevent("UID:n1\r\nSUMMARY:Review\r\nDTSTART:20260105T090000Z\r\n"
                       "RRULE:FREQ=MONTHLY;BYDAY=1MO,1TU,1WE,1TH,1FR,1SA,1SU;BYMONTHDAY=" + monthDays + "\r\n") +
                vevent("UID:n2\r\nSUMMARY:Review\r\nDTSTART:20260105T090000Z\r\n"
                       "RRULE:FREQ=MONTHLY;BYDAY=1MO;BYMONTHDAY=15\r\n")));
  dir.write("work/trip.ics", ics(vevent("UID:flight\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n")));
  Log::clearRecent();
  auto titles = [&](Date from) {
    std::vector<std::string> found;
    for (const auto& e : reader.events(from, from + 172'800)) found.push_back(e.title);
    return found;
  };
  const Date from = utc("2026-05-05T00:00:00Z");
  const double started = stopwatch();
  EXPECT_EQ(titles(from), (std::vector<std::string>{"Dinner", "Flight to Oslo"}));
  // Within the call's bound, and the moment it takes to end the reader program.
  EXPECT_LT(stopwatch() - started, EventKitCalendar::maxSecondsPerCall + 0.5);
  EXPECT_EQ(reader.lastReads(), 3u);
  EXPECT_EQ(childrenOfThisThread(), "");  // every reader program killed and reaped
  EXPECT_EQ(givenUpLines(), 2u);

  EXPECT_EQ(titles(from + 3600), (std::vector<std::string>{"Dinner", "Flight to Oslo"}));
  EXPECT_EQ(reader.lastReads(), 0u);
  // A later window reads the single events of the files given up, and nothing else of them.
  EXPECT_EQ(titles(from + 9 * 86'400), (std::vector<std::string>{"Concert"}));
  EXPECT_EQ(reader.lastReads(), 3u);
  EXPECT_EQ(reader.lastSteps(), 0u);
  EXPECT_EQ(givenUpLines(), 2u);

  // Changed, the file is read whole again.
  dir.write("a-shared/endless.ics", ics(singles + vevent("UID:endless\r\nSUMMARY:Review\r\n"
                                                         "DTSTART:20260501T090000Z\r\nRRULE:FREQ=DAILY\r\n")));
  EXPECT_EQ(titles(from), (std::vector<std::string>{"Review", "Dinner", "Flight to Oslo", "Review"}));
  EXPECT_EQ(reader.lastReads(), 3u);  // and the other two, for this window again
  EXPECT_EQ(givenUpLines(), 2u);
  EXPECT_EQ(childrenOfThisThread(), "");
}

}  // namespace
