#include <gtest/gtest.h>

#include "ledgers/BatteryStretch.hpp"

namespace {

TEST(BatteryStretch, RateAndStretchesJson) {
  BatteryStretch s{Date(0), Date(7200), 90, 78, 120, 12, std::nullopt, std::nullopt};
  EXPECT_EQ(s.rate(), 6.0);
  EXPECT_EQ(Json(s).dump(),
            R"({"awakeMinutes":120.0,"end":"1970-01-01T02:00:00Z","from":90,"lost":12,)"
            R"("start":"1970-01-01T00:00:00Z","to":78})");
  EXPECT_EQ(Json::parse(Json(s).dump()).get<BatteryStretch>(), s);

  s.runFrom = 80;
  s.lostBefore = 10;
  EXPECT_EQ(Json::parse(Json(s).dump()).get<BatteryStretch>(), s);
  auto nulls = Json(s);
  nulls["runFrom"] = nullptr;
  nulls["lostBefore"] = nullptr;
  EXPECT_EQ(nulls.get<BatteryStretch>().runFrom, std::nullopt);

  auto missing = Json(s);
  missing.erase("lost");
  EXPECT_THROW((void)missing.get<BatteryStretch>(), jsonc::DecodingError);
  EXPECT_EQ((BatteryStretch{Date(0), Date(30), 90, 90, 0.5, 0, {}, {}}).rate(), std::nullopt);
}

}  // namespace
