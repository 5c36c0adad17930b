/*
 * Checks that a sleep stretch survives being written to JSON and read back, and how its loss and
 * length are worked out.
 */
#include <gtest/gtest.h>

#include "ledgers/SleepDrain.hpp"

namespace {

TEST(SleepDrainStretch, JsonLeavesOutUnknownWakesAndReadsThemBack) {
  SleepDrain::Stretch s{Date(1'773'100'800), Date(1'773'129'600), 80, 71, std::nullopt};
  const Json j = s;
  EXPECT_EQ(j.dump(),
            R"({"end":"2026-03-10T08:00:00Z","fromPercent":80,"start":"2026-03-10T00:00:00Z","toPercent":71})");
  EXPECT_EQ(j.get<SleepDrain::Stretch>(), s);

  s.darkWakes = 3;
  EXPECT_EQ(Json(s).get<SleepDrain::Stretch>(), s);
  Json withNull = Json(s);
  // An explicit null reads like an absent key, and an unknown key is ignored. The percentages have
  // no such default, so a missing one throws.
  withNull["darkWakes"] = nullptr;
  withNull["other"] = "ignored";
  EXPECT_EQ(withNull.get<SleepDrain::Stretch>().darkWakes, std::nullopt);

  Json missing = Json(s);
  missing.erase("toPercent");
  EXPECT_THROW(missing.get<SleepDrain::Stretch>(), jsonc::DecodingError);
}

TEST(SleepDrainStretch, LostAndMinutes) {
  // A charge that rose counts as a loss of 0, and 59.9 minutes are cut to 59, not rounded.
  const SleepDrain::Stretch gained{Date(0), Date(59.9 * 60), 80, 82, std::nullopt};
  EXPECT_EQ(gained.lost(), 0);
  EXPECT_EQ(gained.minutes(), 59);
  const SleepDrain::Stretch night{Date(0), Date(480 * 60), 80, 71, std::nullopt};
  EXPECT_EQ(night.lost(), 9);
  EXPECT_EQ(night.minutes(), 480);
}

}  // namespace
