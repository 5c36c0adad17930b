#pragma once
// The desktop's calendar store (evolution-data-server) as the calendar reader program reads it
// through libecal: its enabled calendars, and a calendar's repeating events unexpanded (with their
// moved and cancelled occurrences) and one-off events of a window, with the time zones the store
// holds for them: the store never expands a rule, whose work only the reader bounds. A store or a backend that does not answer holds this program, never
// the application. What is read goes through the same reading, bounds and record as a file's.
#include <functional>
#include <string>

#include "model/Calendar.hpp"
#include "platform/CalendarFileReader.hpp"
#include "platform/CalendarReading.hpp"

namespace CalendarStore {

/// The store's enabled calendars; absent when this session has none.
CalendarReading::StoreListing list();

/// How a store calendar's read ended.
struct Answer {
  /// Still at the revision the request named: nothing was read.
  bool unchanged = false;
  /// The revision read: the store's own, else the key of the components' content.
  std::string revision;
  CalendarReading::Outcome outcome;
  /// Why it was not read (then nothing else holds).
  std::optional<CalendarReading::Failure> failure;
};

/// Reads one calendar of the store; its events and what was left out or given up go to `sink`
/// as a file's do.
Answer read(const CalendarReading::StoreRequest& request, const Calendar& user, const CalendarFileReader::Sink& sink);

}  // namespace CalendarStore
