#pragma once
// The application's only reader of the user's calendar. It reads two sources, side by side:
// - the desktop's calendar store (evolution-data-server), where the session has one: every
//   enabled calendar, titled by its display name, the calendar the store makes of its contacts'
//   birthdays as the birthday calendar;
// - iCalendar (.ics) files in a calendar folder, one sub-folder per calendar, titled by its
//   "displayname" file (else the folder's name), the birthday calendar when its "type" file says
//   "birthday".
//
// The reader programs own the folder and the connection to the store
// (platform/CalendarReading.hpp): this object hands them jobs (list a folder, read a file, list
// the store, read one of its calendars), takes what is ready by the call's bound
// (`maxSecondsPerCall`) and never touches the folder or the store itself, so a mount or a store
// that stalls or dies holds a reader, never a call, the other calendars or the application's exit. What a reader gives up on its own work is kept
// by its content in `CalendarGivenUp`, whose file the readers read and write too: what changed in
// it is handed to a reader as the calls go, and at the end waited for a moment. A read is complete only when the folder and each calendar
// were listed and every file was read through (or given up, or held from such a read) and is
// settled; what failed or was not reached keeps what an earlier read gave. What a file gave is
// kept in memory until it changes, so frequent peeks read only the files that changed. Calls wait
// for each other; `stop` may come from any thread.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "ledgers/CalendarSeen.hpp"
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
  /// Seconds one call waits for the readers; what they have not given by then is the next call's.
  static constexpr double maxSecondsPerCall = 4;
  /// Reader programs at work at once for a call.
  static constexpr std::size_t readers = 2;
  /// Readers in all, those held by a job that takes long (a stalled mount) included: beyond
  /// `readers`, one starts beside a job that has taken `stallAfter` seconds. With all of them
  /// held, the one held longest (over two calls) is let go for the next job.
  static constexpr std::size_t maxReaders = 8;
  static constexpr double stallAfter = 0.5;
  /// Readers that one mount may hold, those let go and not ended included: a mount whose
  /// readers all wait (they have taken `stallAfter` and are not at work) is handed nothing more
  /// until one of them answers, since on a mount that stalls every look would hold a reader of
  /// its own; what it is not handed makes the read incomplete. A
  /// mount is a device as the readers last saw it, or the folder where that is not known yet.
  static constexpr std::size_t maxReadersPerMount = 2;
  /// Bytes of events the application keeps across calls, and that one call hands back (each
  /// occurrence with its title and identifier): what is beyond is left out, and the read is then
  /// not complete.
  static constexpr std::size_t maxBytesKept = 64 * 1024 * 1024;
  static constexpr std::size_t maxBytesPerCall = 64 * 1024 * 1024;
  /// Seconds on a steady clock, for those bounds.
  using Stopwatch = std::function<double()>;

  /// How far beyond a window a changed file is read, for the windows that follow.
  static constexpr double cachedAhead = 8 * 86'400.0;

  /// A file last changed this many seconds ago is taken as still: file times are coarse, so a
  /// file changed in the last moments may change again under the same time stamp.
  static constexpr double settledAfter = 2;

  /// `calendar` places floating and all-day times (the user's calendar); `reader` is the calendar
  /// reader program; `stopwatch` is the steady clock by default. `givenUp` is the record of what
  /// was given up (empty: kept in memory only); `wallClock` gives seconds since 1970 for it.
  EventKitCalendar(std::filesystem::path folder, CalendarAccessSetting& access, Calendar calendar,
                   std::filesystem::path reader, double settled = settledAfter, Stopwatch stopwatch = {},
                   std::filesystem::path givenUp = {}, Stopwatch wallClock = {}, CalendarReadBounds bounds = {});
  ~EventKitCalendar();
  EventKitCalendar(const EventKitCalendar&) = delete;
  EventKitCalendar& operator=(const EventKitCalendar&) = delete;

  CalendarAccess authorization() const { return access_.load(); }
  /// The user asked to let the application read the calendar: granted unless they
  /// refused before (then only the settings can change it). Throws when the answer
  /// cannot be stored.
  bool requestAccess();

  /// The occurrences that overlap [from, to) in every calendar, by start; empty without access.
  std::vector<CalendarTrigger::Event> events(Date from, Date to) const {
    return read(from, to, authorization()).events;
  }
  /// The events of a read, and whether it is complete. The access is as the caller read it: a
  /// read on a worker touches no store the caller's thread uses. Never throws.
  struct Read {
    std::vector<CalendarTrigger::Event> events;
    bool complete = true;
    /// The calendars found, each as this read left it.
    std::vector<CalendarSeen> calendars{};
  };
  Read read(Date from, Date to, CalendarAccess access) const;
  /// From any thread: the folder the next read lists instead (what was read of the last one is
  /// let go then), and the folder the next read lists.
  void setFolder(std::filesystem::path folder);
  std::filesystem::path folder() const;
  /// Reads in a row at which a calendar, or the folder, did not finish and moved on no further
  /// (its listing or files failed, or did not answer), after which it is said to have failed.
  static constexpr int failedAfter = 3;
  /// From any thread: ends the read under way at once (its readers killed) and every later one.
  void stop();
  /// The files the last call handed to a reader program, and the calendars of the desktop's store
  /// it read anew (not those found unchanged).
  std::size_t lastReads() const { return lastReads_; }

 private:
  mutable std::filesystem::path folder_;
  /// The folder `setFolder` asked for, taken up by the next read.
  mutable std::mutex folderGuard_;
  std::filesystem::path nextFolder_;
  CalendarAccessSetting& access_;
  Calendar calendar_;
  std::filesystem::path reader_;
  double settled_;
  Stopwatch stopwatch_;
  CalendarReadBounds bounds_;
  mutable std::mutex reading_;

  using Stamp = CalendarReading::Stamp;
  using EventRead = CalendarReading::EventRead;
  struct FileState {
    Stamp stamp{};
    double stampSeen = 0;  // on the stopwatch, when this version was first seen
    /// A read kept: the window it holds for (as read, or as far as its events are complete).
    bool kept = false;
    Stamp keptStamp{};  // the version it was read from
    Date from, to;
    std::vector<EventRead> events;
    std::size_t bytes = 0;
    /// When the first of the give-ups that the kept read left out lapses (seconds since 1970).
    double lapses = std::numeric_limits<double>::infinity();
    /// This version's content was given up.
    bool givenUp = false;
    std::uint64_t lastRead = 0;  // the call that last read it through (0: none)
    /// The key of the content last read through, whatever its version.
    std::optional<CalendarReading::Key> content;
    /// What was logged of it, so that it is said once.
    std::string logged;
    /// Given up in this run while the record was full, and since when: left out for the run.
    std::vector<CalendarReading::Key> unrecorded;
    double unrecordedAt = 0;
    /// The version that gave more than its size while it was read: not read again.
    std::optional<Stamp> grew;
    /// A calendar of the desktop's store: the revision the kept read was of, and the end of the
    /// window it asked for.
    std::string revision;
    Date askedUntil;
  };
  /// A folder or a calendar to list, a file to read; the desktop's calendar store to list, one of
  /// its calendars to read; the record of what was given up.
  enum class JobKind { root, calendar, file, storeList, storeCalendar, record };
  struct Job;
  struct Slot;
  struct Call;
  struct Assembly;
  // A read, step by step: the call's first jobs; handing them out to the readers and taking their
  // answers until the call's bound; putting together what the folder and the store gave; saying
  // what waits.
  Call beginCall(Date from, Date to) const;
  void runCall(Call& call) const;
  /// Hands out jobs while a reader is free.
  void handOut(Call& call) const;
  /// The next job to hand out: a listing, else a file; those of a mount that holds all the readers
  /// it may are left for a later call.
  std::optional<Job> nextJob(Call& call, double now) const;
  /// Files wait for the record of what was given up.
  bool filesHeld(const Call& call) const;
  /// With all readers held, lets go of the one held longest; false when none has been held long.
  bool letGoOldest(Call& call, double now) const;
  /// Asks the slot's reader to do `job`; false when it could not be asked.
  bool send(Slot& slot, Job& job, const Call& call) const;
  /// The occurrences in the window of what this call read of `file`, or else of what an earlier
  /// read kept, in the calendar named.
  void addEvents(Assembly& into, const Call& call, const std::filesystem::path& file, const std::string& title,
                 bool isBirthday) const;
  void addFolder(Assembly& into, const Call& call) const;
  void addStore(Assembly& into, const Call& call) const;
  /// Forgets what is no longer in the folder, once it and all its calendars were listed.
  void forgetGone(const Assembly& made, const Call& call) const;
  /// Says what the readers wait on, once while it lasts.
  void sayWaiting(Call& call, double now) const;
  /// Wakes the drainer when readers still have jobs.
  void leaveToDrainer() const;
  void collect(Call& call, Slot& slot, CalendarReaderProcess::Result& result) const;
  void takeListing(Call& call, const Job& job, const CalendarReading::Listing& listing) const;
  /// Takes in what a reader gave for a file; false when the file is to be read again.
  bool take(Call& call, const Job& job, CalendarReaderProcess::Result& result) const;
  void queueFile(Call& call, const std::filesystem::path& calendar, const CalendarReading::Listing::Entry& entry,
                 std::size_t place, std::size_t index) const;
  /// Whether a reader is at this listing or file from an earlier call.
  bool underWay(JobKind kind, const std::filesystem::path& path) const;
  /// Whether the reader let go while at `path` is still there.
  bool stillLetGo(const std::filesystem::path& path) const;
  /// Logs `line` for `what` unless it was the last line logged for it; for the desktop's store
  /// and its calendars, unless anything was logged for it since it last answered.
  void sayOnce(const std::string& what, const std::string& line) const;
  /// Lets go of the events kept for a file.
  void dropKept(FileState& state) const;
  /// What became of a request about the record.
  void takeRecord(Call& call, Job& job, CalendarReaderProcess::Result& result) const;
  /// Hands what changed in the record to a reader, unless a write is under way; false when no
  /// reader was free for it.
  bool saveRecord(double deadline) const;
  /// The mount a job's path lies on, and the readers held there (stalled or let go and not ended).
  std::string mountOf(const Job& job) const;
  std::size_t heldOn(const std::string& mount, double now) const;
  /// A reader free for a job, started (nullptr: none).
  Slot* freeReader(Call* call, double deadline) const;
  /// Logs how the readers that ended without being asked ended, once each.
  void sayEndings() const;
  /// What the slot's reader has said of its job until `deadline`: taken between calls already, or now.
  CalendarReaderProcess::Result answerOf(Slot& slot, double deadline) const;
  /// Between calls: takes what the readers say as they say it, so that none waits on a full stream.
  void drain();
  /// Takes up the folder `setFolder` asked for, forgetting what was read of the last one.
  void takeFolder() const;
  /// Each calendar of the folder as the call left it, counting the reads that did not move on.
  std::vector<CalendarSeen> seen(const Call& call, const std::set<std::filesystem::path>& finished) const;
  /// Takes in the desktop store's calendars as a reader listed them, and queues their reads.
  void takeStoreListing(Call& call, const Job& job, const CalendarReading::StoreListing& listing) const;
  /// The desktop's calendar store did not answer `job` (its reader waits, or the bus gave up on
  /// it): the first such request of a stuck period says so, once for the store and its calendars.
  void storeSilent(const Job& job) const;
  /// The store answered `job` (with what it holds, or a failure of its own): a stuck period ends
  /// when a request handed out after it began is answered.
  void storeAnswered(const Job& job) const;
  /// What a job is about, for the log.
  std::string describe(JobKind kind, const std::filesystem::path& path) const;

  mutable std::map<std::filesystem::path, FileState> files_;
  mutable std::map<std::filesystem::path, CalendarReading::Listing> calendars_;  // as last listed
  mutable CalendarReading::Listing root_;
  /// The desktop's calendar store as last listed (absent: none on this session, or not listed yet).
  mutable CalendarReading::StoreListing store_{CalendarReading::StoreListing::State::absent, {}, {}};
  mutable CalendarGivenUp givenUpRecord_;
  Stopwatch wallClock_;
  /// `slots_` as `stop` sees them.
  mutable std::mutex processes_;
  mutable std::vector<std::unique_ptr<Slot>> slots_;
  mutable std::uint64_t calls_ = 0;
  std::atomic<bool> stopped_{false};
  /// Ends `drainer_`.
  std::atomic<bool> closing_{false};
  /// Wakes `drainer_` when a call has left jobs with the readers, or at the end.
  mutable std::mutex drainGuard_;
  mutable std::condition_variable drainWake_;
  mutable bool jobsLeft_ = false;
  mutable std::size_t lastReads_ = 0;
  mutable std::size_t keptBytes_ = 0;
  /// The files and folders whose reader was let go while it did not answer, with that reader:
  /// none is asked again while it is still there, so a mount that stalls holds few readers.
  struct LetGo {
    pid_t pid;
    std::string mount;
  };
  mutable std::map<std::filesystem::path, LetGo> letGo_;
  /// The folder was listed in this run.
  mutable bool rootListedOnce_ = false;
  /// The last line logged for each thing (a folder, a file, the reader), so that each is said once.
  mutable std::map<std::string, std::string> said_;
  /// The desktop's calendar store is in a stuck period, which began at `storeStuckAt_` with a
  /// request of the kind `storeStuckOn_`; the last one ended with the answer to a request handed
  /// out at `storeBack_` (on the stopwatch).
  mutable bool storeStuck_ = false;
  mutable double storeStuckAt_ = 0;
  mutable JobKind storeStuckOn_ = JobKind::storeCalendar;
  mutable double storeBack_ = -std::numeric_limits<double>::infinity();
  /// The warnings of the store's calendars said in this run.
  mutable std::set<std::string> storeWarnings_;
  /// What was logged as given up for its steps in this run.
  mutable std::set<CalendarReading::Key> loggedSteps_;
  /// The reads in a row at which each calendar (and the folder itself) did not finish and moved
  /// on no further.
  mutable std::map<std::filesystem::path, int> stalls_;
  /// Started last, when everything it reads is in place.
  std::thread drainer_;
};
