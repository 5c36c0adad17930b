#pragma once
// The calendar reader program (ZerithCalendarReader) as the application runs it: started on the
// first file a calendar read needs and kept for the next ones, handed one file at a time, and
// killed when the parse of a file or one of its events takes longer than its bound, so that no
// calendar file can hold the reading thread longer. Which unit was under way then is read from
// the page the two share. A file still being read when the caller's own time is over is left to
// the reader, and taken up by the next wait. A killed reader is reaped once it has ended, never
// waited for; it ends too when this object goes, as its end of the stream closes.
#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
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
      late,     // the parse or an event took longer than its bound: the reader was killed
      ended,    // the reader ended (killed from outside, crashed), or said what it cannot say
      tooMuch,  // the reader said more than a file may: it was killed
      stopped,  // `stop` ended it
      failed,   // no reader: it could not start, or the file could not be handed over
    };
    Status status = Status::failed;
    /// In the file's order; all that came, whatever the status.
    std::vector<CalendarReading::Occurrence> occurrences;
    std::vector<CalendarReading::Skipped> skipped;
    CalendarReading::Outcome outcome;
    std::vector<std::string> warnings;
    /// Warnings beyond `CalendarReading::maxWarningsPerFile`, dropped.
    std::size_t warningsLeftOut = 0;
    /// What was under way when the reader was ended: `Progress::parse`, an event's place, or
    /// `Progress::idle`.
    std::int64_t unit = CalendarReading::Progress::idle;
  };

  /// Bounds of one file: seconds for its parse and for each of its events, and the bytes it may say.
  struct Bounds {
    double parseSeconds = 1;
    double eventSeconds = 1;
    std::size_t bytes = 32 * 1024 * 1024;
  };

  /// Starts the reader unless it runs; false when it could not start or say it is ready before
  /// `deadline` (on the stopwatch).
  bool start(double deadline);
  /// Hands one file over; false when the reader does not run or the file could not be sent.
  bool begin(const CalendarReading::Request& request, const Bounds& bounds);
  /// Waits for the file handed over until `deadline` (on the stopwatch) at most.
  Result wait(double deadline);
  /// The file handed over and not answered yet, if any.
  const CalendarReading::Request* pending() const { return busy_ ? &request_ : nullptr; }
  /// Kills the reader and drops the file under way.
  void abandon();
  /// From any thread: kills the reader; the wait under way ends, and none begins any more.
  void stop();
  /// Why the last start failed.
  const std::string& startError() const { return startError_; }
  /// Readers started so far.
  int starts() const { return starts_; }

  /// Reaps the killed readers that have ended since; none is waited for.
  static void reapEnded();

 private:
  enum class Wait { message, late, gone };
  /// Waits for the next message until `deadline`, or until the unit under way has taken its bound.
  Wait next(CalendarReading::Message& message, double deadline, bool& unitLate);
  /// Charges the unit under way with the time since it was seen to begin.
  bool unitOverdue();
  Result finish(Result::Status status);
  void end();

  std::filesystem::path program_;
  std::string timeZoneId_;
  Stopwatch stopwatch_;
  std::mutex pidMutex_;  // `pid_` for `stop`
  pid_t pid_ = -1;
  int socket_ = -1;
  CalendarReading::Progress* progress_ = nullptr;
  CalendarReading::Decoder in_;
  std::string startError_;
  int starts_ = 0;
  std::atomic<bool> stopped_{false};

  // The file under way.
  bool busy_ = false;
  CalendarReading::Request request_;
  Bounds bounds_;
  Result result_;
  std::size_t bytes_ = 0;
  std::uint64_t unitsSeen_ = 0;
  double unitSince_ = 0;
};
