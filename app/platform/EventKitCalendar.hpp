#pragma once
// The application's only reader of the user's calendar: iCalendar (.ics) files in
// a calendar folder, one sub-folder per calendar. A sub-folder's calendar is
// titled by its "displayname" file (first line) or else by the folder's name, and
// is the birthday calendar when its "type" file says "birthday". Repeating events
// are expanded inside the asked window to what libical's own walk of their rule gives there,
// at most `maxInstances` per event, with a bounded amount of work per event, per file and per
// call. libical may take seconds on some rules or zones, or never return, so the files are read
// by the calendar reader program (ZerithCalendarReader, platform/CalendarReaderProcess.hpp),
// which is killed once the parse of a file or one of its events has taken its time: a read ends
// within its bound whatever a file holds, and what is given up is that event alone.
//
// An event that took its time is left out and the rest of its file read at once by a fresh
// reader; it is tried once more later, after every other file, and given up only when it takes
// its time again (logged once, kept in the cache folder so that a restart does not pay for it
// again, and tried again after a week). A file's parse has time in proportion to its size; a file
// above `CalendarReading::maxFileBytes` is refused. A parse longer than what is left of a call
// goes on beside the other files, in a reader of its own, into the next calls. The files are
// taken in turn (the one tried longest ago first), so that none waits more than a few calls
// behind the others, and a read says whether it reached every file.
//
// Reading can take seconds, so the application reads on a worker; calls wait for each other. It
// only reads: it never creates, changes or deletes an event. What a file gave is kept in memory
// (for a week beyond the window asked, or as far as its repeating events are complete) until the
// file changes, so the frequent peeks read only the files that changed.
#include <array>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "ledgers/CalendarPeek.hpp"
#include "ledgers/CalendarTrigger.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "platform/CalendarAccess.hpp"
#include "platform/CalendarGivenUp.hpp"
#include "platform/CalendarReaderProcess.hpp"
#include "platform/CalendarReading.hpp"

/// $ZERITH_CALENDAR_ROOT when set and not empty, else "calendars" in the storage root.
std::filesystem::path calendarFolder();
/// The calendar reader program beside the running program.
std::filesystem::path calendarReaderProgram();

class EventKitCalendar {
 public:
  /// Occurrences of one repeating event in one window.
  static constexpr std::size_t maxInstances = 500;
  /// Steps of one event's recurrence before it is given up: the stretches of the calendar the
  /// rule passes through, found or not (a period of the rule for one that repeats within a day,
  /// a second for every second; a day for the others), or the occurrences it gives where they
  /// are more.
  static constexpr std::size_t maxSteps = 100'000;
  /// Steps of all the events of one file, and of all the files one call reads.
  static constexpr std::size_t maxStepsPerFile = 100'000;
  static constexpr std::size_t maxStepsPerCall = 250'000;
  /// Seconds one event may take (its rule's walk, its zone's conversion), and one call: libical's
  /// set-up of some rules takes seconds that no step counts, and some never end. A call whose
  /// time has run out leaves the files it did not reach to the next one.
  static constexpr double maxSecondsPerEvent = 1;
  /// Seconds an event may take the first time it is read: one that takes longer is left out and
  /// tried again after the other files with `maxSecondsPerEvent`, so that files never read before
  /// cannot hold the others for long, and nothing is given up for a short bound.
  static constexpr double firstTrySecondsPerEvent = 0.25;
  static constexpr double maxSecondsPerCall = 4;
  /// Seconds a file's parse may take: a second, and this much per megabyte, which a slow laptop's
  /// parse of an ordinary calendar (meetings with attendees and alarms) stays well within.
  static constexpr double parseSecondsPerMegabyte = 0.4;
  /// Bytes the reader may say about one file, and in one call.
  static constexpr std::size_t maxBytesPerFile = 32 * 1024 * 1024;
  static constexpr std::size_t maxBytesPerCall = 64 * 1024 * 1024;
  /// Seconds on a steady clock, for those bounds.
  using Stopwatch = std::function<double()>;

  /// `calendar` places floating and all-day times (the user's calendar).
  /// How far beyond a window a changed file is read, for the windows that follow.
  static constexpr double cachedAhead = 8 * 86'400.0;

  /// A file last changed this many seconds ago is taken as still: file times are coarse, so a
  /// file changed in the last moments may change again under the same time stamp.
  static constexpr double settledAfter = 2;

  /// `reader` is the calendar reader program (`calendarReaderProgram()` in the application);
  /// `stopwatch` is the steady clock by default.
  /// `givenUp` is the record of what was given up (`CalendarGivenUp::defaultFile()` in the
  /// application; empty: kept in memory only); `wallClock` gives seconds since 1970 for it.
  EventKitCalendar(std::filesystem::path folder, CalendarAccessSetting& access, Calendar calendar,
                   std::filesystem::path reader, double settled = settledAfter, Stopwatch stopwatch = {},
                   std::filesystem::path givenUp = {}, Stopwatch wallClock = {});
  ~EventKitCalendar();
  EventKitCalendar(const EventKitCalendar&) = delete;
  EventKitCalendar& operator=(const EventKitCalendar&) = delete;

