#pragma once
// The calendar reader program (ZerithCalendarReader) as the application runs it: started on the
// first file a calendar read needs, handed one file at a time, waited for no longer than the
// bound of each file, and killed at that bound, so that no calendar file can hold the reading
// thread longer. A killed reader is started again for the next file. The reader ends with this
// object (or with the thread that started it).
#include <sys/types.h>

#include <filesystem>
#include <functional>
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
      read,    // the reader answered in time
      late,    // the bound passed first: the reader was killed
      failed,  // the reader could not start, or ended, or said something it cannot say
    };
    Status status = Status::failed;
    /// In the file's order; when not read, the single events alone if they all came, else none.
    std::vector<CalendarReading::Occurrence> occurrences;
    /// Every single event of the file came.
    bool singlesDone = false;
    CalendarReading::Outcome outcome;
    std::vector<std::string> warnings;
  };

  /// Starts the reader unless it runs; false when it could not start or say it is ready before
  /// `deadline` (on the stopwatch).
  bool start(double deadline);
  /// Reads one file, giving up at `deadline` (on the stopwatch).
  Result read(const CalendarReading::Request& request, double deadline);
  /// Why the last start failed.
  const std::string& startError() const { return startError_; }
  /// Readers started so far.
  int starts() const { return starts_; }

 private:
  enum class Wait { message, late, gone };
  /// Waits for the next message until `deadline`.
  Wait next(CalendarReading::Message& message, double deadline);
  void end();

  std::filesystem::path program_;
  std::string timeZoneId_;
  Stopwatch stopwatch_;
  pid_t pid_ = -1;
  int socket_ = -1;
  CalendarReading::Decoder in_;
  std::string startError_;
  int starts_ = 0;
};
