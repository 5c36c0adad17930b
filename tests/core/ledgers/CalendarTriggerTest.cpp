/*
 * Checks how calendar events are picked as a reason for a full charge and turned into a charging
 * session. Titles are matched by whole words against keywords, and holidays and birthdays are left
 * out. The evening check looks for events tomorrow morning, the daytime check for events later
 * today, and the chosen event sets the session's deadline. Times are built as local wall-clock
 * times in Berlin and New York, so the edges of each window are tested in local hours, including
 * on a day when the clocks change.
 */
#include <gtest/gtest.h>

#include "ledgers/CalendarTrigger.hpp"

namespace {

using CalendarTrigger::Event;
const Calendar kBerlin = Calendar::gregorian("Europe/Berlin");
const Calendar kNewYork = Calendar::gregorian("America/New_York");
// These are the program's own default keywords, so the titles in the tests below, such as "Train"
// and "Flight to Oslo", count only while that list covers them.
const auto& kWords = CalendarTrigger::defaultKeywords;

// The id joins title and start, so two events with one title at different times stay distinct when
// one is dismissed.
Event timed(const std::string& title, Date start, std::string calendar = "Work") {
  return {title + "@" + std::to_string(start.secondsSince1970), title, false, start, std::move(calendar), false};
}
// The id leaves out the date, so all-day events with the same title share one id.
Event allDay(const std::string& title, Date start, std::string calendar = "Family") {
  return {title + "@day", title, true, start, std::move(calendar), false};
}

// Case and punctuation are ignored, and a keyword of several words must match whole words:
// "day-off" matches "day off", but "days off" does not. A keyword with no letters, "!!", matches
// nothing. The last case writes é as e plus a combining accent in the text and expects it to equal
// the single character.
TEST(CalendarTrigger, WholeWordMatching) {
  const struct {
    const char* text;
    const char* keyword;
    bool matches;
  } cases[] = {
      {"Tripoli meeting", "trip", false}, {"Business-trip", "trip", true},  {"TRAIN", "train", true},
      {"Day off!", "day off", true},      {"day-off", "day off", true},     {"days off", "day off", false},
      {"Trip to Berlin!", "trip", true},  {"Trip", "!!", false},            {"Zugfahrt nach Köln", "KÖLN", true},
      {"Flug ✈️ nach Rom", "flug", true}, {"", "trip", false},              {"Cafe\u0301 trip", "café", true},
  };
  for (const auto& c : cases) EXPECT_EQ(CalendarTrigger::matches(c.text, {c.keyword}), c.matches) << c.text;
  EXPECT_EQ(CalendarTrigger::words("Trip to Berlin!"), (std::vector<std::string>{"trip", "to", "berlin"}));
}

TEST(CalendarTrigger, KeywordsFromTheSetting) {
  EXPECT_EQ(CalendarTrigger::keywords(" Flight, ,TRAIN ,, "), (std::vector<std::string>{"flight", "train"}));
  EXPECT_EQ(CalendarTrigger::keywords(""), std::vector<std::string>{});
  // Tabs and no-break spaces are trimmed and duplicates are kept; a trailing newline, in the next
  // case, is not trimmed.
  EXPECT_EQ(CalendarTrigger::keywords("\tday off\u00a0,trip,trip"),
            (std::vector<std::string>{"day off", "trip", "trip"}));
  EXPECT_EQ(CalendarTrigger::keywords("a\n"), (std::vector<std::string>{"a\n"}));
}

TEST(CalendarTrigger, HolidaysAndBirthdaysNeverCount) {
  const Date d(1'780'000'000);
  EXPECT_TRUE(CalendarTrigger::isHoliday(allDay("National Day", d, "Holidays in France")));
  EXPECT_TRUE(CalendarTrigger::isHoliday(allDay("National Day", d, "日本の祝日")));
  EXPECT_TRUE(CalendarTrigger::isHoliday(allDay("x", d, "Jours fériés")));
  // The calendar's name decides, not the title: "Holiday trip" in a family calendar is an ordinary
  // event.
  EXPECT_FALSE(CalendarTrigger::isHoliday(allDay("Holiday trip", d, "Family")));
  auto birthday = timed("Trip", d);
  birthday.isBirthday = true;
  EXPECT_TRUE(CalendarTrigger::isHoliday(birthday));
}

TEST(CalendarTrigger, NightlyCheckFindsTomorrowMorningInTheEvening) {
  auto t = [](int d, int h, int mi = 0) { return *kBerlin.date(2026, 5, d, h, mi); };
  const auto oslo = timed("Flight to Oslo", t(5, 8));
  const struct {
    Date now;
    // The evening check runs from 19:00 up to but not including 23:00.
    bool found;
  } hours[] = {{t(4, 18, 59), false}, {t(4, 19), true}, {t(4, 20), true}, {t(4, 22, 59), true}, {t(4, 23), false}};
  for (const auto& h : hours)
    EXPECT_EQ(CalendarTrigger::decision({oslo}, h.now, kBerlin, false, kWords, {}).has_value(), h.found)
        << h.now.iso8601();

  const Date evening = t(4, 20);
  auto morning = [&](std::vector<Event> events, bool allDays = false, std::vector<std::string> words = kWords) {
    return CalendarTrigger::tomorrowMorning(events, evening, kBerlin, allDays, words);
  };
  // The morning window includes midnight and ends before 14:00, so 13:59 counts and 14:00 does
  // not.
  EXPECT_FALSE(morning({timed("Trip planning", t(5, 14))}));
  EXPECT_TRUE(morning({timed("Trip planning", t(5, 13, 59))}));
  EXPECT_TRUE(morning({timed("Train", t(5, 0))}));
  // All-day tomorrow: only when allowed, with any keywords; today's never.
  EXPECT_FALSE(morning({allDay("Conference", t(5, 0))}));
  // With all-day events allowed, no keyword is needed, so even an empty list finds the conference.
  EXPECT_TRUE(morning({allDay("Conference", t(5, 0))}, true, {}));
  EXPECT_FALSE(morning({allDay("Conference", t(4, 0))}, true));
  EXPECT_FALSE(CalendarTrigger::today({allDay("Trip", t(4, 0))}, t(4, 0, 1), kBerlin, kWords));
  EXPECT_FALSE(morning({allDay("National Day", t(5, 0), "Holidays in France")}, true));
  EXPECT_TRUE(morning({allDay("National Day", t(5, 0), "Family")}, true));
  // Earliest start wins; equal starts keep list order.
  const auto seven = timed("Train A", t(5, 7));
  const auto six = timed("Train B", t(5, 6));
  // The list puts 7:00 first, so only a comparison of start times can return the 6:00 train.
  EXPECT_EQ(morning({seven, six}), six);
  auto twin = timed("Train C", t(5, 6));
  twin.id = "other";
  EXPECT_EQ(morning({twin, six}), twin);
  // Dismissed events are dropped before the search.
  EXPECT_EQ(CalendarTrigger::decision({six, seven}, evening, kBerlin, false, kWords, {six.id}), seven);
}

TEST(CalendarTrigger, TodayNeedsHalfAnHourAhead) {
  auto t = [](int h, int mi) { return *kNewYork.date(2026, 3, 8, h, mi); };  // the spring-forward Sunday
  const Date now = t(10, 0);
  // At 10:00 an event must start at 10:30 or later; exactly 30 minutes ahead is enough.
  EXPECT_FALSE(CalendarTrigger::today({timed("Train to Lyon", t(10, 29))}, now, kNewYork, kWords));
  EXPECT_TRUE(CalendarTrigger::today({timed("Train to Lyon", t(10, 30))}, now, kNewYork, kWords));
  EXPECT_FALSE(CalendarTrigger::today({timed("Train to Lyon", t(9, 30))}, now, kNewYork, kWords));
  // Tomorrow's events are not today's.
  EXPECT_FALSE(CalendarTrigger::today({timed("Train", *kNewYork.date(2026, 3, 9, 8))}, now, kNewYork, kWords));
  // The day after the change: tomorrow's window is midnight to 2 PM local.
  const Date night = *kNewYork.date(2026, 3, 7, 21);
  EXPECT_TRUE(CalendarTrigger::tomorrowMorning({timed("Train", *kNewYork.date(2026, 3, 8, 13, 59))}, night, kNewYork,
                                               false, kWords));
  // This day has only 23 hours. Fourteen elapsed hours after midnight would end the window at
  // 15:00 and let the 14:00 train in, so the end must be a wall-clock time.
  EXPECT_FALSE(CalendarTrigger::tomorrowMorning({timed("Train", *kNewYork.date(2026, 3, 8, 14))}, night, kNewYork,
                                                false, kWords));
}

TEST(CalendarTrigger, SessionEndsAtTheEvent) {
  const Date midnight = *kBerlin.date(2026, 5, 5, 0);
  const Date now = *kBerlin.date(2026, 5, 4, 20);
  const auto s = CalendarTrigger::session(allDay("Conference", midnight), now, 80);
  // An all-day event has no hour of its own, so its deadline is 14:00 on its day; a timed event
  // uses its start.
  EXPECT_EQ(s.deadline, *kBerlin.date(2026, 5, 5, 14));
  EXPECT_EQ(s.origin, FullChargeSession::Origin::calendar("Conference"));
  EXPECT_TRUE(s.restoreOnUnplug);
  EXPECT_FALSE(s.restoreWhenFull);
  EXPECT_EQ(s.startedAt, now);
  EXPECT_EQ(s.limit, 80);
  EXPECT_EQ(CalendarTrigger::session(timed("Train", midnight + 8 * 3600), now, 80).deadline, midnight + 8 * 3600);
}

}  // namespace
