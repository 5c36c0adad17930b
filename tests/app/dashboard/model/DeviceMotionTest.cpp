#include <gtest/gtest.h>

#include <cmath>

#include "dashboard/model/DeviceMotion.hpp"

using DeviceMotion::Frame;

TEST(DeviceMotion, IntroFrameRisesWithAnEaseOutCubicAndSettles) {
  struct Case {
    double since;
    bool settled, reduce, still;
    Frame expected;
  };
  const Case cases[] = {
      {0, false, false, false, {0, 0, 0, false}},
      {0.7, false, false, false, {0.7, 0.5, 0.8 * 0.875, false}},
      {1.4, false, false, false, {1.4, 1, 0.8, false}},
      {1.5, false, false, false, {1.5, 1, 0.8, false}},
      {0.2, true, false, false, {1.6, 1, 0.8, true}},   // settled: the final level whatever the clock says
      {0.2, false, true, false, {0, 1, 0.8, true}},     // reduce motion: at once, t stays 0
      {0.2, true, false, true, {0, 1, 0.8, true}},      // still wins over settled
      {-3, false, false, false, {0, 0, 0, false}},      // a clock set back does not run the rise backwards
  };
  for (const auto& c : cases) {
    const Frame f = DeviceMotion::frame(c.since, c.settled, c.reduce, c.still, 80);
    EXPECT_NEAR(f.t, c.expected.t, 1e-12) << c.since;
    EXPECT_NEAR(f.p, c.expected.p, 1e-12) << c.since;
    EXPECT_NEAR(f.level, c.expected.level, 1e-12) << c.since;
    EXPECT_EQ(f.motionless, c.expected.motionless) << c.since;
  }
}

TEST(DeviceMotion, FramesRunOnlyWhileLiveAndUnsettled) {
  EXPECT_TRUE(DeviceMotion::animates(false, false, false, true));
  EXPECT_FALSE(DeviceMotion::animates(true, false, false, true));
  EXPECT_FALSE(DeviceMotion::animates(false, true, false, true));
  EXPECT_FALSE(DeviceMotion::animates(false, false, true, true));
  EXPECT_FALSE(DeviceMotion::animates(false, false, false, false));
}

TEST(DeviceMotion, AccentByChargingAndPercent) {
  struct Case {
    int percent;
    bool charging, stale;
    Accent accent;
  };
  const Case cases[] = {
      {10, false, false, Accent::low},     {11, false, false, Accent::warning}, {20, false, false, Accent::warning},
      {21, false, false, Accent::battery}, {0, false, false, Accent::low},      {5, true, false, Accent::charging},
      {50, true, true, Accent::battery},   // stale: by percent, even while it reported charging
      {15, true, true, Accent::warning},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DeviceMotion::accent(c.percent, c.charging, c.stale), c.accent) << c.percent << c.charging << c.stale;
}

TEST(DeviceMotion, CaptionCountsUpWithTheLevelAndAddsTheAge) {
  EXPECT_EQ(DeviceMotion::caption(0, std::nullopt), "0%");
  EXPECT_EQ(DeviceMotion::caption(0.125, std::nullopt), "13%");  // halves away from zero
  EXPECT_EQ(DeviceMotion::caption(0.124, std::nullopt), "12%");
  EXPECT_EQ(DeviceMotion::caption(1, std::string("25 min")), "100% \u00B7 25 min");
}

TEST(DeviceMotion, WaveHasFiftyOnePointsAndFollowsTheBox) {
  const Rect frame{10, 20, 100, 200};
  const Rect box{0.25, 0.1, 0.5, 0.5};  // the screen: rows 40…140 of the frame
  const auto w = DeviceMotion::wave(frame, 0.5, 0.25, 0.03, box);
  ASSERT_EQ(w.size(), 51u);
  EXPECT_EQ(w.front(), (DeviceMotion::Point{10, 220}));
  EXPECT_EQ(w.back(), (DeviceMotion::Point{110, 220}));
  // Surface halfway down the box (y 90), amplitude 3 % of the box's 100 points, phase a quarter.
  EXPECT_NEAR(w[1].y, 90 + 3, 1e-9);
  EXPECT_NEAR(w[1].x, 10, 1e-12);
  EXPECT_NEAR(w[49].x, 110, 1e-12);  // two periods across the whole width, not only the box
  EXPECT_NEAR(w[49].y, 90 + 3, 1e-9);
  EXPECT_NEAR(w[7].y, 90 + 3 * std::sin(2 * M_PI * (2 * 6 / 48.0 + 0.25)), 1e-9);

  // Above 99.5 % the surface is flat even while the waves move; at 0 % it sits on the box's bottom.
  for (const auto& p : DeviceMotion::wave(frame, 0.996, 0.4, 0.03, box))
    if (p.y < 220) {
      EXPECT_NEAR(p.y, 40 + 0.004 * 100, 1e-9);
    }
  const auto empty = DeviceMotion::wave(frame, 0, 0, DeviceMotion::amplitude(true), box);
  EXPECT_NEAR(empty[10].y, 140, 1e-9);
  EXPECT_EQ(DeviceMotion::amplitude(false), 0.03);
}

TEST(DeviceMotion, BubblesRiseInsideTheBoxAndFadeAboveTheSurface) {
  const Rect box{0.2, 0.1, 0.6, 0.8};
  const auto atEmpty = DeviceMotion::bubbles(0.9, 0, box, 100, 100);
  ASSERT_EQ(atEmpty.size(), 14u);
  for (int n = 0; n < 14; ++n) {
    const auto& b = atEmpty[n];
    EXPECT_EQ(b.diameter, (n % 3) + 2);
    // At 0 % every bubble is above the surface: a quarter of 0.8 at most.
    EXPECT_LE(b.opacity, 0.2 + 1e-12);
    EXPECT_GE(b.centre.x, 20 - 4 - 1e-9);
    EXPECT_LE(b.centre.x, 80 + 4 + 1e-9);
    EXPECT_GE(b.centre.y, 10 - 1e-9);
    EXPECT_LE(b.centre.y, 90 + 1e-9);
  }
  // Full: every bubble is under the surface and drawn at its full strength.
  const auto atFull = DeviceMotion::bubbles(0.9, 1, box, 100, 100);
  for (int n = 0; n < 14; ++n) EXPECT_NEAR(atFull[n].opacity, atEmpty[n].opacity * 4, 1e-12);
  // Bubble 1 at t = 0.9: speed 0.9, seed 0.618, rise 0.27 → u 0.73.
  EXPECT_NEAR(atFull[1].centre.y, (0.8 * 0.73 + 0.1) * 100, 1e-9);
  EXPECT_NEAR(atFull[1].centre.x, ((0.76 * 0.618 + 0.12) * 0.6 + 0.2) * 100 + 4 * std::sin(2 * M_PI * (0.9 + 0.618)),
              1e-9);
}
