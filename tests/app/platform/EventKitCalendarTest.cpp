#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/CalendarReaderProcess.hpp"
#include "platform/EventKitCalendar.hpp"
#include "platform/Log.hpp"
#include "poller/CalendarSource.hpp"
#include "ReaderKiller.hpp"
#include "WorkStopwatch.hpp"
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

/// A file of `events` last changed an hour ago, so that what it gives is kept at once.
fs::path writeStill(const TempDir& dir, const std::string& name, const std::string& text) {
  const auto file = dir.write(name, text);
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  return file;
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
  EXPECT_EQ(peekAccess(reader.authorization()), CalendarPeek::Access::notAsked);
  EXPECT_TRUE(reader.events(from, from + 86400).empty());

  EXPECT_TRUE(reader.requestAccess());
  EXPECT_EQ(TempDir::read(root.path / "calendarAccess.json"), R"({"calendar.access":"granted"})");
  EXPECT_EQ(CalendarAccessFile(root.path).load(), CalendarAccess::granted);
  EXPECT_EQ(peekAccess(reader.authorization()), CalendarPeek::Access::full);
  EXPECT_EQ(reader.events(from, from + 86400).size(), 1u);

  file.save(CalendarAccess::refused);  // the settings' switch
  EXPECT_FALSE(reader.requestAccess());  // a refusal is changed in the settings only
  EXPECT_EQ(peekAccess(reader.authorization()), CalendarPeek::Access::denied);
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
  ASSERT_EQ(events.size(), CalendarReading::maxInstances);
  EXPECT_EQ(events.front().start, from);
  EXPECT_EQ(events.back().start, from + 60.0 * (CalendarReading::maxInstances - 1));
  // A rule with a count jumps to the window too: twenty million minutes from 2000 reach 2038.
  f.dir.write("c/m.ics",
              ics(vevent("UID:m\r\nSUMMARY:x\r\nDTSTART:20000101T000000Z\r\nRRULE:FREQ=MINUTELY;COUNT=20000000\r\n")));
  auto counted = f.reader.events(from, from + 86400);
  ASSERT_EQ(counted.size(), CalendarReading::maxInstances);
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
  ASSERT_EQ(sevens.size(), CalendarReading::maxInstances);
  EXPECT_EQ(sevens[0], from + 6.0);
  EXPECT_EQ(sevens[1], from + 13.0);
}

