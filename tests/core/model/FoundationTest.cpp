/*
 * Checks the model's basic values at the edges of what they accept: ISO 8601 dates, JSON numbers
 * and nesting, calendar arithmetic, detail levels and bundle identifiers. Each test builds its own
 * input and shares no state with the others, so their order doesn't matter. Bad input is reported
 * in different ways: date parsing and optional lookups give nullopt, typed JSON reads throw
 * DecodingError, and parseOutside returns a discarded value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/AppInfo.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/DetailLevel.hpp"
#include "model/Json.hpp"
#include "model/OutsideJson.hpp"

namespace {

TEST(Date, Iso8601WholeSecondsUtc) {
  // The fraction is dropped, not rounded: 0.75 would otherwise push the time to 07:30:01.
  EXPECT_EQ(Date(1'777'620'600.75).iso8601(), "2026-05-01T07:30:00Z");
  EXPECT_EQ(Date::fromISO8601("2026-05-01T07:30:00Z"), Date(1'777'620'600));
  EXPECT_EQ(Date::fromISO8601("2026-05-01T09:30:00+02:00"), Date(1'777'620'600));
  // In turn these lack a time, lack a zone, carry a fraction of a second, and aren't a timestamp
  // at all.
  for (const char* bad : {"2026-05-01", "2026-05-01T07:30:00", "2026-05-01T07:30:00.5Z", "yesterday"})
    EXPECT_EQ(Date::fromISO8601(bad), std::nullopt) << bad;
  EXPECT_THROW(Json(5).get<Date>(), jsonc::DecodingError);
}

// Only real instants that a four-digit year writes back read as dates; anything else is no date.
TEST(Date, ImpossibleFieldsAndUnwritableDatesAreRejected) {
  struct Case {
    const char* text;
    std::optional<Date> expected;
  };
  // An offset is subtracted to reach UTC, so 07:30 at -23:59 is 07:29 on the next day. The range
  // limit applies after that step, which is why a text with year 9999 or 0000 can still be
  // refused. 2000 is a leap year because 400 divides it; 1900 is not.
  const Case cases[] = {
      {"2026-02-30T07:30:00Z", std::nullopt},
      {"2026-02-29T07:30:00Z", std::nullopt},  // not a leap year
      {"2028-02-29T07:30:00Z", Date(1'835'422'200)},
      {"2000-02-29T00:00:00Z", Date(951'782'400)},
      {"1900-02-29T00:00:00Z", std::nullopt},
      {"2026-04-31T00:00:00Z", std::nullopt},
      {"2026-05-01T07:30:60Z", std::nullopt},
      {"9999-12-31T23:59:60Z", std::nullopt},
      {"2026-05-01T24:00:00Z", std::nullopt},
      {"2026-05-01T07:30:00+01:60", std::nullopt},
      {"2026-05-01T07:30:00+24:00", std::nullopt},
      {"2026-05-01T07:30:00-23:59", Date(1'777'620'600 + 23 * 3600 + 59 * 60)},
      {"9999-12-31T23:59:59Z", Date(253'402'300'799)},
      {"9999-12-31T23:59:59-00:01", std::nullopt},  // year 10000 in UTC
      {"0000-01-01T00:00:00Z", Date(-62'167'219'200)},
      {"0000-01-01T00:30:00+01:00", std::nullopt},  // year -1 in UTC
  };
  for (const auto& c : cases) EXPECT_EQ(Date::fromISO8601(c.text), c.expected) << c.text;
  EXPECT_THROW(Json("9999-12-31T23:59:60Z").get<Date>(), jsonc::DecodingError);
}

TEST(Date, WritesWhatItReadsAndClampsWhatNoYearCanWrite) {
  for (const char* text : {"0000-01-01T00:00:00Z", "1969-12-31T23:59:59Z", "2028-02-29T12:00:00Z",
                           "9999-12-31T23:59:59Z"})
    EXPECT_EQ(Date::fromISO8601(text)->iso8601(), text);
  // Half a second before 1970 belongs to the second that started earlier. Cutting towards zero
  // would give 1970-01-01T00:00:00Z.
  EXPECT_EQ(Date(-0.5).iso8601(), "1969-12-31T23:59:59Z");
  EXPECT_EQ(Date(1e300).iso8601(), "9999-12-31T23:59:59Z");
  EXPECT_EQ(Date(-1e300).iso8601(), "0000-01-01T00:00:00Z");
  // NaN has no nearest end to clamp to; it is written as the earliest date.
  EXPECT_EQ(Date(std::nan("")).iso8601(), "0000-01-01T00:00:00Z");
  // JSON holds the clamped text, so reading it back gives the last second of 9999 and not the
  // original value.
  EXPECT_EQ(Json(Date(1e300)).get<Date>(), Date(253'402'300'799));
}

// Whole numbers written with a point fit only when they lie inside the type's range.
TEST(Json, WholeNumbersWithAPointAtTheEndsOfTheRange) {
  // "limit" is 2^63, one more than the largest int64. That maximum rounds up to 2^63 as a double,
  // so a plain "not greater than max" check in doubles would let it through. "low" is exactly
  // -2^63 and fits. "uHigh" is 2^64 - 2048, the largest double below 2^64.
  const Json j = Json::parse(R"({"limit":9223372036854775808.0,"low":-9223372036854775808.0,"big":1e300,)"
                             R"("intEnd":2147483647.0,"intPast":2147483648.0,"uEnd":18446744073709551616.0,)"
                             R"("uHigh":18446744073709549568.0,"minus":-1.0})");
  EXPECT_THROW(jsonc::get<std::int64_t>(j, "limit"), jsonc::DecodingError);
  EXPECT_EQ(jsonc::get<std::int64_t>(j, "low"), std::numeric_limits<std::int64_t>::min());
  EXPECT_THROW(jsonc::get<std::int64_t>(j, "big"), jsonc::DecodingError);
  EXPECT_EQ(jsonc::get<int>(j, "intEnd"), 2147483647);
  EXPECT_THROW(jsonc::get<int>(j, "intPast"), jsonc::DecodingError);
  EXPECT_THROW(jsonc::get<std::uint64_t>(j, "uEnd"), jsonc::DecodingError);
  EXPECT_EQ(jsonc::get<std::uint64_t>(j, "uHigh"), 18446744073709549568ULL);
  EXPECT_THROW(jsonc::get<std::uint64_t>(j, "minus"), jsonc::DecodingError);
}

TEST(Json, StrictNumbers) {
  // Numbers are never cut or converted to fit: 80.5 is no int and neither is the text "80", but
  // 80.0 is whole and passes. "big" is the largest uint64 and must survive exactly, which a double
  // couldn't hold.
  const Json j = Json::parse(R"({"i":80.5,"w":80.0,"neg":-1,"big":18446744073709551615,"s":"80"})");
  EXPECT_THROW(jsonc::get<int>(j, "i"), jsonc::DecodingError);
  EXPECT_EQ(jsonc::get<int>(j, "w"), 80);
  EXPECT_THROW(jsonc::get<std::uint64_t>(j, "neg"), jsonc::DecodingError);
  EXPECT_EQ(jsonc::get<std::uint64_t>(j, "big"), 18446744073709551615ULL);
  EXPECT_THROW(jsonc::get<int>(j, "big"), jsonc::DecodingError);
  EXPECT_THROW(jsonc::get<int>(j, "s"), jsonc::DecodingError);
  EXPECT_THROW(jsonc::get<int>(j, "missing"), jsonc::DecodingError);
  EXPECT_EQ(jsonc::getOptional<int>(j, "missing"), std::nullopt);
}

// nested(2) gives "[[1]]". depth must not be negative, since the cast to size_t would turn -1 into
// an enormous length.
std::string nested(int depth, const std::string& inner = "1") {
  return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

// A document from outside nests at most 64 deep: deeper ones are refused before any value is
// built or copied, however they are written; brackets inside strings do not count.
TEST(Json, DocumentsFromOutsideNestAtMost64Deep) {
  // Objects count as levels like arrays, so an object around nested(63) is 64 deep and passes.
  // Siblings don't add up: the list holding nested(32) and nested(63) is 1 + 63 = 64 deep.
  const struct {
    std::string text;
    bool refused;
  } cases[] = {
      {nested(64), false},
      {nested(65), true},
      {nested(200'000), true},
      {"{\"a\":" + nested(63) + "}", false},
      {"{\"a\":" + nested(64) + "}", true},
      {"[" + nested(32) + "," + nested(63) + "]", false},
      {"\"" + std::string(100, '[') + "\"", false},
      {"[\"\\\"" + std::string(100, '{') + "\"]", false},  // an escaped quote does not end the string
      {std::string(100, '['), true},                            // cut short, and too deep
      {"[1,", false},
  };
  for (const auto& c : cases) {
    // Only the start of the text goes into the trace, as the longest case has 400,001 characters.
    SCOPED_TRACE(c.text.substr(0, 80));
    EXPECT_EQ(jsonc::nestsDeeperThan(c.text, jsonc::kMaxDepth), c.refused);
    const Json parsed = jsonc::parseOutside(c.text);
    // A text is also discarded when it is shallow but malformed, such as "[1,". For refused cases
    // the || skips Json::accept, so the reference parser never runs on the overly deep ones.
    EXPECT_EQ(parsed.is_discarded(), c.refused || !Json::accept(c.text));
  }
}

TEST(Calendar, DaysAcrossDaylightSaving) {
  const auto berlin = Calendar::gregorian("Europe/Berlin");
  // 2026-03-28 12:00 local, the day before the clocks go forward.
  const Date noon = *berlin.date(2026, 3, 28, 12);
  const Date next = berlin.addingDays(noon, 1);
  // addingDays keeps the local hour: noon is 11:00 UTC on the 28th and 10:00 UTC on the 29th.
  // Adding 86400 seconds would land on 13:00.
  EXPECT_EQ(next - noon, 23 * 3600.0);
  EXPECT_EQ(berlin.components(next).hour, 12);
  // Counted by calendar day; dividing the 23 elapsed hours by 24 would give 0.
  EXPECT_EQ(berlin.daysBetween(noon, next), 1);
  EXPECT_EQ(berlin.startOfDay(next), *berlin.date(2026, 3, 29));
  EXPECT_EQ(berlin.components(noon).weekday, 7);  // Saturday
  EXPECT_EQ(berlin.components(berlin.addingMonths(noon, 1)).month, 4);
  // Month 13 rolls over into the next year.
  EXPECT_EQ(berlin.components(*berlin.date(2026, 13, 1)).year, 2027);
}

TEST(Calendar, ZoneDecidesTheDay) {
  const Date instant = *Date::fromISO8601("2026-03-07T23:30:00Z");
  // The offset is in seconds: one hour moves 23:30 to 00:30 on the 8th.
  EXPECT_EQ(Calendar::fixedOffset(3600).components(instant).day, 8);
  EXPECT_EQ(Calendar::gregorian("UTC").components(instant).day, 7);
}

TEST(DetailLevel, RawValuesAndTitles) {
  // Raw values are lower case and matched exactly. The capitalised titles are for display, and
  // JSON refuses them as well.
  EXPECT_EQ(detailLevelFromRaw("Technical"), std::nullopt);
  EXPECT_EQ(detailLevelFromRaw("technical"), DetailLevel::technical);
  EXPECT_EQ(kAllDetailLevels.front(), DetailLevel::simple);
  EXPECT_EQ(title(DetailLevel::simple), "Simple");
  EXPECT_EQ(title(DetailLevel::technical), "Technical");
  EXPECT_THROW(Json("Simple").get<DetailLevel>(), jsonc::DecodingError);
}

TEST(AppInfo, RecognisesOnlyItsOwnIdentifiers) {
  EXPECT_TRUE(AppInfo::isOwnBundle("com.quorvane.tidecap"));
  EXPECT_TRUE(AppInfo::isOwnBundle("com.quorvane.tidecap.debug"));
  // Sharing the prefix isn't enough: the debug suffix is accepted, another suffix is not.
  EXPECT_FALSE(AppInfo::isOwnBundle("com.quorvane.tidecap.helper"));
}

}  // namespace
