#include <gtest/gtest.h>

#include <vector>

#include "dashboard/model/ScreenFill.hpp"

namespace {

using Picture = std::vector<std::uint32_t>;
constexpr int kSide = ScreenFill::side;

constexpr std::uint32_t argb(int a, int r, int g, int b) {
  return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

/// A dark frame (opaque, far in colour from the screen) with a flat screen rectangle.
Picture framed(int x, int y, int w, int h, std::uint32_t screen = argb(255, 40, 60, 90)) {
  Picture p(kSide * kSide, argb(255, 200, 200, 200));
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) p[row * kSide + col] = screen;
  return p;
}

bool in(const std::vector<std::uint32_t>& mask, int x, int y) { return mask[y * kSide + x] == 0xFFFFFFFFu; }

}  // namespace

TEST(ScreenFill, RegionMustCoverMoreThanFivePercent) {
  // 257 × 51 = 13 107 pixels around the centre: too small by one.
  const Picture exact = framed(0, 231, 257, 51);
  EXPECT_FALSE(ScreenFill::find(exact).has_value());
  Picture oneMore = exact;
  oneMore[230 * kSide + 200] = argb(255, 40, 60, 90);  // one pixel more, joined from below
  const auto r = ScreenFill::find(oneMore);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->count, 13108);
}

TEST(ScreenFill, TransparentOrNearlyTransparentCentreIsNoScreen) {
  EXPECT_FALSE(ScreenFill::find(Picture(kSide * kSide, 0)).has_value());
  // Alpha 250 around the centre stops the fill at the seed; 251 lets it through.
  EXPECT_FALSE(ScreenFill::find(framed(56, 56, 400, 400, argb(250, 40, 60, 90))).has_value());
  EXPECT_TRUE(ScreenFill::find(framed(56, 56, 400, 400, argb(251, 40, 60, 90))).has_value());
  // A wrong buffer size is no picture.
  EXPECT_FALSE(ScreenFill::find(Picture(100, argb(255, 1, 2, 3))).has_value());
}

TEST(ScreenFill, GradientLeaksPixelByPixelUntilAStepOfEighteen) {
  // Grey rising by one step every other column: each neighbour is close, so the fill runs on
  // to colours far from the seed's own.
  Picture p(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const int v = std::min(255, x / 2);
      p[y * kSide + x] = argb(255, v, v, v);
    }
  auto r = ScreenFill::find(p);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->count, kSide * kSide);
  EXPECT_EQ(r->box, (Rect{0, 0, 1, 1}));

  // A wall where red, green and blue jump by 6 + 6 + 6 = 18 stops it; 17 does not.
  for (int jump : {17, 18}) {
    Picture q(kSide * kSide, argb(255, 100, 100, 100));
    for (int y = 0; y < kSide; ++y)
      for (int x = 300; x < kSide; ++x) q[y * kSide + x] = argb(255, 100 + 6, 100 + 6, 100 + jump - 12);
    auto s = ScreenFill::find(q);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->count, jump == 17 ? kSide * kSide : 300 * kSide) << jump;
  }
}

TEST(ScreenFill, ComparesWithThePixelReachedFromNotTheSeed) {
  // The seed differs from everything around it by 60: it is taken without a test, but its
  // neighbours are compared with it and so stay out.
  Picture p = framed(56, 56, 400, 400);
  p[256 * kSide + 256] = argb(255, 100, 80, 110);
  EXPECT_FALSE(ScreenFill::find(p).has_value());
}

TEST(ScreenFill, BoxIsTopLeftAndMaskGrowsByOnePixel) {
  // A screen in the upper left part of the picture, reaching the centre.
  const Picture p = framed(100, 40, 200, 250);  // columns 100…299, rows 40…289
  const auto r = ScreenFill::find(p);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->count, 200 * 250);
  EXPECT_DOUBLE_EQ(r->box.x, 100.0 / 512);
  EXPECT_DOUBLE_EQ(r->box.y, 40.0 / 512);
  EXPECT_DOUBLE_EQ(r->box.width, 200.0 / 512);
  EXPECT_DOUBLE_EQ(r->box.height, 250.0 / 512);
  ASSERT_EQ(r->mask.size(), std::size_t(kSide * kSide));
  EXPECT_TRUE(in(r->mask, 100, 40));
  EXPECT_TRUE(in(r->mask, 99, 40));    // grown left
  EXPECT_TRUE(in(r->mask, 100, 39));   // grown up
  EXPECT_TRUE(in(r->mask, 300, 289));  // grown right
  EXPECT_TRUE(in(r->mask, 299, 290));  // grown down
  EXPECT_FALSE(in(r->mask, 99, 39));   // a diagonal neighbour is not grown into
  EXPECT_FALSE(in(r->mask, 98, 40));
  EXPECT_EQ(r->mask[0], 0u);
}

TEST(ScreenFill, RegionAtTheEdgeGrowsOnlyInsideThePicture) {
  const auto r = ScreenFill::find(framed(0, 0, kSide, 300));
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->box, (Rect{0, 0, 1, 300.0 / 512}));
  EXPECT_TRUE(in(r->mask, 0, 0));
  EXPECT_TRUE(in(r->mask, 511, 300));
  EXPECT_FALSE(in(r->mask, 511, 301));
}
