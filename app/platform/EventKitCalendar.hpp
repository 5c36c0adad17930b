#pragma once
// The application's only reader of the user's calendar: iCalendar (.ics) files in
// a calendar folder, one sub-folder per calendar. A sub-folder's calendar is
// titled by its "displayname" file (first line) or else by the folder's name, and
// is the birthday calendar when its "type" file says "birthday". Repeating events
// are expanded inside the asked window to what libical's own walk of their rule gives there,
// at most `maxInstances` per event, with at most `maxSteps` steps per event. libical may take
// seconds on some rules or zones, or never return, so the files are read by calendar reader
// programs (ZerithCalendarReader, platform/CalendarReaderProcess.hpp), which bound their own
// work: the parse of a file and each of its events by the processor time the reader spends on
// it (`Bounds`), far more than an ordinary calendar takes on a slow laptop.
//
// What reaches its bound is given up, and that is the only evidence against it: the one event
// (its file read again at once without it), or the file when its parse did. It is named by its
// content (its text and the zone definitions it uses), so an edit gives it a fresh chance and
// nothing else can match; logged once, kept in the cache folder across restarts, and tried again
// after a week. A reader killed from outside, a file on a mount that stalls, a slow disk or a
// busy machine blame nothing: the call only waits so long (`maxSecondsPerCall`), the readers go
// on in their own time, and what they had under way is taken up by the next call or read again.
// The folder is listed, and its files looked at, on a thread the call waits on no longer than
// that either.
//
// A read says it is complete only when every file of the folder was read through (or given up,
// or held in memory from such a read), each of its events read or given up, and none of them
// changed in the last moments (it may still be being written). The files are taken in turn: the
// one read longest ago first, and among those never read, one of each calendar in turn.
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
#include <limits>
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

/// Seconds of a calendar reader's processor time that one event, and a file's parse, may take:
/// far more than an ordinary calendar takes on a slow laptop (microseconds for most events; a
/// zone with daily changes over centuries, half a second).
struct CalendarReadBounds {
  double eventSeconds = 2;
  double parseSeconds = 5;
  double parseSecondsPerMegabyte = 0.5;
};

class EventKitCalendar {
 public:
  /// Occurrences of one repeating event in one window.
  static constexpr std::size_t maxInstances = 500;
  /// Steps of one event's recurrence before it is given up: the stretches of the calendar the
  /// rule passes through, found or not (a period of the rule for one that repeats within a day,
  /// a second for every second; a day for the others), or the occurrences it gives where they
  /// are more.
  static constexpr std::size_t maxSteps = 100'000;
  /// Seconds of a reader's processor time that a file's parse and one event may take.
  using Bounds = CalendarReadBounds;
  /// Seconds one call waits for the readers; what they have not given by then is the next call's.
  static constexpr double maxSecondsPerCall = 4;
  /// Reader programs at work at once.
  static constexpr std::size_t readers = 2;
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
                   std::filesystem::path givenUp = {}, Stopwatch wallClock = {}, Bounds bounds = {});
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
  /// The events of a read, and whether it is complete: every file read through, each of its
  /// events read or given up on its own work (else the files not read give what an earlier read
  /// of them gave, if any).
  struct Read {
    std::vector<CalendarTrigger::Event> events;
    bool complete = true;
  };
  Read read(Date from, Date to, CalendarAccess access) const;
  /// From any thread: ends the read under way at once (its readers killed) and every later one.
  void stop();
  /// The files the last call handed to a reader program.
  std::size_t lastReads() const { return lastReads_; }

  struct Scan;
  struct Listing;

 private:
  std::filesystem::path folder_;
  CalendarAccessSetting& access_;
  Calendar calendar_;
  std::filesystem::path reader_;
  double settled_;
  Stopwatch stopwatch_;
  Bounds bounds_;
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
    /// When the first of the give-ups that the kept read left out lapses (seconds since 1970).
    double lapses = std::numeric_limits<double>::infinity();
    /// This version's content was given up.
    bool givenUp = false;
    std::uint64_t lastRead = 0;  // the call that last read it through (0: none)
  };
  struct Entry;
  /// A reader program and the file it reads.
  struct Slot {
    std::unique_ptr<CalendarReaderProcess> process;
    bool busy = false;
    std::filesystem::path file;
    Stamp stamp{};
    Date from, until;
  };
  /// The folder as listed, waiting at most until `callEnds`; nothing when the listing did not
  /// come in time.
  std::shared_ptr<const Listing> list(double callEnds) const;
  /// Takes in what a reader gave for `entry`; false when the file is to be read again.
  bool take(Entry& entry, CalendarReaderProcess::Result& result, Date from, Date until, std::size_t& callBytes) const;
  double wallNow() const;

  mutable std::map<std::filesystem::path, FileState> files_;
  mutable CalendarGivenUp givenUpRecord_;
  Stopwatch wallClock_;
  mutable std::shared_ptr<Scan> scan_;
  mutable std::shared_ptr<const Listing> lastListing_;
  /// `slots_` as `stop` sees them.
  mutable std::mutex processes_;
  mutable std::vector<Slot> slots_;
  mutable std::uint64_t calls_ = 0;
  std::atomic<bool> stopped_{false};
  mutable std::size_t lastReads_ = 0;
  /// Why no reader started, as last logged.
  mutable std::string readerError_;
  /// What was logged as given up for its steps in this run.
  mutable std::set<CalendarReading::Key> loggedSteps_;
};
