/*
 * Checks the exact strings Formatting returns, mostly through one table of labelled calls, then
 * through separate tests for date keys, time zones, a German locale and the choice of the app's
 * locale. Formatting reads a shared, assignable locale, so a test that changes it must put it
 * back, and tests that set none expect English to be in force. Instants are fixed literals, and
 * functions that compare with the present take "now" as an argument, so results don't move with
 * the clock.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <unicode/locid.h>

#include "model/Calendar.hpp"
#include "model/Formatting.hpp"
#include "support/LocaleScope.hpp"
#include "texts/Catalog.hpp"

namespace {

// Sets Formatting's locale for one test and puts the previous one back.
struct FormattingLocale {
  // Copied by value as the member is initialised, which happens before the constructor body
  // assigns the new locale. A reference here would follow that assignment and leave nothing to
  // restore.
  Locale saved = Formatting::locale();
  explicit FormattingLocale(const char* id) { Formatting::locale() = Locale{id}; }
  // Runs on every way out of the scope, including the early return of a failed ASSERT.
  ~FormattingLocale() { Formatting::locale() = saved; }
};

// One table row. The call is stored rather than made while the table is built, so it runs inside
// the loop's EXPECT, and the label says which row failed.
struct Case {
  const char* call;
  std::function<std::string()> run;
  std::string expected;
};

// Dereferences the optional without a check, so pass only complete timestamps with a zone. A bare
// day such as "2026-05-01" reads as nullopt.
Date utc(const char* iso) { return *Date::fromISO8601(iso); }

// Many rows sit in pairs on either side of a change of unit. hours(0.99) is 59.4 minutes and stays
// "59 min", while hours(0.995) is 59.7, rounds to 60 and becomes "1 h". span(23.4) rounds to 23
// months, but span(23.6) reaches 24 and turns into years; span(27) is 2.25 years, written as 2.3.
TEST(Formatting, EnglishTable) {
  LocaleScope scope;
  LocaleScope::pinEnglish();
  // ASSERT rather than EXPECT: the rows below assume en_US, so under another locale they would
  // only add a long list of misleading failures.
  ASSERT_EQ(Formatting::locale(), Locale{"en_US"});
  const auto cal = Calendar::gregorian("UTC");
  // Relative dates count calendar days, not elapsed hours: 23:00 on March 8 is only nine hours
  // before this instant, yet it reads "yesterday". Six days back is still counted in days; seven
  // days back shows the date.
  const Date now = utc("2026-03-09T08:00:00Z");  // a Monday morning
  // Rows shift this by multiples of 86400 seconds. That lands on the same clock time of another
  // day because the calendar is UTC, which has no daylight saving.
  const Date nineFive = utc("2026-03-09T09:05:00Z");
  using namespace Formatting;
  // Ties round away from zero: 78.5 gives 79% and 2.5 gives 3, where rounding half to even would
  // give 78% and 2. Minutes of the day wrap at 1440, so 1500 is minute 60, 1:00 AM, and -60 is
  // minute 1380, 11:00 PM. Weekdays run from 1 for Sunday to 7 for Saturday, and 0 wraps to
  // Saturday. monthYear returns a key it can't read unchanged.
  const std::vector<Case> cases = {
      {"percent 79.5", [] { return percent(79.5); }, "80%"},
      {"percent 79.4", [] { return percent(79.4); }, "79%"},
      {"percent 78.5 (a tie)", [] { return percent(78.5); }, "79%"},
      {"percent int 80", [] { return percent(80); }, "80%"},
      {"watts 4.56", [] { return watts(4.56); }, "4.6 W"},
      {"watts 4.96", [] { return watts(4.96); }, "5 W"},
      {"watts 4.25 (a tie)", [] { return watts(4.25); }, "4.3 W"},
      {"watts 9.96", [] { return watts(9.96); }, "10 W"},
      {"watts -65.4", [] { return watts(-65.4); }, "65 W"},
      {"watts 0.04", [] { return watts(0.04); }, "0 W"},
      {"watts 12345", [] { return watts(12345); }, "12345 W"},
      {"decimal 3.14159/2", [] { return decimal(3.14159, 2); }, "3.14"},
      {"decimal 1234.5/2", [] { return decimal(1234.5, 2); }, "1234.50"},
      {"decimal 0.125/2 (a tie)", [] { return decimal(0.125, 2); }, "0.13"},
      {"decimal 2.5/0 (a tie)", [] { return decimal(2.5, 0); }, "3"},
      {"integer 12345", [] { return integer(12345); }, "12,345"},
      {"usd 1299", [] { return usd(1299); }, "$1,299"},
      {"money EUR", [] { return money(5, "EUR"); }, "€5"},
      {"clock -5", [] { return clock(-5); }, "0:00"},
      {"clock 45", [] { return clock(45); }, "0:45"},
      {"clock 125", [] { return clock(125); }, "2:05"},
      {"clock 1600", [] { return clock(1600); }, "26:40"},
      {"hoursRounded 90", [] { return std::to_string(hoursRounded(90)); }, "2"},
      {"hoursRounded 89", [] { return std::to_string(hoursRounded(89)); }, "1"},
      {"hoursRounded 150 (a tie)", [] { return std::to_string(hoursRounded(150)); }, "3"},
      {"duration 59", [] { return duration(59); }, "59 min"},
      {"duration 60", [] { return duration(60); }, "1 h"},
      {"duration 61", [] { return duration(61); }, "1 h 1 min"},
      {"duration 125", [] { return duration(125); }, "2 h 5 min"},
      {"duration 0", [] { return duration(0); }, "0 min"},
      {"duration -3", [] { return duration(-3); }, "0 min"},
      {"hours 0.5", [] { return hours(0.5); }, "30 min"},
      {"hours 0.99", [] { return hours(0.99); }, "59 min"},
      {"hours 0.995", [] { return hours(0.995); }, "1 h"},
      {"hours 0.004", [] { return hours(0.004); }, "0 h"},
      {"hours 2.5", [] { return hours(2.5); }, "3 h"},
      {"hours -0.5", [] { return hours(-0.5); }, "-1 h"},
      {"span 23.4", [] { return span(23.4); }, "about 23 months"},
      {"span 23.6", [] { return span(23.6); }, "about 2 years"},
      {"span 30", [] { return span(30); }, "about 2.5 years"},
      {"span 27 (a tie in tenths of a year)", [] { return span(27); }, "about 2.3 years"},
      {"span 0.2", [] { return span(0.2); }, "about 1 months"},
      {"relativeDate earlier today", [&] { return relativeDate(utc("2026-03-09T00:30:00Z"), now, cal); }, "today"},
      {"relativeDate 9 hours ago, previous day",
       [&] { return relativeDate(utc("2026-03-08T23:00:00Z"), now, cal); }, "yesterday"},
      {"relativeDate six days back", [&] { return relativeDate(utc("2026-03-03T12:00:00Z"), now, cal); }, "6 days ago"},
      {"relativeDate seven days back", [&] { return relativeDate(utc("2026-03-02T12:00:00Z"), now, cal); }, "Mar 2"},
      {"relativeDate tomorrow", [&] { return relativeDate(utc("2026-03-10T07:00:00Z"), now, cal); }, "Mar 10"},
      {"at later today", [&] { return at(nineFive, now, cal); }, "at 9:05 AM"},
      {"at tomorrow", [&] { return at(nineFive + 86400, now, cal); }, "tomorrow at 9:05 AM"},
      {"at in three days", [&] { return at(nineFive + 3 * 86400, now, cal); }, "on Mar 12 at 9:05 AM"},
      {"at yesterday", [&] { return at(nineFive - 86400, now, cal); }, "on Mar 8 at 9:05 AM"},
      {"when today", [&] { return when(nineFive, now, cal); }, "Today, 9:05 AM"},
      {"when eight days back", [&] { return when(nineFive - 8 * 86400, now, cal); }, "Mar 1, 9:05 AM"},
      {"time 9:05", [&] { return time(nineFive, cal); }, "9:05 AM"},
      {"time 21:05", [&] { return time(nineFive + 12 * 3600, cal); }, "9:05 PM"},
      {"time minuteOfDay 0", [] { return time(0); }, "12:00 AM"},
      {"time minuteOfDay 545", [] { return time(545); }, "9:05 AM"},
      {"time minuteOfDay 1500", [] { return time(1500); }, "1:00 AM"},
      {"time minuteOfDay -60", [] { return time(-60); }, "11:00 PM"},
      {"timeWithoutPeriod 545", [] { return timeWithoutPeriod(545).value_or("absent"); }, "9:05"},
      {"timeWithoutPeriod date", [&] { return timeWithoutPeriod(nineFive, cal).value_or("absent"); }, "9:05"},
      {"weekdays 1", [] { return weekdays(1); }, "Sundays"},
      {"weekdays 7", [] { return weekdays(7); }, "Saturdays"},
      {"weekdays 0", [] { return weekdays(0); }, "Saturdays"},
      {"weekdays 4", [] { return weekdays(4); }, "Wednesdays"},
      {"weekdayShort 2", [] { return weekdayShort(2); }, "Mon"},
      {"weekdayShort 1", [] { return weekdayShort(1); }, "Sun"},
      {"weekdayShort 7", [] { return weekdayShort(7); }, "Sat"},
      {"monthYear 2026-03-07", [] { return monthYear("2026-03-07"); }, "March 2026"},
      {"monthYear 2026-3-7", [] { return monthYear("2026-3-7"); }, "March 2026"},
      {"monthYear 2026-13-01", [] { return monthYear("2026-13-01"); }, "2026-13-01"},
      {"monthYear 2026-03", [] { return monthYear("2026-03"); }, "2026-03"},
      {"monthYear 2026-03-xx", [] { return monthYear("2026-03-xx"); }, "2026-03-xx"},
      {"monthName with year", [&] { return monthName(now, true, cal); }, "March 2026"},
      {"monthName without year", [&] { return monthName(now, false, cal); }, "March"},
      {"monthDay", [&] { return monthDay(now, cal); }, "Mar 9"},
      {"weekSpan same month", [] { return weekSpan("2026-03-02", "2026-03-08"); }, "Mar 2 to 8"},
      {"weekSpan two months", [] { return weekSpan("2026-03-30", "2026-04-05"); }, "Mar 30 to Apr 5"},
      {"weekSpan malformed", [] { return weekSpan("nope", "2026-04"); }, " 0 to 0"},
      {"day UTC+1", [] { return day(utc("2026-03-07T23:30:00Z"), Calendar::fixedOffset(3600)); }, "2026-03-08"},
      {"day UTC", [] { return day(utc("2026-03-07T23:30:00Z"), Calendar::gregorian("UTC")); }, "2026-03-07"},
      {"capitalizedFirst", [] { return capitalizedFirst("ébc déf"); }, "Ébc déf"},
      {"capitalizedFirst empty", [] { return capitalizedFirst(""); }, ""},
  };
  // The lambdas that capture by reference use locals of this test, so they must run before it
  // returns.
  for (const auto& c : cases) EXPECT_EQ(c.run(), c.expected) << c.call;
}

TEST(Formatting, MonthAndDayReadsTheKey) {
  EXPECT_EQ(Formatting::monthAndDay("2026-03-07"), (std::pair<std::string, int>{"Mar", 7}));
  // The month is not checked: the calendar rolls month 13 into January.
  EXPECT_EQ(Formatting::monthAndDay("2026-13-01"), (std::pair<std::string, int>{"Jan", 1}));
  // A key without a day yields an empty month and day 0 instead of an exception.
  EXPECT_EQ(Formatting::monthAndDay("2026-03"), (std::pair<std::string, int>{"", 0}));
}

TEST(Formatting, DatesFollowTheCalendarsZone) {
  const auto berlin = Calendar::gregorian("Europe/Berlin");
  const Date instant = utc("2026-03-07T23:30:00Z");  // 00:30 on March 8 in Berlin
  EXPECT_EQ(Formatting::time(instant, berlin), "12:30 AM");
  EXPECT_EQ(Formatting::monthDay(instant, berlin), "Mar 8");
  // This "now" is 23:00 on March 8 in Berlin, the same local day as the instant. In UTC the two
  // fall on March 8 and March 7, so only the calendar passed in turns "today" into "yesterday".
  EXPECT_EQ(Formatting::relativeDate(instant, utc("2026-03-08T22:00:00Z"), berlin), "today");
  EXPECT_EQ(Formatting::relativeDate(instant, utc("2026-03-08T22:00:00Z"), Calendar::gregorian("UTC")), "yesterday");
}

TEST(Formatting, TwentyFourHourLocaleAndGermanNumbers) {
  LocaleScope scope;
  LocaleScope::pinEnglish();
  // Must come after pinEnglish, or English would overwrite it. Being declared after the
  // LocaleScope, it is also destroyed first, so the English locale is back before that scope ends.
  FormattingLocale german("de_DE");
  const auto cal = Calendar::gregorian("UTC");
  const Date nineFive = utc("2026-03-09T09:05:00Z");
  // German time has no AM or PM to leave out, and nullopt says so. The argument is minutes since
  // midnight: 545 is 9 * 60 + 5.
  EXPECT_EQ(Formatting::timeWithoutPeriod(545), std::nullopt);
  EXPECT_EQ(Formatting::timeWithoutPeriod(nineFive, cal), std::nullopt);
  EXPECT_EQ(Formatting::time(545), "09:05");
  // decimal takes the locale's separator but does not group thousands, while integer below does.
  EXPECT_EQ(Formatting::decimal(1234.5, 2), "1234,50");
  EXPECT_EQ(Formatting::integer(12345), "12.345");
  // The gap is a no-break space. An ordinary space looks the same in a failure message but would
  // not match.
  EXPECT_EQ(Formatting::percent(80), "80\u00A0%");
  EXPECT_EQ(Formatting::watts(4.56), "4,6 W");
  EXPECT_EQ(Formatting::usd(5), "5\u00A0$");
  EXPECT_EQ(Formatting::monthDay(nineFive, cal), "9. März");
  EXPECT_EQ(Formatting::weekdayShort(2), "Mo.");
  // Words follow the process's locale (still English), figures follow Formatting's.
  EXPECT_EQ(Formatting::span(30), "about 2,5 years");
  EXPECT_EQ(Formatting::duration(61), "1 h 1 min");
}

TEST(Formatting, AppLocaleKeepsTheRegionAndTakesTheCatalogsLanguage) {
  LocaleScope scope;
  LocaleScope::pinEnglish();
  UErrorCode status = U_ZERO_ERROR;
  // Changing ICU's default affects the whole process, so the old one is kept for the end of the
  // test. The checks in between are EXPECT on purpose of order: an ASSERT would return before the
  // cleanup.
  const icu::Locale saved = icu::Locale::getDefault();
  icu::Locale::setDefault(icu::Locale("de_DE"), status);
  EXPECT_EQ(Formatting::appLocale().identifier, "en_DE");  // no German table: English words, German regional forms
  // With a German table present, the same ICU default now gives German words too. relativeDate
  // picks up "heute" although this test never assigns Formatting's own locale.
  Meaning::installTable("de", {{"date.today", "heute"}});
  EXPECT_EQ(Formatting::appLocale().identifier, "de_DE");
  EXPECT_EQ(Formatting::relativeDate(utc("2026-03-09T01:00:00Z"), utc("2026-03-09T08:00:00Z"),
                                     Calendar::gregorian("UTC")),
            "heute");
  // French has no table, so the language falls back to English, while the region and the calendar
  // keyword are carried over.
  icu::Locale::setDefault(icu::Locale("fr_CA@calendar=gregorian"), status);
  EXPECT_EQ(Formatting::appLocale().identifier, "en_CA@calendar=gregorian");
  // LANGUAGE lists languages by preference. German comes first and has a table, so it replaces the
  // language only; region and keyword still come from ICU's default.
  setenv("LANGUAGE", "de:fr", 1);
  EXPECT_EQ(Formatting::appLocale().identifier, "de_CA@calendar=gregorian");
  unsetenv("LANGUAGE");
  Meaning::installTable("de", {});
  icu::Locale::setDefault(saved, status);
  EXPECT_EQ(Formatting::appLocale().identifier, "en_US");
}

}  // namespace
