#pragma once
// The calendar reader program (ZerithCalendarReader) as the application runs it: started on the
// first job and kept for the next, handed one job at a time (a folder to list or a file to read).
// The application bounds only how long it waits: a job still under way is left to the reader and
// taken up by a later wait. A reader that ended or was stopped is found so (`lost`) and let go; a
// killed one is reaped once it has ended, never waited for beyond a moment.
#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/CalendarReading.hpp"

class CalendarReaderProcess {
 public:
  /// Seconds on a steady clock.
  using Stopwatch = std::function<double()>;

  /// `program` is the reader's executable; `timeZoneId` places floating and all-day times.
  CalendarReaderProcess(std::filesystem::path program, std::string timeZoneId, Stopwatch stopwatch);
  ~CalendarReaderProcess();
  CalendarReaderProcess(const CalendarReaderProcess&) = delete;
  CalendarReaderProcess& operator=(const CalendarReaderProcess&) = delete;

  struct Result {
    enum class Status {
      read,     // the reader answered
      pending,  // the caller's time came first: the reader goes on, and `wait` takes it up
      gaveUp,   // the reader gave up the parse or an event on its own work, said so and ended
      ended,    // the reader ended without saying why (killed from outside), or said what it cannot say
      tooMuch,  // the reader said more than a file may: it was killed
      stopped,  // `stop` ended it
      failed,   // no reader: it could not start, or the file could not be handed over
    };
    Status status = Status::failed;
    /// The key of the file's content, once the reader has said it.
    std::optional<CalendarReading::Key> fileKey;
    /// In the file's order; all that came, whatever the status.
    std::vector<CalendarReading::EventRead> events;
    /// The folder, when a listing was asked.
    std::optional<CalendarReading::Listing> listing;
    /// What became of the record, when that was asked.
    std::optional<CalendarReading::RecordDone> record;
    /// The desktop's calendar store, when its listing was asked.
    std::optional<CalendarReading::StoreListing> storeListing;
    /// A store calendar's revision that was read, or that it is still at (`unchanged`).
    std::string revision;
    bool unchanged = false;
    /// Why the file was not read.
    std::optional<CalendarReading::Failure> failure;
    /// The file or the events left out as asked.
    std::vector<CalendarReading::Key> skipped;
    /// What the reader gave up on its own work; with `gaveUp`, the last one ended it.
    std::vector<CalendarReading::GiveUp> gaveUp;
    CalendarReading::Outcome outcome;
    std::vector<std::string> warnings;
    /// Warnings beyond `CalendarReading::maxWarningsPerFile`, dropped.
    std::size_t warningsLeftOut = 0;
  };

  /// Starts the reader unless it runs; false when it could not start or say it is ready before
  /// `deadline` (on the stopwatch).
  bool start(double deadline);
  /// Hands one file over, of which the reader may say `bytes`; false when the reader does not
  /// run or the file could not be sent.
  bool begin(const CalendarReading::Request& request, std::size_t bytes);
  /// Hands a folder to list over; false when the reader does not run or it could not be sent.
  bool begin(const CalendarReading::ListRequest& request);
  /// Hands a request about the record of what was given up over; as a folder to list.
  bool begin(const CalendarReading::RecordRequest& request);
  /// Hands a calendar of the desktop's store over, as a file is handed over.
  bool begin(const CalendarReading::StoreRequest& request, std::size_t bytes);
  /// Asks for the desktop's calendar store to be listed.
  bool beginStoreList();
  /// Whether the reader ended, or was stopped, since it last answered: it is then let go (the
  /// job under way with it) and reaped.
  bool lost();
  /// Takes what the reader says of the file handed over until `deadline` (on the stopwatch) at
  /// most; what has come already is taken even when the deadline has passed.
  Result wait(double deadline);
  /// The descriptor that becomes readable when the reader says something (-1 when none runs).
  int descriptor() const { return socket_; }
  /// Kills the reader and drops the job under way; a reader that does not end at once is reaped
  /// later (`reapEnded`).
  void abandon();
  /// From any thread: kills the reader; the wait under way ends, and none begins any more.
  void stop();
  /// Why the last start failed.
  const std::string& startError() const { return startError_; }
  /// How the readers let go since the last call ended, each once: those that ended or stopped
  /// without being asked to ("reader 4711 ended by signal 9 without being asked", "… stopped by
  /// signal 19 …", "… ended with status 1 …"), or said what they may not.
  std::vector<std::string> takeEndings() { return std::exchange(endings_, {}); }
  /// Bytes heard from the reader since it started.
  std::size_t heard() const { return heard_; }

  /// Reaps the killed readers that have ended since; none is waited for.
  static void reapEnded();
  /// Whether a reader killed is still there (stuck in the kernel on a mount that stalled).
  static bool lingers(pid_t pid);
  /// The reader's process, or -1.
  pid_t pid() const { return pid_; }

 private:
  enum class Wait { message, late, gone };
  /// Waits for the next message until `deadline`.
  Wait next(CalendarReading::Message& message, double deadline);
  Result finish(Result::Status status);
  /// Sends a job over, of which the answer may be `bytes`; `answer` is the one message that
  /// answers it, or `end` for a file, which says more.
  bool hand(CalendarReading::Kind kind, const std::string& body, CalendarReading::Kind answer, std::size_t bytes);
  /// Notes how the reader ended, if it has.
  bool noteEnding();
  /// A reader whose end closed is ending: waits a second at most for that to be noted (a loaded
  /// machine may take a moment).
  void awaitEnding();

  std::filesystem::path program_;
  std::string timeZoneId_;
  Stopwatch stopwatch_;
  std::mutex pidMutex_;  // `pid_` for `stop`
  pid_t pid_ = -1;
  int socket_ = -1;
  CalendarReading::Decoder in_;
  std::string startError_;
  std::atomic<bool> stopped_{false};

  // The file under way.
  bool busy_ = false;
  CalendarReading::Kind answer_ = CalendarReading::Kind::end;
  std::vector<std::string> endings_;
  bool noted_ = false;  // how the reader under way ended is among them
  std::size_t heard_ = 0;
  std::size_t maySay_ = 0;
  Result result_;
  std::size_t bytes_ = 0;
  bool lastGaveUp_ = false;
};
