#pragma once
// The controller's latest look at the calendar: when it was read, whether the
// calendar may be read, and the events of the next 48 hours. Not stored.
#include <vector>

#include "ledgers/CalendarTrigger.hpp"
#include "model/Date.hpp"

struct CalendarPeek {
  enum class Access { full, denied, notAsked };

  Date readAt;
  Access access = Access::notAsked;
  std::vector<CalendarTrigger::Event> events;  // empty without full access

  bool operator==(const CalendarPeek&) const = default;
};
