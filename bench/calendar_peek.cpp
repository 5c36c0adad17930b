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

// The calendar as the application reads it, through the reader programs: the time of a peek (the
// events of the next 48 hours), the readers' peak memory and what they hold while idle, over
//  - 5,000 events in four calendars of ten files, read cold and again unchanged;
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

void writeFolder(const TempDir& dir, Date now) {
  const char* calendars[] = {"work", "home", "travel", "team"};
  const char* titles[] = {"Standup", "Flight to Oslo", "Dentist", "Review", "Train to Basel", "Lunch", "1:1"};
  const char* rules[] = {"RRULE:FREQ=DAILY;INTERVAL=1\r\n", "RRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR\r\n",
                         "RRULE:FREQ=MONTHLY;COUNT=24\r\n", "RRULE:FREQ=WEEKLY;INTERVAL=2;UNTIL=20300101T000000Z\r\n"};
  int n = 0;
  for (const char* name : calendars) {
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
      dir.write(fmt::format("{}/events-{}.ics", name, file), benchFile(body));
    }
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

// The first peek, or one after every file changed: each file is read. Each run is a new
// application; the time is that of the calls until one is complete.
static void BM_CalendarPeek5000EventsCold(benchmark::State& state) {
  TempDir dir;
  const Date now(1'800'000'000);
  writeFolder(dir, now);
  letSettle();
  GrantedAccess access;
  ReaderMemory peak, idle;
  int calls = 0;
  double seconds = 0;
  std::size_t events = 0;
  for (auto _ : state) {
    EventKitCalendar calendar(dir.path, access, Calendar::gregorian("Europe/Berlin"), ZERITH_CALENDAR_READER);
    calls = callsToComplete(calendar, now, now + CalendarTrigger::peekLookAhead, 10, seconds, events);
    state.PauseTiming();
    peak = readerMemory();
    idle = peak;
    state.ResumeTiming();
  }
  state.counters["calls to complete"] = calls;
  state.counters["events in 48 h"] = static_cast<double>(events);
  report(state, peak, idle);
}
BENCHMARK(BM_CalendarPeek5000EventsCold)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peeks that follow, each 1800 s after the last, the files unchanged.
static void BM_CalendarPeek5000EventsUnchanged(benchmark::State& state) {
  TempDir dir;
  const Date now(1'800'000'000);
  writeFolder(dir, now);
  letSettle();
  GrantedAccess access;
  EventKitCalendar calendar(dir.path, access, Calendar::gregorian("Europe/Berlin"), ZERITH_CALENDAR_READER);
  for (int warm = 0; warm < 5; ++warm)
    if (calendar.read(now, now + CalendarTrigger::peekLookAhead, CalendarAccess::granted).complete) break;
  const ReaderMemory peak = readerMemory();
  int peek = 0;
  std::size_t found = 0;
  bool complete = true;
  for (auto _ : state) {
    const Date from = now + (++peek % 96) * 1800.0;
    const auto read = calendar.read(from, from + CalendarTrigger::peekLookAhead, CalendarAccess::granted);
    found = read.events.size();
    complete = complete && read.complete;
    benchmark::DoNotOptimize(found);
  }
  state.counters["events in 48 h"] = static_cast<double>(found);
  state.counters["all complete"] = complete;
  report(state, peak, readerMemory());
}
BENCHMARK(BM_CalendarPeek5000EventsUnchanged)->Unit(benchmark::kMillisecond);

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
    for (int call = 1; call <= 15 && calls == 0; ++call) {
      const auto read = calendar.read(now, now + CalendarTrigger::peekLookAhead, CalendarAccess::granted);
      trip = false;
      for (const auto& e : read.events) trip = trip || e.title == "Flight to Oslo";
      if (read.complete) calls = call;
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
