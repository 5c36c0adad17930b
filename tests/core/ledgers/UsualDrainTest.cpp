#include <gtest/gtest.h>

#include "ledgers/UsualDrain.hpp"

namespace {

// A closed stretch with this rate over 60 awake minutes.
BatteryStretch at(int pointsPerHour) { return {Date(0), Date(3600), 90, 90 - pointsPerHour, 60, pointsPerHour, {}, {}}; }

TEST(UsualDrain, RateIsTheMedianOfTheNewestUsableStretches) {
  const BatteryStretch tooShort{Date(0), Date(0), 90, 80, 19.9, 10, {}, {}};
  const BatteryStretch tooLittle{Date(0), Date(0), 90, 88, 60, 2, {}, {}};
  std::vector<BatteryStretch> history{at(6), tooShort, at(8), tooLittle, at(10), at(12)};
  EXPECT_EQ(UsualDrain::learned(history), 4);
  EXPECT_EQ(UsualDrain::rate(history), std::nullopt);
  history.push_back(at(30));
  EXPECT_EQ(UsualDrain::rate(history), 10);
  history.push_back(at(14));
  EXPECT_EQ(UsualDrain::rate(history), 11);
  EXPECT_EQ(UsualDrain::basedOn(history), 6);

  // Only the newest ten count: five old fast stretches drop out behind ten slow ones.
  std::vector<BatteryStretch> long_{at(40), at(40), at(40), at(40), at(40)};
  for (int i = 0; i < 10; ++i) long_.push_back(at(5));
  EXPECT_EQ(UsualDrain::rate(long_), 5);
  EXPECT_EQ(UsualDrain::learned(long_), 15);
  EXPECT_EQ(UsualDrain::basedOn(long_), 10);
}

TEST(UsualDrain, IsFast) {
  struct Case {
    BatteryStretch stretch;
    double usual;
    bool fast;
  };
  const Case cases[] = {
      {at(9), 6, false},                                           // below 6 + 4
      {at(10), 6, true},
      {at(15), 10, true},                                          // 1.5 × 10
      {{Date(0), Date(0), 90, 75, 60, 14, {}, {}}, 10, false},     // 14.9 would not do either
      {{Date(0), Date(0), 90, 86, 20, 4, {}, {}}, 2, false},       // 12 per hour but only 4 points
      {{Date(0), Date(0), 90, 85, 19.9, 5, {}, {}}, 2, false},     // too few awake minutes
      {{Date(0), Date(0), 90, 85, 20, 5, {}, {}}, 2, true},
  };
  for (const auto& c : cases) EXPECT_EQ(UsualDrain::isFast(c.stretch, c.usual), c.fast) << *c.stretch.rate();
  const BatteryStretch almost{Date(0), Date(0), 90, 75, 60.4, 15, {}, {}};  // 14.9 per hour
  EXPECT_FALSE(UsualDrain::isFast(almost, 10));
}

DrainRule::Tick tick(double at, std::map<std::string, std::uint64_t> energy) {
  return {Date(at), std::nullopt, std::move(energy)};
}

TEST(UsualDrain, TopApp) {
  // Over 100 s: the app used 60 J of 100 J, so 0.6 of the energy at 0.6 W.
  auto top = UsualDrain::topApp({tick(0, {{"app", 0}, {"other", 0}, {"new", 0}}),
                                 tick(50, {}),
                                 tick(100, {{"app", 60'000'000'000}, {"other", 40'000'000'000}, {"late", 9}})});
  ASSERT_TRUE(top);
  EXPECT_EQ(top->key, "app");
  EXPECT_DOUBLE_EQ(top->share, 0.6);
  EXPECT_DOUBLE_EQ(top->watts, 0.6);

  // 25 % is too small a share.
  EXPECT_EQ(UsualDrain::topApp({tick(0, {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}}),
                                tick(60, {{"a", 25}, {"b", 25}, {"c", 25}, {"d", 25}})}),
            std::nullopt);

  // This program itself is skipped, and the next one is measured against the same total.
  top = UsualDrain::topApp({tick(0, {{"com.quorvane.tidecap", 0}, {"b", 0}, {"c", 0}}),
                            tick(60, {{"com.quorvane.tidecap", 50}, {"b", 35}, {"c", 15}})});
  ASSERT_TRUE(top);
  EXPECT_EQ(top->key, "b");
  EXPECT_DOUBLE_EQ(top->share, 0.35);

  EXPECT_EQ(UsualDrain::topApp({}), std::nullopt);
  EXPECT_EQ(UsualDrain::topApp({tick(10, {{"a", 0}}), tick(10, {{"a", 99}})}), std::nullopt);  // no time passed
  EXPECT_EQ(UsualDrain::topApp({tick(0, {{"a", 5}}), tick(60, {{"a", 5}})}), std::nullopt);    // nothing used
}

}  // namespace
