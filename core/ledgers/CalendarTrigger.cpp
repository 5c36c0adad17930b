/*
 * Picks the event that counts as a trip by cutting titles and keywords into lowercase words and
 * looking for a keyword's words inside the title's. The searches walk the events by start time and
 * return a copy of the first that passes, so the earliest trip wins. `upcoming` asks for today
 * before tomorrow, while `decision` drops dismissed events and looks only at tomorrow. `session`
 * turns a chosen event into a full charge with a deadline.
 */
#include "ledgers/CalendarTrigger.hpp"

#include "ledgers/LocalClock.hpp"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace CalendarTrigger {

const std::vector<std::string> defaultKeywords{"flight", "travel", "trip", "airport", "train", "departure", "offsite"};

namespace {

const std::vector<std::string> kHolidayWords{"holiday", "holidays", "feiertag", "feiertage",
                                             "férié",   "fériés",   "festivo",  "festivos"};

bool isWordCharacter(UChar32 c) {
  return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

bool isMark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

// Unicode space separators and tabs; line breaks are kept.
bool isTrimmed(UChar32 c) { return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR; }

// A space on both sides of each word lets a plain substring search match whole words: the keyword
// "train" becomes " train ", which is found in " train to rome " but not in " training day ".
std::string joined(const std::vector<std::string>& words) {
  std::string out = " ";
  for (const auto& w : words) out += w + " ";
  return words.empty() ? "  " : out;
}

// The keywords' needles, made once for a whole search.
class Matcher {
 public:
  explicit Matcher(const std::vector<std::string>& keywords) {
    for (const auto& keyword : keywords) {
      const auto k = words(keyword);
      // A keyword without letters or digits, such as "--", is dropped: its needle would be two
      // spaces, the same as the haystack of an empty title, and so would match it.
      if (!k.empty()) needles_.push_back(joined(k));
    }
  }
  bool operator()(const std::string& text) const {
    if (needles_.empty()) return false;
    const std::string haystack = joined(words(text));
    for (const auto& needle : needles_)
      if (haystack.find(needle) != std::string::npos) return true;
    return false;
  }

 private:
  std::vector<std::string> needles_;
};

// The events by start, earliest first; equal starts keep their list order.
std::vector<const Event*> byStart(const std::vector<Event>& events) {
  // The pointers refer to the caller's list, so they may be used only while that list lives
  // unchanged.
  std::vector<const Event*> out;
  out.reserve(events.size());
  for (const auto& e : events) out.push_back(&e);
  std::stable_sort(out.begin(), out.end(), [](const Event* a, const Event* b) { return a->start < b->start; });
  return out;
}

}  // namespace

std::vector<std::string> words(const std::string& text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    // Plain ASCII, the usual title: the same runs without the Unicode machinery.
    std::vector<std::string> out;
    std::string run;
    for (char c : text) {
      if (c >= 'A' && c <= 'Z') {
        run += static_cast<char>(c - 'A' + 'a');
      } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        run += c;
      } else if (!run.empty()) {
        out.push_back(std::move(run));
        run.clear();
      }
    }
    if (!run.empty()) out.push_back(std::move(run));
    return out;
  }
  icu::UnicodeString lower = icu::UnicodeString::fromUTF8(text);
  // The root locale keeps the result independent of the user's language; Turkish rules would turn
  // "TRIP" into "trıp", which does not match "trip".
  lower.toLower(icu::Locale::getRoot());
  // Canonically equal texts match: "café" typed with a combining accent is "café".
  UErrorCode status = U_ZERO_ERROR;
  if (const auto* nfc = icu::Normalizer2::getNFCInstance(status); U_SUCCESS(status)) {
    auto normalized = nfc->normalize(lower, status);
    if (U_SUCCESS(status)) lower = std::move(normalized);
  }
  std::vector<std::string> out;
  icu::UnicodeString run;
  auto flush = [&] {
    if (run.isEmpty()) return;
    std::string utf8;
    run.toUTF8String(utf8);
    out.push_back(std::move(utf8));
    run.remove();
  };
  for (int32_t i = 0; i < lower.length();) {
    const UChar32 c = lower.char32At(i);
    // A combining mark belongs to the letter before it, as one character on screen.
    if (isWordCharacter(c) || (isMark(c) && !run.isEmpty())) run.append(c);
    else flush();
    i = lower.moveIndex32(i, 1);
  }
  flush();
  return out;
}

bool matches(const std::string& text, const std::vector<std::string>& keywords) { return Matcher(keywords)(text); }

