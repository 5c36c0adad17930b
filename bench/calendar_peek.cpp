#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/TempDir.hpp"
#include "platform/EventKitCalendar.hpp"
#include "support/DesktopCalendarStore.hpp"

// The calendar as the application reads it, through the reader programs: the time of a peek (the
// events of the next 48 hours), the readers' peak memory and what they hold while idle, over
//  - 5,000 events in four calendars of ten files, read cold and again unchanged;
//  - the same events in four calendars of the desktop's store (a real evolution-data-server on a
//    private bus, its calendars kept by its local backend), read cold and again unchanged, and
//    read cold beside an event repeating every second since 2000;
//  - ordinary exports of 20, 35 and 100 MB, idle and under two busy loops a core;
//  - 20,000 files of one event each.
// Memory is read from /proc: the largest peak of one reader (VmHWM) and the readers' resident
// memory together once the call has ended (VmRSS).

namespace {

class GrantedAccess final : public CalendarAccessSetting {
 public:
  CalendarAccess load() override { return CalendarAccess::granted; }
  void save(CalendarAccess) override {}
};

std::string stamp(Date date) {
  const auto c = Calendar::gregorian("UTC").components(date);
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", c.year, c.month, c.day, c.hour, c.minute, c.second);
}

std::string day(Date date) {
  const auto c = Calendar::gregorian("UTC").components(date);
  return fmt::format("{:04}{:02}{:02}", c.year, c.month, c.day);
}

std::string benchEvent(const std::string& uid, const std::string& lines) {
  return "BEGIN:VEVENT\r\nDTSTAMP:20260101T000000Z\r\nUID:" + uid + "\r\n" + lines + "END:VEVENT\r\n";
}

std::string benchFile(const std::string& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n" + body + "END:VCALENDAR\r\n";
}

/// The memory of this process's reader programs, in MB.
struct ReaderMemory {
  double peak = 0;      // the largest peak of one reader
  double resident = 0;  // all of them together, now
};

ReaderMemory readerMemory() {
  ReaderMemory memory;
  const std::string self = std::to_string(::getpid());
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream status(entry.path() / "status");
    std::string line, name, parent;
    double hwm = 0, rss = 0;
    while (std::getline(status, line)) {
      if (line.rfind("Name:", 0) == 0) name = line.substr(line.find_first_not_of(" \t", 5));
      if (line.rfind("PPid:", 0) == 0) parent = line.substr(line.find_first_not_of(" \t", 5));
      if (line.rfind("VmHWM:", 0) == 0) hwm = std::stod(line.substr(6)) / 1024;
      if (line.rfind("VmRSS:", 0) == 0) rss = std::stod(line.substr(6)) / 1024;
    }
    if (parent != self || name.rfind("ZerithCalendar", 0) != 0) continue;
    memory.peak = std::max(memory.peak, hwm);
    memory.resident += rss;
  }
  return memory;
}

void report(benchmark::State& state, const ReaderMemory& peak, const ReaderMemory& idle) {
  state.counters["reader peak MB"] = peak.peak;
  state.counters["readers idle MB"] = idle.resident;
}

/// 5,000 events in four calendars of ten parts each (a part is a file of the folder).
std::vector<std::pair<std::string, std::vector<std::string>>> benchCalendars(Date now) {
  const char* calendars[] = {"work", "home", "travel", "team"};
  const char* titles[] = {"Standup", "Flight to Oslo", "Dentist", "Review", "Train to Basel", "Lunch", "1:1"};
  const char* rules[] = {"RRULE:FREQ=DAILY;INTERVAL=1\r\n", "RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR\r\n",
                         "RRULE:FREQ=MONTHLY;COUNT=24\r\n", "RRULE:FREQ=WEEKLY;INTERVAL=2;UNTIL=20300101T000000Z\r\n"};
  std::vector<std::pair<std::string, std::vector<std::string>>> all;
  int n = 0;
  for (const char* name : calendars) {
    all.emplace_back(name, std::vector<std::string>());
    for (int file = 0; file < 10; ++file) {
      std::string body;
      for (int i = 0; i < 125; ++i, ++n) {
        // Spread over a year back and a year ahead, on the quarter hour.
        const Date start = now + ((n * 7919) % 70080 - 35040) * 900.0;
        std::string lines = fmt::format("SUMMARY:{} {}\r\n", titles[n % 7], n);
        if (n % 11 == 0) lines += "DTSTART;VALUE=DATE:" + day(start) + "\r\n";
        else lines += "DTSTART:" + stamp(start) + "\r\nDTEND:" + stamp(start + 3600.0) + "\r\n";
        if (n % 5 == 0) lines += rules[(n / 5) % 4];  // repeating events start in the past
        body += benchEvent(fmt::format("event-{}", n), lines);
      }
      all.back().second.push_back(std::move(body));
    }
  }
  return all;
}

