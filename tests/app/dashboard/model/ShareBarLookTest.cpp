#include <gtest/gtest.h>

#include <cmath>

#include "dashboard/model/ShareBarLook.hpp"

namespace {

TEST(ShareBarLook, FillIsTheShareButAtLeastFourPointsWhenAnythingIsDrawn) {
  struct Case {
    double fraction, width, fill, glow;
  };
  const Case cases[] = {
      {0, 200, 0, 0},     {-0.2, 200, 0, 0},   {NAN, 200, 0, 0},     {0.001, 200, 4, 0}, {0.25, 200, 50, 0},
      {0.5, 200, 100, 0}, {0.51, 200, 102, 0.5}, {1, 200, 200, 0.5}, {1.7, 200, 200, 0.5}, {0.01, 3, 3, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ShareBarLook::fillWidth(c.fraction, c.width), c.fill) << c.fraction;
    EXPECT_DOUBLE_EQ(ShareBarLook::glowOpacity(c.fraction), c.glow) << c.fraction;
  }
}

}  // namespace
