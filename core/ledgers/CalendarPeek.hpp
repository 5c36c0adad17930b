#pragma once
// The controller's latest look at the calendar: when it was read, whether the
// calendar may be read, the events of the next 48 hours, and whether that read finished.
// Not stored.
#include <vector>

#include "ledgers/CalendarSeen.hpp"
#include "ledgers/CalendarTrigger.hpp"
#include "model/Date.hpp"

struct CalendarPeek {
  enum class Access { full, denied, notAsked };

  Date readAt;
  Access access = Access::notAsked;
  std::vector<CalendarTrigger::Event> events;  // empty without full access
  /// Every calendar was read through. A read that did not finish (a file still being written, a
  /// calendar that did not answer, a read that failed) holds what it found: a trip in it counts,
  /// its lack of one says nothing.
  bool complete = true;
  /// The calendars the read found, each as it left it (with full access).
  std::vector<CalendarSeen> calendars{};

  bool operator==(const CalendarPeek&) const = default;
};