void writeFolder(const TempDir& dir, Date now) {
  for (const auto& [name, parts] : benchCalendars(now))
    for (std::size_t file = 0; file < parts.size(); ++file)
      dir.write(fmt::format("{}/events-{}.ics", name, file), benchFile(parts[file]));
}

/// The same events as the folder's, in four calendars of the desktop's store; with `endless`, the
/// first also holds an event repeating every second since 2000, without end.
void writeStore(DesktopCalendarStore& store, Date now, bool endless = false) {
  for (const auto& [name, parts] : benchCalendars(now)) {
    std::string body;
    for (const auto& part : parts) body += part;
    if (endless && name == benchCalendars(now).front().first)
      body += benchEvent("every-second", "SUMMARY:Ping\r\nDTSTART:20000101T000000Z\r\nRRULE:FREQ=SECONDLY\r\n");
    store.calendar(name, name, benchFile(body));
  }
}

/// The files are taken as written once they have been still for a while, as calendar files are.
void letSettle() { std::this_thread::sleep_for(std::chrono::duration<double>(EventKitCalendar::settledAfter + 0.5)); }

/// Calls until one is complete (at most `most`); the calls it took (0: none was) and their seconds.
int callsToComplete(const EventKitCalendar& calendar, Date from, Date to, int most, double& seconds,
                    std::size_t& events) {
  const auto started = std::chrono::steady_clock::now();
  for (int call = 1; call <= most; ++call) {
    const auto read = calendar.read(from, to, CalendarAccess::granted);
    events = read.events.size();
    if (read.complete) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      return call;
    }
  }
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return 0;
}

}  // namespace

