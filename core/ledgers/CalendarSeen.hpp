#pragma once
// One calendar as the last read saw it: its title, where it comes from and whether it was read.
#include <string>
#include <vector>

/// One calendar as the last read saw it: for the settings' list and the plan card.
struct CalendarSeen {
  enum class Origin { store, folder };         // the desktop's calendar store, or the chosen folder
  enum class State { read, reading, failed };  // read through; not finished yet; could not be read
  std::string title{};
  Origin origin = Origin::folder;
  State state = State::read;
  std::string failure{};  // why, in a short plain phrase, when failed
  /// The account a calendar of the store belongs to, where another of the store has its title.
  std::string account{};
  bool operator==(const CalendarSeen&) const = default;
};

/// Calendars a read found that did not answer over several reads: none while any other is still
/// being read, so that a slow one is not called unreadable beside one that fails.
std::vector<std::string> calendarsUnread(const std::vector<CalendarSeen>& calendars);