  CalendarAccess authorization() const { return access_.load(); }
  /// The access as the calendar peek knows it.
  CalendarPeek::Access peekAccess() const;
  /// The user asked to let the application read the calendar: granted unless they
  /// refused before (then only the settings can change it). Throws when the answer
  /// cannot be stored.
  bool requestAccess();
  /// The settings' switch.
  void setAccess(CalendarAccess access) { access_.save(access); }

  /// The occurrences that overlap [from, to) in every calendar, by start; empty
  /// without access. Unreadable files and events are skipped. Never throws.
  std::vector<CalendarTrigger::Event> events(Date from, Date to) const { return events(from, to, authorization()); }
  /// The same with the access as the caller read it: a read on a worker touches no store the
  /// caller's thread uses.
  std::vector<CalendarTrigger::Event> events(Date from, Date to, CalendarAccess access) const {
    return read(from, to, access).events;
  }
  /// The events of a read, and whether it reached every file (else the files it did not reach
  /// give what an earlier read of them gave, if any).
  struct Read {
    std::vector<CalendarTrigger::Event> events;
    bool complete = true;
  };
  Read read(Date from, Date to, CalendarAccess access) const;
  /// From any thread: ends the read under way at once (its reader killed) and every later one.
  void stop();
  /// The steps the last call of `events` took (0 when every file came from memory).
  std::size_t lastSteps() const { return lastSteps_; }
  /// The files the last call of `events` handed to the reader program.
  std::size_t lastReads() const { return lastReads_; }

 private:
  std::filesystem::path folder_;
  CalendarAccessSetting& access_;
  Calendar calendar_;
  std::filesystem::path reader_;
  double settled_;
  Stopwatch stopwatch_;
  mutable std::mutex reading_;

  using Occurrence = CalendarReading::Occurrence;
  using Stamp = std::array<long long, 7>;  // device, inode, size, change and status-change times
  struct FileState {
    Stamp stamp{};
    double stampSeen = 0;  // on the stopwatch, when this version was first seen
    /// A read kept: the window it holds for (as read, or as far as its events are complete).
    bool kept = false;
    Date from, to;
    std::vector<Occurrence> occurrences;
    /// Events of this version that took their time once: left out, to be tried once more.
    std::set<std::uint32_t> suspects;
    /// Events of this version that took their time twice: left out for good.
    std::set<std::uint32_t> givenUp;
    /// The suspects (or the parse) wait to be tried again, after the other files.
    bool retryDue = false;
    int parseFailures = 0;
    std::uint64_t lastRead = 0;  // the call that last read it through (0: none)
  };
  struct Entry;
  /// What became of a file handed to a reader.
  enum class Outcome {
    read,      // read, or given up for this version
    again,     // an event took its time: read it again without that event
    left,      // left to a later call (the call's time, or `stop`)
    noReader,  // no reader could start
  };
  /// A file being read by `slow_` for a call before.
  struct InFlight {
    std::filesystem::path file;
    bool retry = false;
    Date from, until;
    std::size_t budget = 0;
  };
  /// Hands `entry` to `reader` and takes in what comes back, until it is read or left.
  Outcome readFile(Entry& entry, CalendarReaderProcess& reader, bool retry, Date from, Date until, double callEnds,
                   std::size_t& callSteps, std::size_t& callBytes) const;
  /// Takes in what a reader gave for a file.
  Outcome take(Entry& entry, CalendarReaderProcess::Result& result, bool retry, Date from, Date until,
               std::size_t budget, std::size_t& callSteps, std::size_t& callBytes) const;
  double wallNow() const;
  /// Whether `slow_` has a file under way.
  bool slow_busy() const;
  /// The reader of a call, started unless it runs.
  CalendarReaderProcess& process(std::unique_ptr<CalendarReaderProcess>& slot) const;

  mutable std::map<std::filesystem::path, FileState> files_;
  mutable CalendarGivenUp givenUpRecord_;
  Stopwatch wallClock_;
  /// `readerProcess_` and `slow_` as `stop` sees them.
  mutable std::mutex processes_;
  /// The reader of the files of a call, kept between calls.
  mutable std::unique_ptr<CalendarReaderProcess> readerProcess_;
  /// A reader still parsing a large file for an earlier call, beside the other files.
  mutable std::unique_ptr<CalendarReaderProcess> slow_;
  mutable std::optional<InFlight> inFlight_;
  mutable std::uint64_t calls_ = 0;
  std::atomic<bool> stopped_{false};
  mutable std::size_t lastSteps_ = 0;
  mutable std::size_t lastReads_ = 0;
};
