#pragma once
// Which calendar event is a trip that deserves a full charge, and when: a timed
// event later today or tomorrow morning whose title holds a trip word, or, when
// allowed, an all-day event tomorrow. Birthdays and holiday calendars never count.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ledgers/FullChargeSession.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"

namespace CalendarTrigger {

struct Event {
  std::string id;             // the occurrence: calendar item identifier "@" start
  std::string title;          // empty when the event has none
  bool isAllDay = false;
  Date start;                 // an all-day event: the start of its day
  std::string calendarTitle;
  bool isBirthday = false;
  bool operator==(const Event&) const = default;
};

/// Trip words while the user has set none.
extern const std::vector<std::string> defaultKeywords;
inline constexpr int eveningStarts = 19;           // the nightly check runs in hours 19..<23
inline constexpr int eveningEnds = 23;
inline constexpr int morningEnds = 14;             // a timed event tomorrow counts before 14:00
inline constexpr double lookAhead = 129'600;       // 36 hours: the nightly check's events
inline constexpr double peekLookAhead = 172'800;   // 48 hours: the calendar peek's events
inline constexpr double sameDayLead = 1'800;       // an event today counts from 30 minutes ahead
inline constexpr double allDayDeadline = 50'400;   // an all-day trip's charge ends 14 hours after its start

/// The lowercased runs of letters and digits of a text (internal; open for tests).
std::vector<std::string> words(const std::string& text);
/// Whole-word matching that ignores case and punctuation; a keyword of several words
/// matches them in sequence.
bool matches(const std::string& text, const std::vector<std::string>& keywords);
/// The trip words of the setting's text: comma separated, trimmed, lowercased.
std::vector<std::string> keywords(const std::string& text);  // keywords(from:)
bool isHoliday(const Event& event);
bool isEvening(Date date, const Calendar& calendar);

/// The trip still to come today.
std::optional<Event> today(const std::vector<Event>& events, Date now, const Calendar& calendar,
                           const std::vector<std::string>& keywords);
/// The trip of tomorrow morning (or tomorrow's all-day event, when allowed).
std::optional<Event> tomorrowMorning(const std::vector<Event>& events, Date now, const Calendar& calendar,
                                     bool includeAllDay, const std::vector<std::string>& keywords);
/// `today`, else `tomorrowMorning`.
std::optional<Event> upcoming(const std::vector<Event>& events, Date now, const Calendar& calendar,
                              bool includeAllDay, const std::vector<std::string>& keywords);
/// The nightly check: tomorrow's trip, only in the evening, dismissed events left out.
std::optional<Event> decision(const std::vector<Event>& events, Date now, const Calendar& calendar,
                              bool includeAllDay, const std::vector<std::string>& keywords,
                              const std::set<std::string>& dismissed);
/// The full charge for a trip: ends on unplug or at the event (14 hours into an all-day one).
FullChargeSession session(const Event& event, Date now, std::int64_t limit);  // session(for:now:limit:)

}  // namespace CalendarTrigger
