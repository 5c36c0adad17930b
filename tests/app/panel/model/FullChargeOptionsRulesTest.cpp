#include <gtest/gtest.h>

#include "app/platform/TempDir.hpp"
#include "panel/model/FullChargeRequest.hpp"
#include "platform/SettingsSuite.hpp"

namespace {

TEST(FullChargeChoice, StoredValuesWithTheirFallbacks) {
  const struct {
    const char* json;
    FullChargeChoice choice;
  } cases[] = {
      {"{}", {true, true, true, 8}},
      {R"({"fullCharge.hours": 0})", {true, true, true, 1}},
      {R"({"fullCharge.hours": 30})", {true, true, true, 24}},
      {R"({"fullCharge.hours": "5"})", {true, true, true, 8}},
      {R"({"fullCharge.unplug": "no", "fullCharge.whenFull": false, "fullCharge.timer": false, "fullCharge.hours": 3})",
       {true, false, false, 3}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const SettingsSuite suite(dir.write("defaults.json", c.json));
    EXPECT_EQ(FullChargeChoice::stored(suite), c.choice) << c.json;
  }
}

TEST(FullChargeChoice, RequestByLevel) {
  const struct {
    FullChargeChoice choice;
    DetailLevel level;
    FullChargeRequest request;
  } cases[] = {
      // Nothing ticked: the simple level falls back to every end with 8 hours, whatever is stored.
      {{false, false, false, 3}, DetailLevel::simple, {true, true, 8}},
      // ... while the technical level sends the empty request (Start stays disabled).
      {{false, false, false, 3}, DetailLevel::technical, {false, false, std::nullopt}},
      // Only the timer: its stored hours.
      {{false, false, true, 3}, DetailLevel::simple, {false, false, 3}},
      // The timer off keeps the hours out of the request.
      {{true, false, false, 5}, DetailLevel::technical, {true, false, std::nullopt}},
      {{true, true, true, 8}, DetailLevel::technical, {true, true, 8}},
  };
  for (const auto& c : cases) {
    const FullChargeRequest r = c.choice.request(c.level);
    EXPECT_EQ(r, c.request) << c.choice.untilUnplug << c.choice.whenFull << c.choice.timer << int(c.level);
  }
  EXPECT_TRUE((FullChargeRequest{false, false, std::nullopt}).empty());
  EXPECT_FALSE((FullChargeRequest{false, false, 1}).empty());
}

TEST(FullChargeChoice, HoursStepWithinOneToTwentyFour) {
  const struct {
    int hours, step, result;
  } cases[] = {{8, 1, 9}, {8, -1, 7}, {1, -1, 1}, {24, 1, 24}, {2, -1, 1}, {23, 1, 24},
               {2147483647, 1, 24}, {-2147483647 - 1, -1, 1}};
  for (const auto& c : cases) EXPECT_EQ(FullChargeChoice::stepped(c.hours, c.step), c.result) << c.hours << c.step;
}

}  // namespace
