#include <gtest/gtest.h>

#include "model/AppInfo.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/DetailLevel.hpp"
#include "model/Json.hpp"

namespace {

TEST(Date, Iso8601WholeSecondsUtc) {
  EXPECT_EQ(Date(1'777'620'600.75).iso8601(), "2026-05-01T07:30:00Z");
  EXPECT_EQ(Date::fromISO8601("2026-05-01T07:30:00Z"), Date(1'777'620'600));
  EXPECT_EQ(Date::fromISO8601("2026-05-01T09:30:00+02:00"), Date(1'777'620'600));
  for (const char* bad : {"2026-05-01", "2026-05-01T07:30:00", "2026-05-01T07:30:00.5Z", "yesterday"})
    EXPECT_EQ(Date::fromISO8601(bad), std::nullopt) << bad;
  EXPECT_THROW(Json(5).get<Date>(), jsonc::DecodingError);
}

TEST(Json, StrictNumbers) {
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

TEST(Calendar, DaysAcrossDaylightSaving) {
  const auto berlin = Calendar::gregorian("Europe/Berlin");
  // 2026-03-28 12:00 local, the day before the clocks go forward.
  const Date noon = *berlin.date(2026, 3, 28, 12);
  const Date next = berlin.addingDays(noon, 1);
  EXPECT_EQ(next - noon, 23 * 3600.0);
  EXPECT_EQ(berlin.components(next).hour, 12);
  EXPECT_EQ(berlin.daysBetween(noon, next), 1);
  EXPECT_EQ(berlin.startOfDay(next), *berlin.date(2026, 3, 29));
  EXPECT_EQ(berlin.components(noon).weekday, 7);  // Saturday
  EXPECT_EQ(berlin.components(berlin.addingMonths(noon, 1)).month, 4);
  // Month 13 rolls over into the next year.
  EXPECT_EQ(berlin.components(*berlin.date(2026, 13, 1)).year, 2027);
}

TEST(Calendar, ZoneDecidesTheDay) {
  const Date instant = *Date::fromISO8601("2026-03-07T23:30:00Z");
  EXPECT_EQ(Calendar::fixedOffset(3600).components(instant).day, 8);
  EXPECT_EQ(Calendar::gregorian("UTC").components(instant).day, 7);
}

TEST(DetailLevel, RawValuesAndTitles) {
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
  EXPECT_FALSE(AppInfo::isOwnBundle("com.quorvane.tidecap.helper"));
}

}  // namespace
