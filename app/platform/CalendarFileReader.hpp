#pragma once
// One calendar file read with libical, one event at a time: its events that overlap a window,
// repeating events expanded to what libical's own walk of their rule gives there, at most
// `CalendarReading::maxInstances` per event and with at most `CalendarReading::maxSteps` steps per
// event. libical may take seconds on some rules, or never return, so this runs only in the
// calendar reader program (ZerithCalendarReader), which bounds the processor time of the parse,
// of each zone and of each event it begins; the application itself never calls it. The file is
// opened and read through `CalendarFiles`.
#include <cstdint>
#include <functional>
#include <string>

#include "model/Calendar.hpp"
#include "platform/CalendarReading.hpp"

namespace CalendarFileReader {

/// Where a read hands what it finds, as it finds it.
struct Sink {
  /// One event and its occurrences in the window.
  std::function<void(const CalendarReading::EventRead&)> event;
  /// The file could not be read.
  std::function<void(const CalendarReading::Failure&)> failed;
  /// The file or an event left out as the request asked, by its key.
  std::function<void(const CalendarReading::Key&)> skipped;
  /// An event given up on its own steps.
  std::function<void(const CalendarReading::GiveUp&)> gaveUp;
  /// A line for the application's log.
  std::function<void(const std::string&)> warning;
  /// What the read begins now, by its key: the parse of the file (`parse`), a time zone of it or
  /// one of its events.
  std::function<void(const CalendarReading::Key&, bool parse)> begin;
  /// The work begun last is over: what follows (freeing it) is no part of it.
  std::function<void()> end;
};

/// Reads `request.file`; floating and all-day times are placed in `user`.
CalendarReading::Outcome read(const CalendarReading::Request& request, const Calendar& user, const Sink& sink);

/// Reads `text`, a calendar as a whole (the desktop store's events of the window with their time
/// zones), as a file's content is read: its key goes to the sink before its parse, and what
/// `request.skip` names is left out. `request.file` is not opened.
CalendarReading::Outcome readText(const CalendarReading::Request& request, std::string text, const Calendar& user,
                                  const Sink& sink);

}  // namespace CalendarFileReader
