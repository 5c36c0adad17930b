/*
 * Collects the titles of failed calendars in list order; one still reading discards even those
 * already collected.
 */
#include "ledgers/CalendarSeen.hpp"

std::vector<std::string> calendarsUnread(const std::vector<CalendarSeen>& calendars) {
  std::vector<std::string> unread;
  for (const auto& c : calendars) {
    if (c.state == CalendarSeen::State::reading) return {};
    if (c.state == CalendarSeen::State::failed) unread.push_back(c.title);
  }
  return unread;
}
