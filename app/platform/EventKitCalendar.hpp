#pragma once
// The application's only reader of the user's calendar: iCalendar (.ics) files in
// a calendar folder, one sub-folder per calendar. A sub-folder's calendar is
// titled by its "displayname" file (first line) or else by the folder's name, and
// is the birthday calendar when its "type" file says "birthday". Repeating events
// are expanded inside the asked window to what libical's own walk of their rule gives there,
// at most `maxInstances` per event, with a bounded amount of work per event, per file and per
// call. libical may take seconds on some rules, or never return, so the files are read by the
// calendar reader program (ZerithCalendarReader, platform/CalendarReaderProcess.hpp), which is
// killed once a file has taken its time or the call its own: a read ends within its bound
// whatever a file holds. A file that took its time is given up until it changes (logged once):
// only its single events are read from then on, after the other files, and it costs them
// nothing. Reading can take seconds, so the application reads on a worker; calls wait for each
// other. It only reads: it never creates, changes or deletes an event. What a file gave is kept
// in memory (for a week beyond the window asked, or as far as its repeating events are complete)
// until the file changes, so the frequent peeks read only the files that changed.
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "ledgers/CalendarPeek.hpp"
#include "ledgers/CalendarTrigger.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "platform/CalendarAccess.hpp"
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
  /// Seconds one file may take, and one call: libical's set-up of some rules takes seconds that
  /// no step counts, and some never end. A file whose time has run out is given up until it
  /// changes; a call whose time has run out leaves the files it did not reach to the next one.
  static constexpr double maxSecondsPerFile = 1;
  static constexpr double maxSecondsPerCall = 4;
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
  EventKitCalendar(std::filesystem::path folder, CalendarAccessSetting& access, Calendar calendar,
                   std::filesystem::path reader, double settled = settledAfter, Stopwatch stopwatch = {});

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
  std::vector<CalendarTrigger::Event> events(Date from, Date to, CalendarAccess access) const;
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
  struct CachedFile {
    std::array<long long, 7> stamp;  // device, inode, size, change and status-change times
    Date from, to;                   // the window it holds for: as read, or as far as its events are complete
    std::vector<Occurrence> occurrences;
    /// The file took its time: only its single events count, until it changes.
    bool givenUp = false;
  };
  mutable std::map<std::filesystem::path, CachedFile> cache_;
  /// Files whose last read ran out of their own steps.
  mutable std::set<std::filesystem::path> heavy_;
  mutable std::size_t lastSteps_ = 0;
  mutable std::size_t lastReads_ = 0;
};