std::vector<std::string> keywords(const std::string& text) {
  std::vector<std::string> out;
  std::size_t begin = 0;
  // After the last piece `begin` is size + 1, which ends the loop. "Train, ,Bus Trip" gives
  // "train" and "bus trip"; the blank piece is trimmed to nothing and skipped.
  while (begin <= text.size()) {
    std::size_t end = text.find(',', begin);
    if (end == std::string::npos) end = text.size();
    icu::UnicodeString piece = icu::UnicodeString::fromUTF8(text.substr(begin, end - begin));
    int32_t from = 0;
    int32_t to = piece.length();
    while (from < to && isTrimmed(piece.char32At(from))) from = piece.moveIndex32(from, 1);
    while (to > from) {
      const int32_t prev = piece.moveIndex32(to, -1);
      if (!isTrimmed(piece.char32At(prev))) break;
      to = prev;
    }
    icu::UnicodeString trimmed(piece, from, to - from);
    trimmed.toLower(icu::Locale::getRoot());
    if (!trimmed.isEmpty()) {
      std::string utf8;
      trimmed.toUTF8String(utf8);
      out.push_back(std::move(utf8));
    }
    begin = end + 1;
  }
  return out;
}

bool isHoliday(const Event& event) {
  if (event.isBirthday) return true;
  if (matches(event.calendarTitle, kHolidayWords)) return true;
  // A substring search, because Japanese is written without spaces: "日本の祝日" is a single word to
  // `words`, so whole-word matching would miss the ending.
  return event.calendarTitle.find("祝日") != std::string::npos || event.calendarTitle.find("休日") != std::string::npos;
}

bool isEvening(Date date, const Calendar& calendar) {
  const int hour = calendar.hour(date);
  return hour >= eveningStarts && hour < eveningEnds;
}

std::optional<Event> today(const std::vector<Event>& events, Date now, const Calendar& calendar,
                           const std::vector<std::string>& keywords) {
  const LocalClock clock(calendar);
  const Matcher matches(keywords);
  const long long day = clock.at(now).day;
  // Cheap tests first; holidays are only looked at for an event that would count.
  for (const Event* e : byStart(events)) {
    // An event exactly 30 minutes ahead still counts: at 10:00 one at 10:30 passes and one at
    // 10:29 does not. Past events have a negative lead and fail the same test.
    if (e->isAllDay || e->start - now < sameDayLead || clock.at(e->start).day != day) continue;
    if (!matches(e->title) || isHoliday(*e)) continue;
    return *e;
  }
  return std::nullopt;
}

std::optional<Event> tomorrowMorning(const std::vector<Event>& events, Date now, const Calendar& calendar,
                                     bool includeAllDay, const std::vector<std::string>& keywords) {
  const Date tomorrow = calendar.addingDays(calendar.startOfDay(now), 1);
  const auto c = calendar.components(tomorrow);
  // Built from the clock time, not as midnight plus 14 hours, which would be 13:00 or 15:00 on a
  // day when the clocks change by an hour. An event at 13:59 counts, one at 14:00 does not.
  const auto cutoff = calendar.date(c.year, c.month, c.day, morningEnds);
  if (!cutoff) return std::nullopt;
  const LocalClock clock(calendar);
  const Matcher matches(keywords);
  const long long tomorrowDay = clock.at(tomorrow).day;
  for (const Event* e : byStart(events)) {
    if (e->isAllDay) {
      // An all-day event needs no trip word. As it starts with the day, it comes before a timed
      // trip later that morning and is returned in its place.
      if (includeAllDay && clock.at(e->start).day == tomorrowDay && !isHoliday(*e)) return *e;
    } else if (tomorrow <= e->start && e->start < *cutoff && matches(e->title) && !isHoliday(*e)) {
      return *e;
    }
  }
  return std::nullopt;
}

std::optional<Event> upcoming(const std::vector<Event>& events, Date now, const Calendar& calendar,
                              bool includeAllDay, const std::vector<std::string>& keywords) {
  if (auto e = today(events, now, calendar, keywords)) return e;
  return tomorrowMorning(events, now, calendar, includeAllDay, keywords);
}

std::optional<Event> decision(const std::vector<Event>& events, Date now, const Calendar& calendar,
                              bool includeAllDay, const std::vector<std::string>& keywords,
                              const std::set<std::string>& dismissed) {
  if (!isEvening(now, calendar)) return std::nullopt;
  // Filtered before the search, so that a dismissed trip does not hide the next one of the same
  // morning.
  std::vector<Event> remaining;
  for (const auto& e : events)
    if (!dismissed.count(e.id)) remaining.push_back(e);
  return tomorrowMorning(remaining, now, calendar, includeAllDay, keywords);
}

FullChargeSession session(const Event& event, Date now, std::int64_t limit) {
  const Date deadline = event.isAllDay ? event.start + allDayDeadline : event.start;
  // The two flags are restore on unplug, yes, and restore when full, no: reaching 100 percent does
  // not end a trip's charge.
  return FullChargeSession::make(now, deadline, FullChargeSession::Origin::calendar(event.title), true, false, limit);
}

}  // namespace CalendarTrigger
