// The desktop's calendar store (a real evolution-data-server on a private bus) read through the
// calendar reader programs, beside the calendar folder.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/EventKitCalendar.hpp"
#include "platform/Log.hpp"
#include "platform/ProcStat.hpp"
#include "support/DesktopCalendarStore.hpp"
#include "TempDir.hpp"
#include "WorkStopwatch.hpp"

namespace desktop_store_read {

namespace fs = std::filesystem;

const Calendar kUserZone = Calendar::gregorian("Europe/Berlin");
const Date kWindowFrom = *Date::fromISO8601("2026-05-05T00:00:00Z");
const Date kWindowTo = kWindowFrom + 2 * 86'400.0;

class GrantedAccess final : public CalendarAccessSetting {
 public:
  CalendarAccess load() override { return CalendarAccess::granted; }
  void save(CalendarAccess) override {}
};

/// A zone only the store's calendar defines (five hours ahead of UTC), and a trip in it.
const std::string kTripsCalendar =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Field Office\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0500\r\n"
    "TZOFFSETTO:+0500\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
    "BEGIN:VEVENT\r\nUID:flight\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Flight to Oslo\r\n"
    "DTSTART;TZID=Field Office:20260506T080000\r\nDTEND;TZID=Field Office:20260506T100000\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

/// Reads until a read is complete (the store's services start on the first), at most `calls`.
EventKitCalendar::Read readThrough(const EventKitCalendar& reader, int calls = 20) {
  EventKitCalendar::Read read{{}, false, {}};
  for (int call = 0; call < calls && !read.complete; ++call) read = reader.read(kWindowFrom, kWindowTo, CalendarAccess::granted);
  return read;
}

std::vector<std::string> titles(const EventKitCalendar::Read& read) {
  std::vector<std::string> names;
  for (const auto& e : read.events) names.push_back(e.title + " @" + e.start.iso8601() + " in " + e.calendarTitle);
  return names;
}

const CalendarSeen* seen(const EventKitCalendar::Read& read, const std::string& title) {
  const auto it = std::find_if(read.calendars.begin(), read.calendars.end(), [&](const auto& c) { return c.title == title; });
  return it == read.calendars.end() ? nullptr : &*it;
}

/// Reads until the calendar `title` is listed as not read and the others gave their `events`
/// events, at most 20 calls: the others are read, and the failing one has had its calls.
EventKitCalendar::Read readUntilFailed(const EventKitCalendar& reader, const std::string& title, std::size_t events) {
  EventKitCalendar::Read read{{}, false, {}};
  for (int call = 0; call < 20; ++call) {
    read = reader.read(kWindowFrom, kWindowTo, CalendarAccess::granted);
    const auto* failing = seen(read, title);
    if (failing && failing->state == CalendarSeen::State::failed && read.events.size() == events) break;
  }
  return read;
}

// Every enabled calendar of the store is read, titled by its display name, its times placed in the
// zones the store holds; a calendar still at the revision read before is not read again, one
// changed through the store is.
TEST(CalendarStore, ItsCalendarsAreReadAndReadAgainOnlyWhenChanged) {
  TempDir dir;
  DesktopCalendarStore store(dir.path / "desktop");
  store.calendar("trips", "Trips", kTripsCalendar);
  ASSERT_TRUE(store.start());
  GrantedAccess access;
  const EventKitCalendar reader(dir.path / "calendars", access, kUserZone, ZERITH_CALENDAR_READER, 0);

  auto read = readThrough(reader);
  ASSERT_TRUE(read.complete);
  EXPECT_EQ(titles(read), std::vector<std::string>{"Flight to Oslo @2026-05-06T03:00:00Z in Trips"});
  ASSERT_TRUE(seen(read, "Trips"));
  EXPECT_EQ(*seen(read, "Trips"), (CalendarSeen{"Trips", CalendarSeen::Origin::store, CalendarSeen::State::read, {}}));
  // The store's own calendars are there too, the birthday calendar among them.
  EXPECT_TRUE(seen(read, "Personal"));
  EXPECT_TRUE(seen(read, "Birthdays & Anniversaries"));
  EXPECT_FALSE(read.events.front().isBirthday);

  // Unchanged: nothing is read again, and the events stand. (The store writes the calendars it
  // makes itself once more a moment after their first opening: a read or two may still find them
  // changed.)
  int settled = 0;
  while (++settled <= 10 && (reader.read(kWindowFrom, kWindowTo, CalendarAccess::granted), reader.lastReads() > 0)) {
  }
  EXPECT_LE(settled, 10);
  read = reader.read(kWindowFrom, kWindowTo, CalendarAccess::granted);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(reader.lastReads(), 0u);
  EXPECT_EQ(read.events.size(), 1u);

  // An event added through the store: that calendar alone is read again.
  std::string why;
  ASSERT_TRUE(store.addEvent("trips",
                             "BEGIN:VEVENT\r\nUID:train\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Train to Bergen\r\n"
                             "DTSTART:20260505T180000Z\r\nEND:VEVENT\r\n",
                             why))
      << why;
  // The store says its new revision a moment after the change.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::size_t reads = 0;
  do {
    read = reader.read(kWindowFrom, kWindowTo, CalendarAccess::granted);
    reads += reader.lastReads();
  } while (read.events.size() < 2 && std::chrono::steady_clock::now() < until);
  EXPECT_EQ(titles(read), (std::vector<std::string>{"Train to Bergen @2026-05-05T18:00:00Z in Trips",
                                                    "Flight to Oslo @2026-05-06T03:00:00Z in Trips"}));
  EXPECT_EQ(reads, 1u);
}

// Without the store the folder is read alone, and that is no failure: a session without a bus,
// and a bus where no store runs.
TEST(CalendarStore, WithoutTheStoreTheFolderIsReadAlone) {
  for (const bool bus : {false, true}) {
    SCOPED_TRACE(bus ? "a bus without the store" : "no session bus");
    TempDir dir;
    dir.write("calendars/home/trip.ics",
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:f\r\nDTSTAMP:20260101T000000Z\r\n"
              "SUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    fs::last_write_time(dir.path / "calendars/home/trip.ics", fs::file_time_type::clock::now() - std::chrono::hours(1));
    // A bus whose configuration names no services at all.
    dir.write("bus.conf",
              "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth><policy context=\"default\">"
              "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
              "</busconfig>");
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string before = saved ? saved : "";
    std::string address = "unix:path=" + (dir.path / "no-bus").string();
    pid_t daemon = 0;
    if (bus) {
      FILE* out = ::popen(("dbus-daemon --config-file=" + (dir.path / "bus.conf").string() +
                           " --fork --print-address=1 --print-pid=1 2>/dev/null")
                              .c_str(),
                          "r");
      ASSERT_TRUE(out);
      char line[512] = {};
      if (std::fgets(line, sizeof line, out)) address = std::string(line, std::strcspn(line, "\n"));
      if (std::fgets(line, sizeof line, out)) daemon = static_cast<pid_t>(std::atol(line));
      ::pclose(out);
      ASSERT_GT(daemon, 0);
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    Log::clearRecent();
    {
      GrantedAccess access;
      const EventKitCalendar reader(dir.path / "calendars", access, kUserZone, ZERITH_CALENDAR_READER, 0);
      const auto read = readThrough(reader, 3);
      EXPECT_TRUE(read.complete);
      EXPECT_EQ(titles(read), std::vector<std::string>{"Flight to Oslo @2026-05-06T06:00:00Z in home"});
      for (const auto& c : read.calendars) EXPECT_NE(c.origin, CalendarSeen::Origin::store) << c.title;
    }
    for (const auto& line : Log::recent()) EXPECT_EQ(line.message.find("store"), std::string::npos) << line.message;
    if (daemon > 0) ::kill(daemon, SIGTERM);
    if (saved) ::setenv("DBUS_SESSION_BUS_ADDRESS", before.c_str(), 1);
    else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}

// A calendar of the store whose backend never answers holds one reader: the others are read,
// the read is not complete, that calendar is listed as not answering, and the log says so once.
TEST(CalendarStore, ACalendarThatHangsHoldsOnlyItsReader) {
  TempDir dir;
  DesktopCalendarStore store(dir.path / "desktop");
  store.calendar("trips", "Trips", kTripsCalendar);
  store.stalledCalendar("shared", "Shared");
  ASSERT_TRUE(store.start());
  GrantedAccess access;
  Log::clearRecent();
  {
    const EventKitCalendar reader(dir.path / "calendars", access, kUserZone, ZERITH_CALENDAR_READER, 0);
    auto read = readUntilFailed(reader, "Shared", 1);
    EXPECT_FALSE(read.complete);
    EXPECT_TRUE(store.stalled());
    EXPECT_EQ(titles(read), std::vector<std::string>{"Flight to Oslo @2026-05-06T03:00:00Z in Trips"});
    ASSERT_TRUE(seen(read, "Shared"));
    EXPECT_EQ(*seen(read, "Shared"),
              (CalendarSeen{"Shared", CalendarSeen::Origin::store, CalendarSeen::State::failed, "doesn't answer"}));
    EXPECT_EQ(seen(read, "Trips")->state, CalendarSeen::State::read);
    read = reader.read(kWindowFrom, kWindowTo, CalendarAccess::granted);
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(read.events.size(), 1u);
  }
  std::size_t said = 0;
  for (const auto& line : Log::recent())
    said += line.message.find("the desktop's calendar \"") != std::string::npos &&
            line.message.find("does not answer") != std::string::npos;
  EXPECT_EQ(said, 1u);
}

/// Reads the store through once, so that its services run, then stops its `service` (SIGSTOP) and
/// clears the log: the process stopped, or 0 where the read was not complete or the service is
/// not found.
pid_t stopServiceOnceRead(DesktopCalendarStore& store, const std::filesystem::path& calendars,
                          CalendarAccessSetting& access, const char* service) {
  {
    const EventKitCalendar first(calendars, access, kUserZone, ZERITH_CALENDAR_READER, 0);
    if (!readThrough(first).complete) return 0;
  }
  const pid_t pid = store.service(service);
  if (pid <= 0) return 0;
  ::kill(pid, SIGSTOP);
  Log::clearRecent();
  return pid;
}

// A store whose registry of calendars does not answer (its service stopped) is like a stalled
// mount: the folder is read, the read is not complete, and the log says so once, also past the
// bus's time-out, which ends a listing asked again with a failure of its own. Silent at several
// reads in a row, the store is listed as a calendar that couldn't be read.
TEST(CalendarStore, AStoreThatDoesNotAnswerLeavesTheReadIncomplete) {
  TempDir dir;
  dir.write("calendars/home/trip.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:f\r\nDTSTAMP:20260101T000000Z\r\n"
            "SUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  fs::last_write_time(dir.path / "calendars/home/trip.ics", fs::file_time_type::clock::now() - std::chrono::hours(1));
  DesktopCalendarStore store(dir.path / "desktop");
  store.calendar("trips", "Trips", kTripsCalendar);
  ASSERT_TRUE(store.start());
  GrantedAccess access;
  const pid_t registry = stopServiceOnceRead(store, dir.path / "calendars", access, "evolution-source-registry");
  ASSERT_GT(registry, 0);
  {
    const EventKitCalendar reader(dir.path / "calendars", access, kUserZone, ZERITH_CALENDAR_READER, 0);
    EventKitCalendar::Read read;
    for (int call = 0; call < EventKitCalendar::failedAfter; ++call) {
      read = reader.read(kWindowFrom, kWindowTo, CalendarAccess::granted);
      EXPECT_FALSE(read.complete);
      EXPECT_EQ(titles(read), std::vector<std::string>{"Flight to Oslo @2026-05-06T06:00:00Z in home"});
    }
    EXPECT_EQ(read.calendars,
              (std::vector<CalendarSeen>{{"home", CalendarSeen::Origin::folder, CalendarSeen::State::read, ""},
                                         {"", CalendarSeen::Origin::store, CalendarSeen::State::failed,
                                          "doesn't answer"}}));
    // Past the bus's time-out of 25 seconds, as the peeks go on.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (std::chrono::steady_clock::now() < until) {
      read = reader.read(kWindowFrom, kWindowTo, CalendarAccess::granted);
      EXPECT_FALSE(read.complete);
    }
  }
  ::kill(registry, SIGCONT);
  std::vector<std::string> said;
  for (const auto& line : Log::recent())
    if (line.message.find("calendar store") != std::string::npos) said.push_back(line.message);
  ASSERT_EQ(said.size(), 1u) << said[1];
  EXPECT_NE(said[0].find("the desktop's calendar store does not answer"), std::string::npos) << said[0];
}

/// The lines of the log that say a calendar of the store did not answer or was not read.
std::vector<std::string> storeComplaints() {
  std::vector<std::string> said;
  for (const auto& line : Log::recent())
    if (line.message.find("does not answer") != std::string::npos || line.message.find(" not read") != std::string::npos)
      said.push_back(line.message);
  return said;
}

// A calendar service that is stuck (stopped) with more calendars than there are readers: every
// calendar of the store is shown as couldn't be read after three reads without its answer, those
// no reader reached included; the log says so once for the whole stuck period, whether a request
// waits or ends in the bus's time-out, also once the service answers again.
TEST(CalendarStore, AStuckCalendarServiceIsSaidOnceAndShownAsNotReadAfterThreeReads) {
  TempDir dir;
  DesktopCalendarStore store(dir.path / "desktop");
  for (int i = 0; i < 10; ++i) store.calendar("trips" + std::to_string(i), "Trips " + std::to_string(i), kTripsCalendar);
  ASSERT_TRUE(store.start());
  GrantedAccess access;
  const pid_t factory = stopServiceOnceRead(store, dir.path / "calendars", access, "evolution-calendar-factory");
  ASSERT_GT(factory, 0);
  {
    const EventKitCalendar reader(dir.path / "calendars", access, kUserZone, ZERITH_CALENDAR_READER, 0);
    EventKitCalendar::Read read;
    for (int call = 0; call < EventKitCalendar::failedAfter; ++call) {
      read = reader.read(kWindowFrom, kWindowTo, CalendarAccess::granted);
      EXPECT_FALSE(read.complete);
    }
    std::size_t calendars = 0;
    for (const auto& c : read.calendars) {
      if (c.origin != CalendarSeen::Origin::store) continue;
      ++calendars;
      EXPECT_EQ(c.state, CalendarSeen::State::failed) << c.title;
      EXPECT_EQ(c.failure, "doesn't answer") << c.title;
    }
    EXPECT_GT(calendars, EventKitCalendar::maxReaders);
    // Past the bus's time-out of 25 seconds, as the peeks go on.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) reader.read(kWindowFrom, kWindowTo, CalendarAccess::granted);
    ::kill(factory, SIGCONT);
    read = readThrough(reader);
    EXPECT_TRUE(read.complete);
    EXPECT_EQ(read.events.size(), 10u);
  }
  const auto said = storeComplaints();
  ASSERT_EQ(said.size(), 1u) << said[1];
  EXPECT_NE(said[0].find("the desktop's calendar store does not answer"), std::string::npos) << said[0];
}

// A calendar service that ended (restarted, or updated) is connected to anew within the same read:
// no calendar already opened fails for it, and what changed meanwhile is read.
TEST(CalendarStore, ARestartedCalendarServiceIsReconnectedWithinTheRead) {
  TempDir dir;
  DesktopCalendarStore store(dir.path / "desktop");
  store.calendar("trips", "Trips", kTripsCalendar);
  ASSERT_TRUE(store.start());
  GrantedAccess access;
  const EventKitCalendar reader(dir.path / "calendars", access, kUserZone, ZERITH_CALENDAR_READER, 0);
  ASSERT_TRUE(readThrough(reader).complete);
  const pid_t factory = store.service("evolution-calendar-factory");
  ASSERT_GT(factory, 0);
  ::kill(factory, SIGKILL);
  for (int look = 0; look < 250 && DesktopCalendarStore::processTicks(factory) > 0; ++look)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Log::clearRecent();
  const auto read = reader.read(kWindowFrom, kWindowTo, CalendarAccess::granted);
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(titles(read), std::vector<std::string>{"Flight to Oslo @2026-05-06T03:00:00Z in Trips"});
  EXPECT_EQ(storeComplaints(), std::vector<std::string>{});
}

// What a calendar of the store could not be read for is said in plain words on the list, and the
// store's own words (which name its backends, paths and servers) go to the log marked private;
// two calendars of one title are told apart by the accounts they belong to.
TEST(CalendarStore, ItsWordsOnTheListAndInTheLog) {
  TempDir dir;
  DesktopCalendarStore store(dir.path / "desktop");
  store.account("work-account", "Work account");
  store.calendar("trips", "Trips", kTripsCalendar);
  store.calendar("work-trips", "Trips", kTripsCalendar, "work-account");
  store.brokenCalendar("exchange", "Team rota");
  ASSERT_TRUE(store.start());
  GrantedAccess access;
  Log::clearRecent();
  {
    const EventKitCalendar reader(dir.path / "calendars", access, kUserZone, ZERITH_CALENDAR_READER, 0);
    const auto read = readUntilFailed(reader, "Team rota", 2);
    ASSERT_TRUE(seen(read, "Team rota"));
    EXPECT_EQ(*seen(read, "Team rota"), (CalendarSeen{"Team rota", CalendarSeen::Origin::store,
                                                      CalendarSeen::State::failed, "the calendar service couldn't read it"}));
    std::vector<std::string> trips;
    for (const auto& c : read.calendars)
      if (c.title == "Trips") trips.push_back(c.account);
    std::sort(trips.begin(), trips.end());
    EXPECT_EQ(trips, (std::vector<std::string>{"On This Computer", "Work account"}));
    // The account names no event's calendar: a trip's calendar is titled as the store titles it.
    for (const auto& e : read.events) EXPECT_EQ(e.calendarTitle, "Trips");
  }
  std::vector<std::string> said;
  for (const auto& line : Log::recent())
    if (line.message.find("not read") != std::string::npos) said.push_back(Log::recorded(line.message));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].find("exch"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("(<private>)"), std::string::npos) << said[0];
}

/// Whether every calendar reader of this process has said all it had to and waits for its next
/// job: its main thread reads its standard input, a stream socket (a reader that waits on the
/// store, works, or writes into a full stream does not).
bool readersWaitForAJob() {
  std::error_code ignored;
  for (const auto& process : fs::directory_iterator("/proc", ignored)) {
    std::ifstream in(process.path() / "stat");
    std::string line;
    std::getline(in, line);
    ProcStat::Fields fields;
    if (!ProcStat::parse(line, fields) || fields.parent != ::getpid() || !fields.comm.starts_with("ZerithCalendar"))
      continue;
    std::ifstream at(process.path() / "wchan");
    std::string wchan;
    at >> wchan;
    if (wchan != "unix_stream_read_generic" && wchan != "pipe_read" && wchan != "anon_pipe_read") return false;
  }
  return true;
}

// A store calendar with 50,000 events of the window: the reader's answer is taken as the reader
// says it, also between calls and whatever the age of its job, so once the readers have said all
// they had to, the next call has it all: a call lists the store, the next hands out its calendars,
// the one after takes their answers, however long the store and the readers took in between.
// (The calls here are short: the stopwatch runs ten seconds for each second of the readers' work,
// so the job soon counts as old.)
TEST(CalendarStore, ALargeAnswerIsTakenAsTheReaderSaysIt) {
  TempDir dir;
  std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
  constexpr int kEvents = 50'000;
  auto basic = [](std::string iso) {
    std::erase(iso, '-');
    std::erase(iso, ':');
    return iso;
  };
  for (int i = 0; i < kEvents; ++i)
    ics += "BEGIN:VEVENT\r\nUID:e" + std::to_string(i) + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Meeting " +
           std::to_string(i) + "\r\nDTSTART:" + basic((kWindowFrom + 3.0 * i).iso8601()) +
           "\r\nEND:VEVENT\r\n";
  ics += "END:VCALENDAR\r\n";
  DesktopCalendarStore store(dir.path / "desktop");
  store.calendar("big", "Big", ics);
  ASSERT_TRUE(store.start());
  GrantedAccess access;
  const EventKitCalendar reader(dir.path / "calendars", access, kUserZone, ZERITH_CALENDAR_READER, 0,
                                workStopwatch(10));
  // Until the readers have said all they had to, however long the store and they take.
  auto saidAll = [] {
    for (int look = 0; look < 2400 && !readersWaitForAJob(); ++look)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
  };
  EventKitCalendar::Read read{{}, false, {}};
  int calls = 0;
  while (!read.complete && calls < 12) {
    read = reader.read(kWindowFrom, kWindowTo, CalendarAccess::granted);
    ++calls;
    if (!read.complete) saidAll();
  }
  EXPECT_TRUE(read.complete);
  EXPECT_EQ(read.events.size(), static_cast<std::size_t>(kEvents));
  // The store listed, its calendars handed out, their answers taken: however many events.
  EXPECT_LE(calls, 3);
}

}  // namespace desktop_store_read
