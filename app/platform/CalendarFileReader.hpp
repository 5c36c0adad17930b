#pragma once
// One calendar file read with libical: its events that overlap a window, repeating events
// expanded to what libical's own walk of their rule gives there, at most
// `EventKitCalendar::maxInstances` per event and with a bounded number of steps. libical may
// take seconds on some rules, or never return, so this runs only in the calendar reader program
// (ZerithCalendarReader), which the application ends at its bound; the application itself
// never calls it.
#include <cstdint>
#include <functional>
#include <string>

#include "model/Calendar.hpp"
#include "platform/CalendarReading.hpp"

namespace CalendarFileReader {

/// Where a read hands what it finds, as it finds it.
struct Sink {
  std::function<void(const CalendarReading::Occurrence&)> occurrence;
  /// An event left out as the request asked.
  std::function<void(const CalendarReading::Skipped&)> skipped;
  /// A line for the application's log.
  std::function<void(const std::string&)> warning;
  /// What the read begins now: `CalendarReading::Progress::parse`, or an event by its place.
  std::function<void(std::int64_t)> unit;
};

/// Reads `request.file`; floating and all-day times are placed in `user`.
CalendarReading::Outcome read(const CalendarReading::Request& request, const Calendar& user, const Sink& sink);

}  // namespace CalendarFileReader