// Each event has steps of its own, whatever its rules and whatever the others' are: six events
// every second for years each give their occurrences in the window, and a rule that walks a long
// way (every Monday hour from 2010, with a count of a million) gives nothing rather than a part,
// and costs no other event anything, the daily trip written after it included. The read is
// complete, and gives the same from memory as from a fresh read.
TEST(EventKitCalendar, EachEventHasStepsOfItsOwn) {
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
  ASSERT_EQ(events.size(), 6 * CalendarReading::maxInstances);
  EXPECT_EQ(events.front().start, from);
  EXPECT_EQ(events.back().start, from + (CalendarReading::maxInstances - 1.0));

  TempDir other;
  writeStill(other, "c/long.ics",
               ics(vevent("UID:long\r\nSUMMARY:Hours\r\nDTSTART:20100104T000000Z\r\n"
                          "RRULE:FREQ=HOURLY;BYDAY=MO;COUNT=1000000\r\n") +
                   vevent("UID:secs\r\nSUMMARY:Seconds\r\nDTSTART:19670101T000000Z\r\nRRULE:FREQ=SECONDLY;BYDAY=SA\r\n") +
                   vevent("UID:trip\r\nSUMMARY:Train to Basel\r\nDTSTART:20260101T070000Z\r\nRRULE:FREQ=DAILY\r\n")));
  EventKitCalendar longReader(other.path, access, kBerlin, kReader, 0, kStill);
  const Date tuesday = utc("2026-05-05T00:00:00Z");
  for (int call = 0; call < 2; ++call) {
    const auto read = longReader.read(tuesday, tuesday + 86'400, CalendarAccess::granted);
    std::vector<std::string> titles;
    for (const auto& e : read.events) titles.push_back(e.title);
    EXPECT_EQ(titles, std::vector<std::string>{"Train to Basel"}) << call;
    EXPECT_TRUE(read.complete) << call;
  }
  EXPECT_EQ(longReader.events(tuesday, tuesday + 86'400),
            EventKitCalendar(other.path, access, kBerlin, kReader, 0, kStill).events(tuesday, tuesday + 86'400));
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
  ASSERT_EQ(later.size(), CalendarReading::maxInstances);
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

const std::string kOrdinaryDay = vevent("UID:trip\r\nSUMMARY:Train to Basel\r\nDTSTART:20260101T070000Z\r\n"
                                        "RRULE:FREQ=DAILY\r\n") +
                                 vevent("UID:weekly\r\nSUMMARY:Team meeting\r\nDTSTART:20260106T090000Z\r\n"
                                        "RRULE:FREQ=WEEKLY\r\n") +
                                 vevent("UID:dentist\r\nSUMMARY:Dentist\r\nDTSTART:20260505T150000Z\r\n");

/// Bounds of processor time so small that a hostile event reaches them at once, and an
/// ordinary one (microseconds) never.
const CalendarReadBounds kTight{0.2, 5, 0.5};

/// Seconds since 1970 that a test moves.
struct WallClock {
  double now = 1'778'000'000;
  EventKitCalendar::Stopwatch get() {
    return [this] { return now; };
  }
};

/// A calendar folder whose record of what was given up is kept in a cache folder, read by a
/// calendar that can be opened again as after a restart.
struct KeptCalendar {
  TempDir dir;
  TempDir cache;
  MemoryAccess access{CalendarAccess::granted};
  fs::path record = cache.path / "givenUp.json";
  WallClock wall;
  std::unique_ptr<EventKitCalendar> open() {
    return std::make_unique<EventKitCalendar>(dir.path, access, kBerlin, kReader, 0, kStill, record, wall.get(), kTight);
  }
};

// One event that takes its time costs nothing but itself: an invitation in a zone whose
// observances change every minute since the year 1000 (its conversion spins), or a rule that
// libical walks for ever, is given up when it has used its processor time, and the rest of its
// file, a daily trip written before it included, is read in the same call, which is complete. It
// is logged once and kept in the cache folder, so that neither a later call nor a restart pays
// for it again.
TEST(EventKitCalendar, OneEventThatTakesItsTimeCostsOnlyItself) {
  KeptCalendar kept;
  auto& dir = kept.dir;
  auto& wall = kept.wall;
  auto calendarOf = [&] { return kept.open(); };
  std::string invitation = fileText(kHostile / "spinning-zone.ics");
  invitation.insert(invitation.find("BEGIN:VEVENT"), kOrdinaryDay);
  writeStill(dir, "home/calendar.ics", invitation);
  writeStill(dir, "work/export.ics", ics(kOrdinaryDay + vevent("UID:endless\r\nSUMMARY:Review\r\n" + kEndless)));
  Log::clearRecent();
  const Date from = utc("2026-05-05T00:00:00Z");
  const std::multiset<std::string> everything{"Train to Basel", "Train to Basel", "Team meeting", "Team meeting",
                                              "Dentist", "Dentist"};
  auto reader = calendarOf();
  auto read = reader->read(from, from + 86'400, CalendarAccess::granted);
  EXPECT_EQ(titlesOf(read.events), everything);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(logLines("is given up for a week"), 2u);
  EXPECT_EQ(titlesOf(reader->events(from, from + 86'400)), everything);
  EXPECT_EQ(reader->lastReads(), 0u);

  // After a restart the files are read again, without the two events: nothing is given up again.
  reader = calendarOf();
  read = reader->read(from, from + 86'400, CalendarAccess::granted);
  EXPECT_EQ(titlesOf(read.events), everything);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(reader->lastReads(), 2u);
  EXPECT_EQ(logLines("is given up for a week"), 2u);

  // A week on, in the same run, they are tried again.
  wall.now += CalendarGivenUp::retryAfter + 1;
  EXPECT_EQ(titlesOf(reader->events(from, from + 86'400)), everything);
  EXPECT_EQ(logLines("is given up for a week"), 4u);
}

// What is given up names that event or zone and no other, by its content: after a broken event
// without a UID is deleted, the trip without a UID after it is read; a moved occurrence in a zone
// that is given up, written before its series, costs the series nothing; an event mended (its
// zone made ordinary) is read at once; an event whose UID is longer than any title is left out
// with its zone after a restart too. A give-up stamped while the clock was years ahead lasts a
// week from now, not years. The zone's work is its own: it is given up once per file, not
// charged to the first event in it.
TEST(EventKitCalendar, WhatIsGivenUpNamesThatEventAlone) {
  KeptCalendar kept;
  auto& dir = kept.dir;
  auto& wall = kept.wall;
  const fs::path& record = kept.record;
  auto calendarOf = [&] { return kept.open(); };
  const std::string spin = fileText(kHostile / "spinning-zone.ics");
  const std::string zone = spin.substr(spin.find("BEGIN:VTIMEZONE"), spin.find("BEGIN:VEVENT") - spin.find("BEGIN:VTIMEZONE"));
  const std::string tzid = [&] {
    const auto at = zone.find("TZID:") + 5;
    return zone.substr(at, zone.find('\r', at) - at);
  }();
  const std::string broken = vevent("SUMMARY:Broken\r\nDTSTART;TZID=" + tzid + ":20260505T100000\r\n");
  const std::string trip = vevent("SUMMARY:Flight to Oslo\r\nDTSTART:20260505T120000Z\r\n");
  const std::string longUid(300, 'u');
  const std::string series = vevent("UID:" + longUid + "\r\nSUMMARY:Train to Basel\r\nDTSTART:20260501T070000Z\r\nRRULE:FREQ=DAILY\r\n");
  const std::string moved = vevent("UID:" + longUid + "\r\nSUMMARY:Train moved\r\nRECURRENCE-ID:20260505T070000Z\r\n"
                                   "DTSTART;TZID=" + tzid + ":20260505T090000\r\n");
  const std::string badLong = vevent("UID:" + std::string(300, 'b') + "\r\nSUMMARY:Long\r\nDTSTART;TZID=" + tzid + ":20260505T110000\r\n");
  auto file = [&](const std::string& events) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + zone + events + "END:VCALENDAR\r\n";
  };
  writeStill(dir, "home/a.ics", file(broken + trip));
  writeStill(dir, "home/b.ics", file(moved + series + badLong));
  Log::clearRecent();
  const Date from = utc("2026-05-05T00:00:00Z");
  auto reader = calendarOf();
  auto read = reader->read(from, from + 86'400, CalendarAccess::granted);
  EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo", "Train to Basel"}));
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(logLines("is given up for a week"), 2u);
  // A restart pays for none of them again.
  reader = calendarOf();
  EXPECT_EQ(titlesOf(reader->events(from, from + 86'400)), (std::multiset<std::string>{"Flight to Oslo", "Train to Basel"}));
  EXPECT_EQ(logLines("is given up for a week"), 2u);

  // The broken event deleted: the trip is still read. The moved occurrence mended: it is read.
  writeStill(dir, "home/a.ics", file(trip));
  writeStill(dir, "home/b.ics", file(vevent("UID:" + longUid + "\r\nSUMMARY:Train moved\r\nRECURRENCE-ID:20260505T070000Z\r\n"
                                            "DTSTART:20260505T090000Z\r\n") + series + badLong));
  read = reader->read(from, from + 86'400, CalendarAccess::granted);
  EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo", "Train moved"}));
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(logLines("is given up for a week"), 2u);

  // A record written while the clock stood ten years ahead.
  std::string text = TempDir::read(record);
  const std::string at = std::to_string(static_cast<long long>(wall.now));
  for (auto pos = text.find(at); pos != std::string::npos; pos = text.find(at, pos + 1))
    text.replace(pos, at.size(), std::to_string(static_cast<long long>(wall.now) + 10 * 365 * 86'400LL));
  std::ofstream(record, std::ios::binary | std::ios::trunc) << text;
  reader = calendarOf();
  reader->events(from, from + 86'400);
  EXPECT_EQ(logLines("is given up for a week"), 2u);
  wall.now += CalendarGivenUp::retryAfter + 1;
  reader->events(from + 1800, from + 86'400);
  EXPECT_EQ(logLines("is given up for a week"), 3u);  // the long UID's event's zone, tried again
}

// The record of what was given up is outside input: one too large (a sparse gigabyte) or one
// that does not read as a record is set aside with one line, and the reading goes on.
TEST(EventKitCalendar, TheRecordIsReadWithinBounds) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "work/trip.ics", ics(vevent("UID:t\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n")));
  const Date from = utc("2026-05-05T00:00:00Z");
  for (const char* what : {"large", "broken"}) {
    SCOPED_TRACE(what);
    TempDir cache;
    const fs::path record = cache.path / "givenUp.json";
    if (std::string(what) == "large") {
      std::ofstream(record) << "{";
      fs::resize_file(record, 1ull << 30);
    } else {
      std::ofstream(record) << R"({"givenUp":[{"file":"x","key":"nothex","at":1}]})";
    }
    Log::clearRecent();
    EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill, record);
    const auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
    EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo"}));
    EXPECT_TRUE(read.complete);
    // The record is set aside by a job of its own, which no call waits for: its answer is taken
    // by the call it has come by (on a loaded machine, a later one, as the poller's come).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (logLines("unreadable, moved to") == 0 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      reader.read(from, from + 172'800, CalendarAccess::granted);
    }
    EXPECT_EQ(logLines("unreadable, moved to"), 1u);
    EXPECT_FALSE(fs::exists(record));
  }
}

// An outside kill blames nothing: readers killed while they parse a large ordinary calendar
// (as the OOM killer or a user would) leave the file to be read again, in the same call, until it
// is read; nothing is given up, and the read is complete with the trip.
TEST(EventKitCalendar, AReaderKilledFromOutsideBlamesNothing) {
  TempDir dir;
  TempDir cache;
  MemoryAccess access(CalendarAccess::granted);
  std::string meetings;
  for (int i = 0; meetings.size() < 6u * 1024 * 1024; ++i)
    meetings += vevent("UID:m" + std::to_string(i) + "\r\nSUMMARY:Meeting\r\nDTSTART:20250303T100000Z\r\n"
                       "ATTENDEE;CN=Someone:mailto:someone@example.org\r\nDESCRIPTION:" + std::string(300, 'x') + "\r\n");
  writeStill(dir, "work/calendar.ics",
             ics(meetings + vevent("UID:trip\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n") + meetings));
  Log::clearRecent();
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill, cache.path / "givenUp.json");
  const Date from = utc("2026-05-05T00:00:00Z");
  EventKitCalendar::Read read;
  {
    const ReaderKiller killer(::gettid(), 0.05, 2);
    read = reader.read(from, from + 172'800, CalendarAccess::granted);
    EXPECT_EQ(killer.killed(), 2);
  }
  EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo"}));
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(logLines("given up"), 0u);
  // Each reader killed is said once: one killed while idle is found at the next call at the latest.
  reader.read(from + 1800, from + 172'800, CalendarAccess::granted);
  reader.read(from + 3600, from + 172'800, CalendarAccess::granted);
  EXPECT_EQ(logLines("ended by signal 9 without being asked"), 2u);
  EXPECT_FALSE(fs::exists(cache.path / "givenUp.json"));
}

void spinOnce(unsigned long& n) {
  n = n * 6364136223846793005ul + 1;
  asm volatile("" : "+r"(n));
}

// Only the reader's own work is evidence: with a busy loop on every core of the machine, a
// large ordinary export (a daily trip, then 60,000 meetings, which the reading passes over when it
// reads the repeating events) is read within a few calls with every bound divided by six (a slow
// laptop on battery): no read says it is complete without the trip, and nothing of it is given up.
TEST(EventKitCalendar, ABusyMachineIsNoEvidence) {
  TempDir dir;
  TempDir cache;
  MemoryAccess access(CalendarAccess::granted);
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" +
                     vevent("UID:trip\r\nSUMMARY:Train to Basel\r\nDTSTART:20260101T070000Z\r\nRRULE:FREQ=DAILY\r\n");
  for (int i = 0; i < 60'000; ++i)
    text += vevent("UID:m" + std::to_string(i) + "\r\nSUMMARY:Meeting\r\nDTSTART:20250303T100000Z\r\nDURATION:PT1H\r\n");
  writeStill(dir, "work/export.ics", text + "END:VCALENDAR\r\n");
  // A busy loop on every core, for as long as the test reads at most.
  std::atomic<bool> busy{true};
  std::vector<std::thread> loops;
  for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
    loops.emplace_back([&busy] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      unsigned long spin = 0;
      while (busy && std::chrono::steady_clock::now() < until) spinOnce(spin);
    });
  Log::clearRecent();
  const CalendarReadBounds bounds;
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, {}, cache.path / "givenUp.json", {},
                          {bounds.eventSeconds / 6, bounds.parseSeconds / 6, bounds.parseSecondsPerMegabyte / 6});
  const Date from = utc("2026-05-05T00:00:00Z");
  int calls = 0;
  bool found = false;
  while (!found && ++calls <= 10) {
    const auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
    found = titlesOf(read.events).count("Train to Basel") > 0;
    if (read.complete) {
      EXPECT_TRUE(found) << calls;
    }
  }
  busy = false;
  for (auto& loop : loops) loop.join();
  EXPECT_TRUE(found);
  EXPECT_LE(calls, 5);
  EXPECT_EQ(logLines("given up"), 0u);
  EXPECT_FALSE(fs::exists(cache.path / "givenUp.json"));
}

// A trip word after the first 256 bytes of a title still counts: titles are whole.
TEST(EventKitCalendar, TitlesAreWhole) {
  Fixture f;
  const std::string title = std::string(300, 'a') + " Flight to Oslo";
  f.dir.write("c/a.ics", ics(vevent("UID:l\r\nSUMMARY:" + title + "\r\nDTSTART:20260506T060000Z\r\n")));
  const auto events = f.reader.events(utc("2026-05-05T00:00:00Z"), utc("2026-05-07T00:00:00Z"));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].title, title);
  EXPECT_TRUE(CalendarTrigger::matches(events[0].title, CalendarTrigger::defaultKeywords));
}

// A file's parse has processor time in proportion to its size: an ordinary large calendar is read
// whole, trip included.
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
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill);
  const Date from = utc("2026-05-05T00:00:00Z");
  const auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
  EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo"}));
  EXPECT_TRUE(read.complete);
}

// The file system as the readers meet it: what fails or never returns on chosen paths, through
// the readers' own rules ($ZERITH_CALENDAR_FAULTS), as a mount that stalls, fails or dies would.
struct Faults {
  TempDir dir;
  fs::path rules = dir.path / "rules";
  Faults() {
    set("");
    ::setenv("ZERITH_CALENDAR_FAULTS", rules.c_str(), 1);
  }
  ~Faults() { ::unsetenv("ZERITH_CALENDAR_FAULTS"); }
  Faults(const Faults&) = delete;
  Faults& operator=(const Faults&) = delete;
  void set(const std::string& text) const { std::ofstream(rules, std::ios::trunc) << text; }
  /// The operations that hang now, one a line.
  std::string hung() const { return fileText(fs::path(rules.string() + ".hung")); }
};

/// Ends `calendar` on a thread of its own: whether it ended within `seconds`.
bool endsWithin(std::unique_ptr<EventKitCalendar> calendar, double seconds) {
  const auto ended = std::make_shared<std::atomic<bool>>(false);
  std::thread([ended, c = std::move(calendar)]() mutable {
    c.reset();
    *ended = true;
  }).detach();
  for (int i = 0; i < seconds * 20 && !*ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return *ended;
}

// The record of what was given up lies in the cache folder, which may sit on a mount that never
// answers: its read holds only the first call, and for a part of it; the calls after it, and the
// calendar's end, do not wait for it.
TEST(EventKitCalendar, ARecordThatNeverAnswersHoldsNoCallNorTheEnd) {
  const Faults faults;
  faults.set("open:givenUp.json$:hang\n");
  TempDir dir;
  TempDir cache;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "work/trip.ics", ics(vevent("UID:t\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n")));
  auto calendar = std::make_unique<EventKitCalendar>(dir.path, access, kBerlin, kReader, 0, EventKitCalendar::Stopwatch(),
                                                     cache.path / "givenUp.json");
  const Date from = utc("2026-05-05T00:00:00Z");
  for (int call = 0; call < 3; ++call) {
    const auto began = std::chrono::steady_clock::now();
    const auto read = calendar->read(from, from + 172'800, CalendarAccess::granted);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(titlesOf(read.events), std::multiset<std::string>{"Flight to Oslo"}) << call;
    EXPECT_TRUE(read.complete) << call;
    EXPECT_LE(took, EventKitCalendar::maxSecondsPerCall) << call;
    // The first call waited for the record as long as it may; the others did not wait.
    if (call > 0) {
      EXPECT_LT(took, EventKitCalendar::maxSecondsPerCall / 2) << call;
    }
  }
  // It hangs in a reader, never in the application.
  EXPECT_NE(faults.hung().find("open:" + (cache.path / "givenUp.json").string() + " "), std::string::npos);
  EXPECT_EQ(faults.hung().find(" " + std::to_string(::getpid()) + "\n"), std::string::npos) << faults.hung();
  EXPECT_TRUE(endsWithin(std::move(calendar), 10));
}

// A record whose write never returns holds the calendar's end only for its moment.
TEST(EventKitCalendar, ARecordWhoseWriteNeverReturnsHoldsNotTheEnd) {
  const Faults faults;
  faults.set("write:givenUp.json$:hang\n");
  KeptCalendar kept;
  std::string invitation = fileText(kHostile / "spinning-zone.ics");
  writeStill(kept.dir, "home/calendar.ics", invitation);
  auto calendar = kept.open();
  const Date from = utc("2026-05-05T00:00:00Z");
  calendar->read(from, from + 86'400, CalendarAccess::granted);
  // Something was given up, and its record is being written, by a reader.
  for (int i = 0; i < 200 && faults.hung().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(faults.hung().starts_with("write:" + kept.record.string() + " ")) << faults.hung();
  EXPECT_NE(faults.hung(), "write:" + kept.record.string() + " " + std::to_string(::getpid()) + "\n");
  EXPECT_TRUE(endsWithin(std::move(calendar), 10));
}

// A read longer than what is left of a call (a slow disk: the file takes a second and a half to
// open) goes on in a reader of its own beside the other files, and into the next calls: each call
// ends in time, says it did not reach every file, and a later one takes the file's events up, the
// file handed to a reader only once. Every call has a fifth of a second here.
TEST(EventKitCalendar, ALongReadGoesOnIntoTheNextCall) {
  const Faults faults;
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "a/trip.ics", ics(vevent("UID:t\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n")));
  writeStill(dir, "b/large.ics", ics(vevent("UID:r\r\nSUMMARY:Review\r\nDTSTART:20260505T090000Z\r\n")));
  faults.set("open:large.ics:wait1500\n");
  std::atomic<double> now{0};  // the test ends each call's time
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, [&] { return now.load(); });
  const Date from = utc("2026-05-05T00:00:00Z");
  std::size_t handedOver = 0;
  int calls = 0;
  EventKitCalendar::Read read{{}, false, {}};
  while (!read.complete && ++calls <= 150) {
    const double ends = now + EventKitCalendar::maxSecondsPerCall;
    std::thread late([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      now = ends;
    });
    read = reader.read(from, from + 172'800, CalendarAccess::granted);
    late.join();
    handedOver += reader.lastReads();
  }
  EXPECT_GT(calls, 1);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Review", "Flight to Oslo"}));
  EXPECT_EQ(handedOver, 2u);
}

// A file above the size cap is not read and said once, however often it is asked for; the read
// is not complete with it (it may hold the trip), and the other files are read.
TEST(EventKitCalendar, AFileAboveTheCapIsSaidOnceAndLeavesTheReadIncomplete) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  const auto big = writeStill(dir, "work/huge.ics", ics(vevent("UID:a\r\nSUMMARY:Flight\r\nDTSTART:20260506T060000Z\r\n")));
  fs::resize_file(big, CalendarReading::maxFileBytes + 1);
  fs::last_write_time(big, fs::file_time_type::clock::now() - std::chrono::hours(1));
  writeStill(dir, "work/trip.ics", ics(vevent("UID:t\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n")));
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill);
  Log::clearRecent();
  const Date from = utc("2026-05-05T00:00:00Z");
  for (int call = 0; call < 3; ++call) {
    const auto read = reader.read(from + call * 1800.0, from + 172'800, CalendarAccess::granted);
    EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo"}));
    EXPECT_FALSE(read.complete);
  }
  EXPECT_EQ(logLines("larger than " + std::to_string(CalendarReading::maxFileBytes >> 20) + " MB"), 1u);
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
  // The call's four seconds in a fifth of a second of the readers' work, however busy the machine.
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, EventKitCalendar::settledAfter, workStopwatch(20));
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
  std::atomic<double> now{0};  // stands still in a call, three seconds on between calls
  EventKitCalendar aheadReader(ahead.path, access, kBerlin, kReader, EventKitCalendar::settledAfter,
                               [&] { return now.load(); });
  std::vector<std::size_t> reads;
  for (int call = 0; call < 4; ++call) {
    EXPECT_EQ(aheadReader.events(from, from + 86'400).size(), 1u);
    reads.push_back(aheadReader.lastReads());
    now = now + 3;
  }
  EXPECT_EQ(reads, (std::vector<std::size_t>{1, 1, 0, 0}));
}

// Whatever the reader program does, a call ends within its bound, hands back nothing it did not
// read, says it is not complete, and leaves no process behind: a reader that crashes, ends at
// once, answers with garbage or with a message larger than any, never answers, or floods the
// application with warnings (kept few, counted, and cut; past the bytes a file may say, it is
// ended).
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
      EXPECT_FALSE(read.complete);
      EXPECT_LT(stopwatch() - started, EventKitCalendar::maxSecondsPerCall + 1);
    }
    std::size_t longest = 0;
    for (const auto& line : Log::recent()) longest = std::max(longest, line.message.size());
    EXPECT_LT(longest, 2 * CalendarReading::maxWarningBytes);
    EXPECT_LE(Log::recent().size(), CalendarReading::maxWarningsPerFile + 8);
  }
    // Every reader killed is reaped as soon as it has ended: no call leaves one behind.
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
  // Its bound falls inside the last character.
  writeStill(dir, "cut/trip.ics", ics(trip));
  dir.write("cut/displayname", std::string(CalendarReading::maxTitleBytes - 1, 'z') + "\u00e9\n");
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
  EXPECT_EQ(byCalendar["zzzzzzzz"], std::vector<std::string>{"Flight t"});
  for (const auto& e : events) {
    EXPECT_LE(e.title.size(), CalendarReading::maxTitleBytes);
    EXPECT_LE(e.calendarTitle.size(), CalendarReading::maxTitleBytes);
    // Cut between characters.
    if (e.calendarTitle.starts_with("zz")) {
      EXPECT_EQ(e.calendarTitle, std::string(CalendarReading::maxTitleBytes - 1, 'z'));
    }
  }
}

/// The processes a thread started that still run.
std::vector<pid_t> childrenOf(pid_t thread) {
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/children");
  std::vector<pid_t> pids;
  for (pid_t pid; in >> pid;) pids.push_back(pid);
  return pids;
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


const std::string kTrip = vevent("UID:t\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\n");
const std::string kLunch = vevent("UID:l\r\nSUMMARY:Lunch\r\nDTSTART:20260505T110000Z\r\n");

// A listing, a look at a file or a read that fails (a mount whose daemon died, EIO, EACCES) is no
// read: the read is not complete, what an earlier read gave is kept, the failure is said once,
// and once the file system answers again the read is complete with what the files hold now. A
// folder on a dead mount at the first read gives nothing and says it is not complete.
TEST(EventKitCalendar, AFailureOfTheFileSystemIsNoRead) {
  const Faults faults;
  const Date from = utc("2026-05-05T00:00:00Z");
  const std::multiset<std::string> both{"Flight to Oslo", "Lunch"};
  // Each rule, what it says, and what fails when it fails at every read: the folder itself or
  // the calendar "work".
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"list:/cals$:ENOTCONN", "Transport endpoint is not connected", true},
      {"list:/cals$:EIO", "Input/output error", true},
      {"list:/work$:EIO", "Input/output error", false},
      {"stat:trip.ics:EIO", "Input/output error", false},
      {"open:trip.ics:EACCES", "Permission denied", false},
      {"open:trip.ics:ENOTCONN", "Transport endpoint is not connected", false},
      {"read:trip.ics:EIO", "Input/output error", false},
  };
  for (const auto& [rule, why, folderFails] : cases) {
    SCOPED_TRACE(rule);
    TempDir dir;
    MemoryAccess access(CalendarAccess::granted);
    const auto trip = writeStill(dir, "cals/work/trip.ics", ics(kTrip));
    writeStill(dir, "cals/home/lunch.ics", ics(kLunch));
    EventKitCalendar reader(dir.path / "cals", access, kBerlin, kReader, 0, kStill);
    faults.set("");
    auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
    ASSERT_TRUE(read.complete);
    ASSERT_EQ(titlesOf(read.events), both);
    // The trip's file changes, so that it must be read again, and the file system fails.
    writeStill(dir, "cals/work/trip.ics", ics(kTrip + vevent("UID:r\r\nSUMMARY:Review\r\nDTSTART:20260505T150000Z\r\n")));
    faults.set(rule);
    Log::clearRecent();
    for (int call = 0; call < EventKitCalendar::failedAfter; ++call) {
      read = reader.read(from + call * 1800.0, from + 172'800, CalendarAccess::granted);
      EXPECT_FALSE(read.complete);
      // The calendars known are still read when the folder cannot be listed.
      const auto titles = titlesOf(read.events);
      EXPECT_EQ(titles.count("Flight to Oslo"), 1u);
      EXPECT_EQ(titles.count("Lunch"), 1u);
      // One failed read is no verdict: until the last of these, nothing is said to have failed.
      if (call + 1 < EventKitCalendar::failedAfter) {
        EXPECT_TRUE(std::none_of(read.calendars.begin(), read.calendars.end(),
                                 [](const CalendarSeen& c) { return c.state == CalendarSeen::State::failed; }));
      }
    }
    EXPECT_EQ(logLines(why), 1u);
    using State = CalendarSeen::State;
    const CalendarSeen home{"home", CalendarSeen::Origin::folder, State::read, ""};
    if (folderFails) {
      EXPECT_EQ(read.calendars,
                (std::vector<CalendarSeen>{{(dir.path / "cals").string(), CalendarSeen::Origin::folder, State::failed, why},
                                           home,
                                           {"work", CalendarSeen::Origin::folder, State::read, ""}}));
    } else {
      EXPECT_EQ(read.calendars,
                (std::vector<CalendarSeen>{home, {"work", CalendarSeen::Origin::folder, State::failed, why}}));
    }
    // A failed read was not kept: once it answers, the file is read as it is now.
    faults.set("");
    read = reader.read(from, from + 172'800, CalendarAccess::granted);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo", "Lunch", "Review"}));
    (void)trip;
  }
  // A whole folder on a dead mount, at the first read.
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "cals/work/trip.ics", ics(kTrip));
  faults.set("list:/cals$:ENOTCONN");
  EventKitCalendar reader(dir.path / "cals", access, kBerlin, kReader, 0, kStill);
  const auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
  EXPECT_FALSE(read.complete);
  EXPECT_TRUE(read.events.empty());
}

// The calendars a read found, titled as the folder names them, with how each read went; a
// folder chosen later is the one the next read lists, and nothing of the first is left.
TEST(EventKitCalendar, EachReadListsItsCalendarsAndTheNextFolderChosen) {
  const Date from = utc("2026-05-05T00:00:00Z");
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "mine/work/trip.ics", ics(kTrip));
  dir.write("mine/work/displayname", "Work\n");
  writeStill(dir, "mine/birthdays/lunch.ics", ics(kLunch));
  writeStill(dir, "shared/team/lunch.ics", ics(kLunch));
  EventKitCalendar reader(dir.path / "mine", access, kBerlin, kReader, 0, kStill);
  using State = CalendarSeen::State;
  auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
  ASSERT_TRUE(read.complete);
  EXPECT_EQ(read.calendars, (std::vector<CalendarSeen>{{"birthdays", CalendarSeen::Origin::folder, State::read, ""},
                                                       {"Work", CalendarSeen::Origin::folder, State::read, ""}}));
  EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo", "Lunch"}));

  reader.setFolder(dir.path / "shared");
  EXPECT_EQ(reader.folder(), dir.path / "shared");
  read = reader.read(from, from + 172'800, CalendarAccess::granted);
  ASSERT_TRUE(read.complete);
  EXPECT_EQ(read.calendars, (std::vector<CalendarSeen>{{"team", CalendarSeen::Origin::folder, State::read, ""}}));
  EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Lunch"}));

  // A folder that is not there holds no calendar: the read is complete and lists none.
  reader.setFolder(dir.path / "nowhere");
  read = reader.read(from, from + 172'800, CalendarAccess::granted);
  EXPECT_TRUE(read.complete);
  EXPECT_TRUE(read.calendars.empty());
  EXPECT_TRUE(read.events.empty());
}

// Without its reader program nothing can be read: each read is not complete, and from the read
// that fails `failedAfter` times in a row the folder is said to have failed, and why.
TEST(EventKitCalendar, WithoutTheReaderProgramTheFolderCouldNotBeRead) {
  const Date from = utc("2026-05-05T00:00:00Z");
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "work/trip.ics", ics(kTrip));
  EventKitCalendar reader(dir.path, access, kBerlin, dir.path / "no-such-reader", 0, kStill);
  EventKitCalendar::Read read;
  for (int call = 1; call <= EventKitCalendar::failedAfter; ++call) {
    read = reader.read(from, from + 172'800, CalendarAccess::granted);
    SCOPED_TRACE(call);
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(read.calendars.empty(), call < EventKitCalendar::failedAfter);
  }
  ASSERT_EQ(read.calendars.size(), 1u);
  EXPECT_EQ(read.calendars[0].title, dir.path.string());
  EXPECT_EQ(read.calendars[0].state, CalendarSeen::State::failed);
  EXPECT_NE(read.calendars[0].failure.find("the calendar reader program couldn't start"), std::string::npos)
      << read.calendars[0].failure;
}

/// The processes a thread started, with the state /proc gives each (R, S, T, Z, …).
std::map<pid_t, char> childStates(pid_t thread) {
  std::map<pid_t, char> states;
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/children");
  for (pid_t pid; in >> pid;) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    states[pid] = close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
  }
  return states;
}

// One calendar that does not answer hides only itself: a calendar whose listing never returns,
// one whose file never answers a look, two files whose reads never return; the trip in the
// calendar beside them is read, every call ends within its bound (the later ones at once), none
// says it is complete, each thing that does not answer is said once, and the readers they hold
// are few and end with the calendar.
TEST(EventKitCalendar, OneStalledCalendarHidesOnlyItself) {
  const Faults faults;
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "a-stuck/x.ics", ics(kLunch));
  writeStill(dir, "b-stat/x.ics", ics(kLunch));
  writeStill(dir, "c-read/one.ics", ics(kLunch));
  writeStill(dir, "c-read/two.ics", ics(kLunch));
  writeStill(dir, "z-work/trip.ics", ics(kTrip));
  faults.set("list:/a-stuck$:hang\nstat:b-stat/x.ics:hang\nread:c-read/:hang\n");
  const Date from = utc("2026-05-05T00:00:00Z");
  Log::clearRecent();
  {
    EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0);
    bool found = false;
    for (int call = 0; call < 6; ++call) {
      const auto started = std::chrono::steady_clock::now();
      const auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      EXPECT_LT(took, EventKitCalendar::maxSecondsPerCall + 0.5) << call;
      EXPECT_FALSE(read.complete);
      found = found || titlesOf(read.events).count("Flight to Oslo") > 0;
      if (call >= 2) {
        EXPECT_TRUE(found) << call;
      }
    }
    for (const char* stalled : {"a-stuck", "b-stat", "one.ics", "two.ics"})
      EXPECT_NE(faults.hung().find(stalled), std::string::npos) << stalled << faults.hung();
    EXPECT_EQ(logLines("does not answer"), 4u);
    EXPECT_LE(logLines("the read took its"), 1u);
    EXPECT_LE(childStates(::gettid()).size(), EventKitCalendar::maxReaders);
  }
  EXPECT_TRUE(childStates(::gettid()).empty());
}

// A mount that stalls holds no more readers than a mount may, however many of its files never
// answer and however many calls come: on a real mount a reader let go stays stuck in the kernel,
// so each reader it takes stays taken. Twenty files on one device whose reads never return hold
// two readers (each that reached its file said so); the trip on another device is read, and no
// reader outlives the calendar.
TEST(EventKitCalendar, AStalledMountHoldsAtMostItsReaders) {
  const Faults faults;
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  for (int i = 0; i < 20; ++i) writeStill(dir, fmt::format("a-hung/{:02}.ics", i), ics(kLunch));
  writeStill(dir, "z-work/trip.ics", ics(kTrip));
  faults.set("read:a-hung/:hang\nstat:a-hung/:dev7\n");
  const Date from = utc("2026-05-05T00:00:00Z");
  {
    // A reader takes a quarter of a second to count as waiting: time enough to reach its file.
    EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, fastStopwatch(2));
    bool found = false;
    for (int call = 0; call < 3; ++call) {
      const auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
      EXPECT_FALSE(read.complete);
      found = found || titlesOf(read.events).count("Flight to Oslo") > 0;
    }
    EXPECT_TRUE(found);
    const std::string hung = faults.hung();
    EXPECT_GE(std::count(hung.begin(), hung.end(), '\n'), 1) << hung;
    EXPECT_LE(std::count(hung.begin(), hung.end(), '\n'), static_cast<long>(EventKitCalendar::maxReadersPerMount)) << hung;
    EXPECT_LE(childStates(::gettid()).size(), EventKitCalendar::maxReaders);
  }
  EXPECT_TRUE(childStates(::gettid()).empty());
}

// A listing that takes longer than one call is used when it comes, not thrown away by the next
// call: with a call's four seconds in two and a listing of three seconds, the first call ends
// without it and the second takes it up.
TEST(EventKitCalendar, AFinishedListingIsUsed) {
  const Faults faults;
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "cals/work/trip.ics", ics(kTrip));
  faults.set("list:/cals$:wait3000\n");
  EventKitCalendar reader(dir.path / "cals", access, kBerlin, kReader, 0, fastStopwatch(2));
  const Date from = utc("2026-05-05T00:00:00Z");
  auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
  EXPECT_FALSE(read.complete);
  EXPECT_TRUE(read.events.empty());
  read = reader.read(from, from + 172'800, CalendarAccess::granted);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo"}));
}

// Readers killed while idle are seen dead, reaped and replaced: the next call reads the changed
// file. Readers stopped from outside (SIGSTOP) are not waited for: they are replaced in the same
// call, and none is left behind.
TEST(EventKitCalendar, ReadersThatDiedOrStoppedAreReplaced) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "work/trip.ics", ics(kTrip));
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0);
  const Date from = utc("2026-05-05T00:00:00Z");
  ASSERT_TRUE(reader.read(from, from + 172'800, CalendarAccess::granted).complete);
  int n = 0;
  for (const int signal : {SIGKILL, SIGSTOP}) {
    SCOPED_TRACE(signal);
    auto readers = childStates(::gettid());
    ASSERT_FALSE(readers.empty());
    Log::clearRecent();
    for (const auto& [pid, state] : readers) ::kill(pid, signal);
    const std::string title = "Train " + std::to_string(++n);
    writeStill(dir, "work/trip.ics", ics(vevent("UID:t\r\nSUMMARY:" + title + "\r\nDTSTART:20260506T060000Z\r\n")));
    const auto started = std::chrono::steady_clock::now();
    const auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{title}));
    EXPECT_EQ(reader.lastReads(), 1u);
    for (const auto& [pid, state] : childStates(::gettid())) {
      EXPECT_EQ(readers.count(pid), 0u) << pid;
      EXPECT_NE(state, 'Z');
      EXPECT_NE(state, 'T');
    }
    // Each is said once, with how it ended.
    for (const auto& [pid, state] : readers)
      EXPECT_EQ(logLines(fmt::format("reader {} {} by signal {} without being asked", pid,
                                     signal == SIGKILL ? "ended" : "stopped", signal)),
                1u);
    reader.read(from + 1800, from + 172'800, CalendarAccess::granted);
    EXPECT_EQ(logLines("without being asked"), readers.size());
  }
}

// A signal from outside is no evidence: a reader sent SIGABRT, SIGSEGV or SIGXCPU (as a limit of
// processor time sends) while it parses an ordinary calendar ends without blaming it, and one
// sent the real-time signal its own timer uses goes on; the file is read, complete, nothing
// given up.
TEST(EventKitCalendar, ASignalFromOutsideIsNoEvidence) {
  std::string meetings;
  for (int i = 0; meetings.size() < 4u * 1024 * 1024; ++i)
    meetings += vevent("UID:m" + std::to_string(i) + "\r\nSUMMARY:Meeting\r\nDTSTART:20250303T100000Z\r\n"
                       "ATTENDEE;CN=Someone:mailto:someone@example.org\r\nDESCRIPTION:" + std::string(300, 'x') + "\r\n");
  for (const int signal : {SIGABRT, SIGSEGV, SIGXCPU, SIGRTMIN + 3}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    TempDir cache;
    MemoryAccess access(CalendarAccess::granted);
    writeStill(dir, "work/calendar.ics", ics(meetings + kTrip + meetings));
    Log::clearRecent();
    EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill, cache.path / "givenUp.json");
    const Date from = utc("2026-05-05T00:00:00Z");
    EventKitCalendar::Read read;
    {
      const ReaderKiller killer(::gettid(), 0.02, 1, signal);
      read = reader.read(from, from + 172'800, CalendarAccess::granted);
      EXPECT_EQ(killer.killed(), 1);
    }
    EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo"}));
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(logLines("given up"), 0u);
    EXPECT_FALSE(fs::exists(cache.path / "givenUp.json"));
  }
}

// A reader's own fault on an event is evidence against it, a stack overflow in libical included
// (a component nested 300,000 deep): that event is given up, said once, and the rest of its file
// is read, complete; the next call pays nothing again.
TEST(EventKitCalendar, TheReadersOwnCrashOnAnEventGivesUpThatEvent) {
  TempDir dir;
  TempDir cache;
  MemoryAccess access(CalendarAccess::granted);
  std::string nested;
  nested.reserve(7u * 1024 * 1024);
  for (int i = 0; i < 300'000; ++i) nested += "BEGIN:X-DEEP\r\n";
  for (int i = 0; i < 300'000; ++i) nested += "END:X-DEEP\r\n";
  writeStill(dir, "work/deep.ics",
             ics(vevent("UID:deep\r\nSUMMARY:Deep\r\nDTSTART:20260505T100000Z\r\n" + nested) + kTrip));
  Log::clearRecent();
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill, cache.path / "givenUp.json");
  const Date from = utc("2026-05-05T00:00:00Z");
  auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
  EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo"}));
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(logLines("crashed the reader"), 1u);
  read = reader.read(from + 1800, from + 172'800, CalendarAccess::granted);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(reader.lastReads(), 0u);
  EXPECT_EQ(logLines("crashed the reader"), 1u);
}

// The record cannot cycle: a file with more events at their bound than the record holds for one
// file is given up whole, once, instead of each new give-up making room by forgetting an old one,
// which would then be read and paid for again; the trip in another file is read, and the read
// is complete.
TEST(EventKitCalendar, TheRecordCannotCycle) {
  TempDir dir;
  TempDir cache;
  MemoryAccess access(CalendarAccess::granted);
  std::string endless;
  for (std::size_t i = 0; i < CalendarGivenUp::maxEntriesPerFile + 4; ++i)
    endless += vevent("UID:e" + std::to_string(i) + "\r\nSUMMARY:Review\r\n" + kEndless);
  writeStill(dir, "shared/endless.ics", ics(endless));
  writeStill(dir, "work/trip.ics", ics(kTrip));
  Log::clearRecent();
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, {}, cache.path / "givenUp.json", {},
                          CalendarReadBounds{0.002, 5, 0.5});
  const Date from = utc("2026-05-05T00:00:00Z");
  EventKitCalendar::Read read{{}, false, {}};
  int calls = 0;
  while (!read.complete && ++calls <= 40) read = reader.read(from, from + 172'800, CalendarAccess::granted);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo"}));
  EXPECT_EQ(logLines("given up whole"), 1u);
  read = reader.read(from + 1800, from + 172'800, CalendarAccess::granted);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(reader.lastReads(), 0u);
}

// What one event may say is bounded per event, not per file, and its title travels once: ten
// events with titles and UIDs of 4 KB repeating every 20 minutes are read whole beside the trip.
TEST(EventKitCalendar, ManyOccurrencesOfLongTitlesAreRead) {
  TempDir dir;
  TempDir cache;
  MemoryAccess access(CalendarAccess::granted);
  std::string busy;
  for (int i = 0; i < 10; ++i)
    busy += vevent("UID:" + std::string(4000, static_cast<char>('a' + i)) + "\r\nSUMMARY:" + std::string(4000, 'x') +
                   "\r\nDTSTART:20260101T000000Z\r\nRRULE:FREQ=MINUTELY;INTERVAL=20\r\n");
  writeStill(dir, "work/busy.ics", ics(busy + kTrip));
  Log::clearRecent();
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill, cache.path / "givenUp.json");
  const Date from = utc("2026-05-05T00:00:00Z");
  const auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(titlesOf(read.events).count("Flight to Oslo"), 1u);
  EXPECT_EQ(read.events.size(), 10u * 144 + 1);
  EXPECT_EQ(logLines("given up"), 0u);
}

// A file rewritten with the same content (a sync client that writes it every second) is settled
// as soon as a read finds what the read before found, whatever its time stamps say.
TEST(EventKitCalendar, AFileWhoseContentIsUnchangedIsSettled) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, EventKitCalendar::settledAfter, kStill);
  const Date from = utc("2026-05-05T00:00:00Z");
  std::vector<bool> complete;
  for (int call = 0; call < 3; ++call) {
    const auto file = dir.write("work/trip.ics", ics(kTrip));
    fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::milliseconds(call));
    const auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
    EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo"}));
    complete.push_back(read.complete);
  }
  EXPECT_EQ(complete, (std::vector<bool>{false, true, true}));
}

// The give-up line states the bound the file had: its parse's bound grows with its size.
TEST(EventKitCalendar, TheGiveUpLineStatesTheRealBound) {
  TempDir dir;
  TempDir cache;
  MemoryAccess access(CalendarAccess::granted);
  std::string meetings;
  for (int i = 0; meetings.size() < 3u * 1024 * 1024; ++i)
    meetings += vevent("UID:m" + std::to_string(i) + "\r\nSUMMARY:Meeting\r\nDTSTART:20250303T100000Z\r\n");
  const auto file = writeStill(dir, "work/calendar.ics", ics(meetings));
  const CalendarReadBounds bounds{2, 0.0001, 0.0001};
  Log::clearRecent();
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill, cache.path / "givenUp.json", {}, bounds);
  const Date from = utc("2026-05-05T00:00:00Z");
  reader.read(from, from + 172'800, CalendarAccess::granted);
  const double bound =
      bounds.parseSeconds + bounds.parseSecondsPerMegabyte * static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
  EXPECT_EQ(logLines("a file's parse took more than its " + fmt::format("{:g}", bound) + " s"), 1u);
}

// A full record forgets no entry and gives up no more than the one event: with 4,096 entries of
// the other files in it, an event of the trip's file that takes its time is left out for the run
// alone, the trip beside it is read and the read is complete; the record keeps every entry it
// had, and a restart tries that event again.
TEST(EventKitCalendar, AFullRecordGivesUpTheOneEventAndForgetsNoOther) {
  KeptCalendar kept;
  nlohmann::json entries = nlohmann::json::array();
  for (std::size_t f = 0; f < CalendarGivenUp::maxEntries / CalendarGivenUp::maxEntriesPerFile; ++f) {
    const auto file = writeStill(kept.dir, fmt::format("others/{:02}.ics", f), ics(kLunch));
    for (std::size_t k = 0; k < CalendarGivenUp::maxEntriesPerFile; ++k)
      entries.push_back({{"file", file.string()},
                         {"key", CalendarReading::Key::of(fmt::format("{}-{}", f, k)).hex()},
                         {"at", kept.wall.now - 60}});
  }
  std::ofstream(kept.record) << nlohmann::json{{"givenUp", entries}}.dump();
  writeStill(kept.dir, "work/trip.ics", ics(vevent("UID:endless\r\nSUMMARY:Review\r\n" + kEndless) + kTrip));
  Log::clearRecent();
  const Date from = utc("2026-05-05T00:00:00Z");
  auto reader = kept.open();
  for (int call = 0; call < 2; ++call) {
    const auto read = reader->read(from + call * 1800.0, from + 172'800, CalendarAccess::granted);
    EXPECT_TRUE(read.complete) << call;
    EXPECT_EQ(titlesOf(read.events).count("Flight to Oslo"), 1u) << call;
  }
  EXPECT_EQ(reader->lastReads(), 0u);
  EXPECT_EQ(logLines("is given up for a week"), 1u);
  reader.reset();
  const auto record = nlohmann::json::parse(TempDir::read(kept.record)).at("givenUp");
  EXPECT_EQ(record, entries);

  reader = kept.open();
  const auto read = reader->read(from, from + 172'800, CalendarAccess::granted);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(titlesOf(read.events).count("Flight to Oslo"), 1u);
  EXPECT_EQ(logLines("is given up for a week"), 2u);
}

// A link to nothing, or one that loops, is as a deleted file: it keeps no read from being
// complete.
TEST(EventKitCalendar, ALinkToNothingIsAFileDeleted) {
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "work/trip.ics", ics(kTrip));
  fs::create_symlink(dir.path / "work" / "gone.ics", dir.path / "work" / "dangling.ics");
  fs::create_symlink("loop.ics", dir.path / "work" / "loop.ics");
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill);
  const Date from = utc("2026-05-05T00:00:00Z");
  const auto read = reader.read(from, from + 172'800, CalendarAccess::granted);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo"}));
}

// A file whose reads never reach an end (a stream on a mount) is read no further than its size
// and a margin, and counts as changed while it was read: said once, and not read again while it
// stays that version. The trip beside it is read; the read is not complete. Once it changes, it
// is read again.
TEST(EventKitCalendar, AFileWhoseReadsNeverEndIsReadOnceToItsSize) {
  const Faults faults;
  faults.set("read:stream.ics:stream\n");
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "work/stream.ics", ics(kLunch));
  writeStill(dir, "work/trip.ics", ics(kTrip));
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, kStill);
  Log::clearRecent();
  const Date from = utc("2026-05-05T00:00:00Z");
  std::vector<std::size_t> reads;
  for (int call = 0; call < 3; ++call) {
    const auto read = reader.read(from + call * 1800.0, from + 172'800, CalendarAccess::granted);
    EXPECT_FALSE(read.complete) << call;
    EXPECT_EQ(titlesOf(read.events), (std::multiset<std::string>{"Flight to Oslo"})) << call;
    reads.push_back(reader.lastReads());
  }
  EXPECT_EQ(reads, (std::vector<std::size_t>{2, 0, 0}));
  EXPECT_EQ(logLines("bytes while it was read"), 1u);
  writeStill(dir, "work/stream.ics", ics(kLunch + kLunch));
  reader.read(from, from + 172'800, CalendarAccess::granted);
  EXPECT_EQ(reader.lastReads(), 1u);
}

// "Does not answer" is said of a reader that waits, not of one at work: a reader parsing a large
// calendar through several calls is not said to be silent; a file that never answers is, once,
// and what an earlier read gave is said to be used only where there was one.
TEST(EventKitCalendar, OnlyAReaderThatWaitsIsSaidNotToAnswer) {
  const Faults faults;
  const Date from = utc("2026-05-05T00:00:00Z");
  {
    TempDir dir;
    MemoryAccess access(CalendarAccess::granted);
    std::string meetings;
    for (int i = 0; meetings.size() < 24u * 1024 * 1024; ++i)
      meetings += vevent("UID:m" + std::to_string(i) + "\r\nSUMMARY:Meeting\r\nDTSTART:20250303T100000Z\r\n"
                         "DESCRIPTION:" + std::string(300, 'x') + "\r\n");
    writeStill(dir, "work/large.ics", ics(meetings + kTrip));
    Log::clearRecent();
    EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, fastStopwatch(16));
    EventKitCalendar::Read read{{}, false};
    int calls = 0;
    // A read that has taken two calls is no longer waited for: the calls come as the poller's.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!read.complete && std::chrono::steady_clock::now() < until) {
      read = reader.read(from, from + 172'800, CalendarAccess::granted);
      ++calls;
      if (!read.complete) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GT(calls, 2);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(logLines("does not answer"), 0u);
  }
  TempDir dir;
  MemoryAccess access(CalendarAccess::granted);
  writeStill(dir, "work/known.ics", ics(kTrip));
  EventKitCalendar reader(dir.path, access, kBerlin, kReader, 0, fastStopwatch(8));
  ASSERT_TRUE(reader.read(from, from + 172'800, CalendarAccess::granted).complete);
  writeStill(dir, "work/new.ics", ics(kLunch + kLunch));
  writeStill(dir, "work/known.ics", ics(kTrip + kLunch));
  faults.set("read:/work/:hang\n");
  Log::clearRecent();
  for (int call = 0; call < 4; ++call) reader.read(from, from + 172'800, CalendarAccess::granted);
  // Paths are private in the log's record: the two lines differ in what they say.
  EXPECT_EQ(logLines("does not answer"), 2u);
  EXPECT_EQ(logLines("does not answer; what an earlier read gave is used until it does"), 1u);
  EXPECT_EQ(logLines("does not answer; it is read once it does"), 1u);
}

}  // namespace