namespace {

const Date kBenchNow(1'800'000'000);

/// Runs of a new application each, reading `folder` (and the store, where one runs): the time is
/// that of the calls until one is complete.
void coldPeeks(benchmark::State& state, const std::filesystem::path& folder) {
  GrantedAccess access;
  ReaderMemory peak, idle;
  int calls = 0;
  double seconds = 0;
  std::size_t events = 0;
  for (auto _ : state) {
    EventKitCalendar calendar(folder, access, Calendar::gregorian("Europe/Berlin"), ZERITH_CALENDAR_READER);
    calls = callsToComplete(calendar, kBenchNow, kBenchNow + CalendarTrigger::peekLookAhead, 10, seconds, events);
    state.PauseTiming();
    peak = readerMemory();
    idle = peak;
    state.ResumeTiming();
  }
  state.counters["calls to complete"] = calls;
  state.counters["events in 48 h"] = static_cast<double>(events);
  report(state, peak, idle);
}

/// The peeks that follow a complete read, each 1800 s after the last, nothing changed.
void unchangedPeeks(benchmark::State& state, const std::filesystem::path& folder) {
  GrantedAccess access;
  EventKitCalendar calendar(folder, access, Calendar::gregorian("Europe/Berlin"), ZERITH_CALENDAR_READER);
  for (int warm = 0; warm < 10; ++warm)
    if (calendar.read(kBenchNow, kBenchNow + CalendarTrigger::peekLookAhead, CalendarAccess::granted).complete) break;
  const ReaderMemory peak = readerMemory();
  int peek = 0;
  std::size_t found = 0, readAgain = 0;
  bool complete = true;
  for (auto _ : state) {
    const Date from = kBenchNow + (++peek % 96) * 1800.0;
    const auto read = calendar.read(from, from + CalendarTrigger::peekLookAhead, CalendarAccess::granted);
    found = read.events.size();
    readAgain += calendar.lastReads();
    complete = complete && read.complete;
    benchmark::DoNotOptimize(found);
  }
  state.counters["events in 48 h"] = static_cast<double>(found);
  state.counters["all complete"] = complete;
  state.counters["read again"] = static_cast<double>(readAgain);
  report(state, peak, readerMemory());
}

/// `peeks` over the 5,000 events in the desktop's store on a private bus, with no folder (and
/// with `endless`, a rule repeating every second beside them); says the processor time the
/// store's services took in the two seconds after the last peek.
void inTheStore(benchmark::State& state, void (*peeks)(benchmark::State&, const std::filesystem::path&),
                bool endless = false) {
  TempDir dir;
  DesktopCalendarStore store(dir.path / "desktop");
  writeStore(store, kBenchNow, endless);
  if (!store.start()) {
    state.SkipWithError("no private bus with the calendar store");
    return;
  }
  peeks(state, dir.path / "calendars");
  const long long before = store.ticks();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  state.counters["store CPU s in 2 s after"] =
      static_cast<double>(store.ticks() - before) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

}  // namespace

// The first peek, or one after every file changed: each file is read. Each run is a new
// application.
static void BM_CalendarPeek5000EventsCold(benchmark::State& state) {
  TempDir dir;
  writeFolder(dir, kBenchNow);
  letSettle();
  coldPeeks(state, dir.path);
}
BENCHMARK(BM_CalendarPeek5000EventsCold)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peeks that follow, the files unchanged.
static void BM_CalendarPeek5000EventsUnchanged(benchmark::State& state) {
  TempDir dir;
  writeFolder(dir, kBenchNow);
  letSettle();
  unchangedPeeks(state, dir.path);
}
BENCHMARK(BM_CalendarPeek5000EventsUnchanged)->Unit(benchmark::kMillisecond);

// The same 5,000 events in the desktop's store, with no folder: the first peek of each run (a new
// application, whose readers connect to the store anew; the store's services start on the first
// run, and run on for the next ones, as on a desktop).
static void BM_CalendarPeek5000StoreEventsCold(benchmark::State& state) { inTheStore(state, coldPeeks); }
BENCHMARK(BM_CalendarPeek5000StoreEventsCold)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peeks that follow, the store's calendars unchanged: each is asked for its revision, and
// none is read again.
static void BM_CalendarPeek5000StoreEventsUnchanged(benchmark::State& state) { inTheStore(state, unchangedPeeks); }
BENCHMARK(BM_CalendarPeek5000StoreEventsUnchanged)->Unit(benchmark::kMillisecond);

// The same, with an event repeating every second since 2000 beside them: the store hands its rule
// over unexpanded, and the reader gives it up at its bounds.
static void BM_CalendarPeek5000StoreEventsBesideAnEndlessRuleCold(benchmark::State& state) {
  inTheStore(state, coldPeeks, true);
}
BENCHMARK(BM_CalendarPeek5000StoreEventsBesideAnEndlessRuleCold)->Unit(benchmark::kMillisecond)->Iterations(3);

namespace {

/// Two busy loops a core while it lives, as a loaded machine has.
class BusyMachine {
 public:
  explicit BusyMachine(bool on) {
    if (!on) return;
    for (unsigned i = 0; i < 2 * std::max(1u, std::thread::hardware_concurrency()); ++i)
      loops_.emplace_back([this] {
        unsigned long n = 1;
        while (!stop_) {
          n = n * 6364136223846793005ul + 1;
          benchmark::DoNotOptimize(n);
        }
      });
  }
  ~BusyMachine() {
    stop_ = true;
    for (auto& loop : loops_) loop.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> loops_;
};

/// An ordinary export of `megabytes`: meetings in a zone of the file with two attendees and an
/// alarm, and in the middle a daily trip.
void writeExport(const TempDir& dir, Date now, std::size_t megabytes) {
  std::string body =
      "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
      "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
      "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
      "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
  const std::size_t size = megabytes * 1024 * 1024;
  bool trip = false;
  for (int i = 0; body.size() < size; ++i) {
    if (!trip && body.size() > size / 2) {
      body += benchEvent("trip", "SUMMARY:Flight to Oslo\r\nDTSTART:" + stamp(now - 86400.0 * 30 + 7200.0) +
                                     "\r\nRRULE:FREQ=DAILY\r\n");
      trip = true;
    }
    const Date start = now + ((i * 7919) % 70080 - 35040) * 900.0;
    const auto c = Calendar::gregorian("Europe/Berlin").components(start);
    const std::string local = fmt::format("{:04}{:02}{:02}T{:02}{:02}00", c.year, c.month, c.day, c.hour, c.minute);
    body += benchEvent(fmt::format("meeting-{}", i),
                       fmt::format("SUMMARY:Meeting {}\r\nDTSTART;TZID=Europe/Berlin:{}\r\nDURATION:PT1H\r\n"
                                   "ORGANIZER;CN=Boss:mailto:boss@example.org\r\n"
                                   "ATTENDEE;CN=Ann;PARTSTAT=ACCEPTED:mailto:ann@example.org\r\n"
                                   "ATTENDEE;CN=Bob;PARTSTAT=ACCEPTED:mailto:bob@example.org\r\n"
                                   "DESCRIPTION:Agenda to follow, notes in the shared folder, dial-in as usual.\r\n"
                                   "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\n"
                                   "END:VALARM\r\n",
                                   i, local));
  }
  dir.write("work/calendar.ics", benchFile(body));
}

}  // namespace

// An ordinary export read cold, idle (argument 0) and with two busy loops a core (argument 1):
// the calls until one is complete and whether it holds the trip. What is given up is kept apart
// per run; "given up" counts what this run gave up of the ordinary export (nothing should be).
static void calendarExport(benchmark::State& state, std::size_t megabytes) {
  TempDir dir;
  TempDir cache;
  const Date now(1'800'000'000);
  writeExport(dir, now, megabytes);
  letSettle();
  GrantedAccess access;
  int calls = 0;
  double seconds = 0;
  bool trip = false;
  ReaderMemory peak, idle;
  for (auto _ : state) {
    const BusyMachine busy(state.range(0) != 0);
    EventKitCalendar calendar(dir.path, access, Calendar::gregorian("Europe/Berlin"), ZERITH_CALENDAR_READER,
                              EventKitCalendar::settledAfter, EventKitCalendar::Stopwatch(),
                              cache.path / "givenUp.json");
    const auto started = std::chrono::steady_clock::now();
    calls = 0;
    // The application reads every few minutes; here, a second after a call that ended early.
    for (int call = 1; call <= 30 && calls == 0; ++call) {
      const auto began = std::chrono::steady_clock::now();
      const auto read = calendar.read(now, now + CalendarTrigger::peekLookAhead, CalendarAccess::granted);
      trip = false;
      for (const auto& e : read.events) trip = trip || e.title == "Flight to Oslo";
      if (read.complete) calls = call;
      else if (std::chrono::steady_clock::now() - began < std::chrono::seconds(1))
        std::this_thread::sleep_until(began + std::chrono::seconds(1));
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    peak = readerMemory();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    idle = readerMemory();
  }
  state.counters["calls to complete (0: never)"] = calls;
  state.counters["s to complete"] = seconds;
  state.counters["trip read"] = trip;
  std::error_code ignored;
  state.counters["given up (record bytes)"] =
      static_cast<double>(std::filesystem::exists(cache.path / "givenUp.json", ignored)
                              ? std::filesystem::file_size(cache.path / "givenUp.json", ignored)
                              : 0);
  report(state, peak, idle);
}

static void BM_CalendarPeek20MBExport(benchmark::State& state) { calendarExport(state, 20); }
BENCHMARK(BM_CalendarPeek20MBExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
static void BM_CalendarPeek35MBExport(benchmark::State& state) { calendarExport(state, 35); }
BENCHMARK(BM_CalendarPeek35MBExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
static void BM_CalendarPeek100MBExport(benchmark::State& state) { calendarExport(state, 100); }
BENCHMARK(BM_CalendarPeek100MBExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// 20,000 files of one event each in one calendar, read cold: the calls until one is complete.
static void BM_CalendarPeek20000Files(benchmark::State& state) {
  TempDir dir;
  const Date now(1'800'000'000);
  for (int i = 0; i < 20'000; ++i)
    dir.write(fmt::format("many/e-{:05}.ics", i),
              benchFile(benchEvent(fmt::format("e-{}", i), fmt::format("SUMMARY:{}\r\nDTSTART:{}\r\n",
                                                                       i == 12'345 ? "Flight to Oslo" : "Lunch",
                                                                       stamp(now + (i % 200) * 3600.0)))));
  letSettle();
  GrantedAccess access;
  int calls = 0;
  double seconds = 0;
  std::size_t events = 0;
  ReaderMemory peak, idle;
  for (auto _ : state) {
    EventKitCalendar calendar(dir.path, access, Calendar::gregorian("Europe/Berlin"), ZERITH_CALENDAR_READER);
    calls = callsToComplete(calendar, now, now + CalendarTrigger::peekLookAhead, 20, seconds, events);
    state.PauseTiming();
    peak = readerMemory();
    idle = peak;
    state.ResumeTiming();
  }
  state.counters["calls to complete (0: never)"] = calls;
  state.counters["s to complete"] = seconds;
  state.counters["events in 48 h"] = static_cast<double>(events);
  report(state, peak, idle);
}
BENCHMARK(BM_CalendarPeek20000Files)->Unit(benchmark::kMillisecond)->Iterations(1);

// Calendars that cost their reading: rules that never occur, files libical never finishes, and a
// folder in which some files are hostile.
namespace {

/// First peeks over the folder: each file is read and parsed.
void peekHostileCold(benchmark::State& state, const TempDir& dir, Date now) {
  GrantedAccess access;
  std::size_t found = 0;
  for (auto _ : state) {
    EventKitCalendar calendar(dir.path, access, Calendar::gregorian("Europe/Berlin"), ZERITH_CALENDAR_READER);
    auto events = calendar.events(now, now + CalendarTrigger::peekLookAhead);
    found = events.size();
    benchmark::DoNotOptimize(events);
  }
  state.counters["events in 48 h"] = static_cast<double>(found);
}

/// Peeks each 1800 s after the last over the folder, its files unchanged since a first peek.
void peekHostileUnchanged(benchmark::State& state, const TempDir& dir, Date now) {
  GrantedAccess access;
  // The files are read once they have been still for a while, as calendar files are.
  std::this_thread::sleep_for(std::chrono::duration<double>(EventKitCalendar::settledAfter + 0.5));
  EventKitCalendar calendar(dir.path, access, Calendar::gregorian("Europe/Berlin"), ZERITH_CALENDAR_READER);
  std::size_t found = 0;
  // The first peeks read the files (and try once more what took its time in the first).
  for (int warm = 0; warm < 5; ++warm) {
    calendar.events(now, now + CalendarTrigger::peekLookAhead);
    if (warm > 0 && calendar.lastReads() == 0) break;
  }
  int peek = 0;
  for (auto _ : state) {
    const Date from = now + (++peek % 96) * 1800.0;
    auto events = calendar.events(from, from + CalendarTrigger::peekLookAhead);
    found = events.size();
    benchmark::DoNotOptimize(events);
  }
  state.counters["events in 48 h"] = static_cast<double>(found);
}

/// A zone whose observances change every minute from the year 1000: converting a time in it
/// walks them all.
const std::string kSpinningZone =
    "BEGIN:VTIMEZONE\r\nTZID:Spin\r\nBEGIN:STANDARD\r\nDTSTART:10000101T000000\r\nRRULE:FREQ=MINUTELY\r\n"
    "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0000\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:10000101T000030\r\n"
    "RRULE:FREQ=MINUTELY\r\nTZOFFSETFROM:+0000\r\nTZOFFSETTO:+0100\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

/// Peeks over the same window until one holds the trip (at most `most`); the calls it took.
int callsToTrip(const EventKitCalendar& calendar, Date now, int most, double& seconds) {
  const auto started = std::chrono::steady_clock::now();
  for (int call = 1; call <= most; ++call) {
    const auto events = calendar.events(now, now + CalendarTrigger::peekLookAhead);
    for (const auto& e : events)
      if (e.title == "Flight to Oslo") {
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return call;
      }
  }
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return 0;  // not found
}

}  // namespace

// A small file of ten events whose rules can never occur, and that libical searches for up to
// the year 20000 before it says so (a second or more each): read cold, as at start and after
// every change of the file.
static void BM_CalendarPeekRulesThatNeverOccur(benchmark::State& state) {
  TempDir dir;
  const Date now(1'800'000'000);
  const char* rules[] = {"FREQ=MONTHLY;BYDAY=-1MO;BYSETPOS=3", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR,SA,SU;BYSETPOS=32"};
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n";
  for (int i = 0; i < 10; ++i)
    text += fmt::format("BEGIN:VEVENT\r\nDTSTAMP:20260101T000000Z\r\nUID:never-{}\r\nSUMMARY:Review\r\n"
                        "DTSTART:20260105T090000Z\r\nRRULE:{}\r\nEND:VEVENT\r\n",
                        i, rules[i % 2]);
  dir.write("work/never.ics", text + "END:VCALENDAR\r\n");
  GrantedAccess access;
  for (auto _ : state) {
    EventKitCalendar calendar(dir.path, access, Calendar::gregorian("Europe/Berlin"), ZERITH_CALENDAR_READER);
    auto events = calendar.events(now, now + CalendarTrigger::peekLookAhead);
    benchmark::DoNotOptimize(events);
  }
}
BENCHMARK(BM_CalendarPeekRulesThatNeverOccur)->Unit(benchmark::kMillisecond);

// Two files that libical never finishes in time (a rule it walks for ever, rules it searches for
// seconds) beside an ordinary calendar: the cold read ends at the two files' bounds, and the
// peeks that follow, the files unchanged, read none of them again.
namespace {

void writeFilesThatNeverEnd(const TempDir& dir) {
  auto event = [](const std::string& uid, const std::string& lines) {
    return "BEGIN:VEVENT\r\nDTSTAMP:20260101T000000Z\r\nUID:" + uid + "\r\nSUMMARY:Review\r\n" + lines + "END:VEVENT\r\n";
  };
  auto file = [](const std::string& events) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n" + events + "END:VCALENDAR\r\n";
  };
  std::string monthDays;
  for (int day = 8; day <= 31; ++day) {
    if (day > 8) monthDays += ',';
    monthDays += std::to_string(day);
  }
  dir.write("shared/endless.ics",
            file(event("endless", "DTSTART:15821001T090000Z\r\nRRULE:FREQ=MONTHLY;COUNT=2;BYDAY=1FR;BYMONTHDAY=15\r\n")));
  dir.write("shared/never.ics",
            file(event("n1", "DTSTART:20260105T090000Z\r\nRRULE:FREQ=MONTHLY;BYDAY=1MO,1TU,1WE,1TH,1FR,1SA,1SU;BYMONTHDAY=" +
                                 monthDays + "\r\n") +
                 event("n2", "DTSTART:20260105T090000Z\r\nRRULE:FREQ=MONTHLY;BYDAY=1MO;BYMONTHDAY=15\r\n")));
  dir.write("work/trip.ics", file("BEGIN:VEVENT\r\nDTSTAMP:20260101T000000Z\r\nUID:trip\r\nSUMMARY:Flight to Oslo\r\n"
                                  "DTSTART:20270115T080000Z\r\nEND:VEVENT\r\n"));
}

}  // namespace

static void BM_CalendarPeekFilesThatNeverEndCold(benchmark::State& state) {
  TempDir dir;
  const Date now(1'800'000'000);
  writeFilesThatNeverEnd(dir);
  peekHostileCold(state, dir, now);
}
BENCHMARK(BM_CalendarPeekFilesThatNeverEndCold)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_CalendarPeekFilesThatNeverEndUnchanged(benchmark::State& state) {
  TempDir dir;
  const Date now(1'800'000'000);
  writeFilesThatNeverEnd(dir);
  peekHostileUnchanged(state, dir, now);
}
BENCHMARK(BM_CalendarPeekFilesThatNeverEndUnchanged)->Unit(benchmark::kMillisecond);

// A folder of 200 files of which 50 are hostile (a rule libical walks for ever, a zone whose
// observances change every minute, rules libical searches for seconds), sorted before the trip's
// calendar: the peeks until the trip is found, cold and again after a restart of the application.
static void BM_CalendarPeek200FilesOf50Hostile(benchmark::State& state) {
  TempDir dir;
  const Date now(1'800'000'000);
  std::string monthDays;
  for (int day = 8; day <= 31; ++day) {
    if (day > 8) monthDays += ',';
    monthDays += std::to_string(day);
  }
  for (int i = 0; i < 50; ++i) {
    const std::string ordinary = benchEvent(fmt::format("daily-{}", i), "SUMMARY:Standup\r\nDTSTART:" +
                                                                            stamp(now - 86400.0 * 30) +
                                                                            "\r\nRRULE:FREQ=DAILY\r\n");
    std::string bad;
    switch (i % 3) {
      case 0: bad = benchEvent("endless", "SUMMARY:Review\r\nDTSTART:15821001T090000Z\r\n"
                                          "RRULE:FREQ=MONTHLY;COUNT=2;BYDAY=1FR;BYMONTHDAY=15\r\n"); break;
      case 1: bad = kSpinningZone + benchEvent("spin", "SUMMARY:Invitation\r\nDTSTART;TZID=Spin:20270115T100000\r\n"); break;
      default:
        bad = benchEvent("never", "SUMMARY:Review\r\nDTSTART:20260105T090000Z\r\nRRULE:FREQ=MONTHLY;BYDAY=1MO,1TU,1WE,"
                                  "1TH,1FR,1SA,1SU;BYMONTHDAY=" + monthDays + "\r\n");
    }
    dir.write(fmt::format("a-shared/hostile-{:02}.ics", i), benchFile(bad + ordinary));
  }
  for (int i = 0; i < 149; ++i)
    dir.write(fmt::format("b-home/events-{:03}.ics", i),
              benchFile(benchEvent(fmt::format("e-{}", i), "SUMMARY:Lunch\r\nDTSTART:" + stamp(now + i * 3600.0) + "\r\n") +
                        benchEvent(fmt::format("w-{}", i), "SUMMARY:Review\r\nDTSTART:" + stamp(now - 86400.0 * 7) +
                                                               "\r\nRRULE:FREQ=WEEKLY\r\n")));
  dir.write("z-work/trip.ics", benchFile(benchEvent("trip", "SUMMARY:Flight to Oslo\r\nDTSTART:" +
                                                              stamp(now + 7200.0) + "\r\n")));
  std::this_thread::sleep_for(std::chrono::duration<double>(EventKitCalendar::settledAfter + 0.5));
  GrantedAccess access;
  int cold = 0, restarted = 0;
  double coldSeconds = 0, restartedSeconds = 0;
  TempDir cache;  // what was given up is kept here across the restart
  auto calendarAt = [&] {
    return std::make_unique<EventKitCalendar>(dir.path, access, Calendar::gregorian("Europe/Berlin"),
                                              ZERITH_CALENDAR_READER, EventKitCalendar::settledAfter,
                                              EventKitCalendar::Stopwatch(), cache.path / "givenUp.json");
  };
  for (auto _ : state) {
    const Date at = now;
    cold = callsToTrip(*calendarAt(), at, 40, coldSeconds);
    // The first instance's later calls try again what took its time once, then give it up.
    {
      auto calendar = calendarAt();
      for (int call = 0; call < 20; ++call) calendar->events(at, at + CalendarTrigger::peekLookAhead);
    }
    restarted = callsToTrip(*calendarAt(), at, 40, restartedSeconds);
  }
  state.counters["calls to trip, cold (0: never)"] = cold;
  state.counters["s to trip, cold"] = coldSeconds;
  state.counters["calls to trip, restarted"] = restarted;
  state.counters["s to trip, restarted"] = restartedSeconds;
}
BENCHMARK(BM_CalendarPeek200FilesOf50Hostile)->Unit(benchmark::kMillisecond)->Iterations(1);
