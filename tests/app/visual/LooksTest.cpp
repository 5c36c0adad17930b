/*
 * Pins the numbers behind the drawn look of the battery glyph, pill button, glow switch, bolt
 * pulse and backdrop, without drawing anything. Most looks come from a static of() that turns
 * plain inputs into rectangles, colours and opacities, so each check is one call and a comparison
 * of fields. BoltPulse alone is an object that carries state from call to call; its caller passes
 * the time in, so the test can jump to exact moments without waiting. A change to a size, opacity
 * or duration in those looks must be matched here.
 */
#include <gtest/gtest.h>

#include "visual/BackdropLook.hpp"
#include "visual/BoltPulse.hpp"
#include "visual/GlowSwitchLook.hpp"
#include "visual/GlyphLayout.hpp"
#include "visual/Palette.hpp"
#include "visual/PillButtonLook.hpp"

namespace {

TEST(GlyphLayout, LevelWidthIsClampedBetweenTenAndFull) {
  // The full level is 182 wide, the body's 196 less 7 on either side, and scales with the percent:
  // 50 gives 91. 5 would give 9.1 and is raised to 10, while 140 stops at 182.
  const struct {
    double percent;
    double width;
  } cases[] = {{-20, 10}, {0, 10}, {5, 10}, {50, 91}, {100, 182}, {140, 182}};
  for (const auto& c : cases) {
    const auto l = GlyphLayout::of(c.percent, std::nullopt, false, false);
    EXPECT_DOUBLE_EQ(l.level.width, c.width) << c.percent;
    EXPECT_DOUBLE_EQ(l.sheen.width, c.width) << c.percent;
  }
  const auto l = GlyphLayout::of(50, std::nullopt, false, false);
  EXPECT_EQ(l.body, (Rect{0, 0, 196, 88}));
  EXPECT_EQ(l.nub, (Rect{200, 29, 7, 30}));
  EXPECT_EQ(l.level, (Rect{7, 7, 91, 74}));
  // The sheen covers 55% of the level's height: 0.55 * 74 = 40.7.
  EXPECT_DOUBLE_EQ(l.sheen.height, 40.7);
}

TEST(GlyphLayout, BandMarkAndNumberFollowTheLimit) {
  const auto over = GlyphLayout::of(90, 80, true, false);
  ASSERT_TRUE(over.band);
  // The limit's x is the level's left edge plus its share of the full width: 7 + 0.80 * 182 =
  // 152.6. The band runs from there to the level's end at 90%, so it is 0.10 * 182 = 18.2 wide.
  EXPECT_DOUBLE_EQ(over.band->x, 152.6);
  EXPECT_NEAR(over.band->width, 18.2, 1e-9);
  EXPECT_EQ(over.band->height, 74);
  ASSERT_TRUE(over.mark && over.number);
  EXPECT_DOUBLE_EQ(over.mark->centreX(), 152.6);
  EXPECT_EQ(over.mark->width, 2);
  EXPECT_EQ(over.mark->height, 84);
  EXPECT_DOUBLE_EQ(over.mark->centreY(), 44);
  EXPECT_DOUBLE_EQ(over.number->centreX(), 152.6);
  EXPECT_EQ(over.number->width, 30);
  // A negative y puts the number above the body, whose top is 0.
  EXPECT_DOUBLE_EQ(over.number->centreY(), -14);

  // A band needs the over-limit flag, a limit and a percent strictly above it, so 80 at a limit of
  // 80 has none. The mark and its number depend on the limit alone.
  const struct {
    double percent;
    std::optional<double> limit;
    bool overLimit;
    bool band;
    bool mark;
  } cases[] = {
      {80, 80, true, false, true},    {60, 80, true, false, true},          {90, 80, false, false, true},
      {90, std::nullopt, true, false, false}, {90, std::nullopt, false, false, false}, {100, 50, true, true, true},
  };
  for (const auto& c : cases) {
    const auto l = GlyphLayout::of(c.percent, c.limit, c.overLimit, false);
    EXPECT_EQ(l.band.has_value(), c.band) << c.percent;
    EXPECT_EQ(l.mark.has_value(), c.mark) << c.percent;
    EXPECT_EQ(l.number.has_value(), c.mark) << c.percent;
  }
  // A level clamped to its minimum never gives a band of negative width.
  const auto tiny = GlyphLayout::of(3, 2, true, false);
  ASSERT_TRUE(tiny.band);
  EXPECT_GE(tiny.band->width, 0);
}

TEST(GlyphLayout, BoltOnlyWhileCharging) {
  EXPECT_FALSE(GlyphLayout::of(50, 80, false, false).bolt);
  EXPECT_EQ(GlyphLayout::of(50, 80, false, true).bolt, (Rect{0, 22, 196, 44}));
}

TEST(PillButtonLook, StatesSetFillOpacityAndGlow) {
  const struct {
    bool prominent, enabled, pressed;
    double fill;  // opacity of the quiet fill; -1 for the green gradient
    double opacity;
    bool glow;
  } cases[] = {
      {true, true, false, -1, 1, true},     {true, true, true, -1, 0.85, true},  {true, false, false, -1, 0.4, false},
      {false, true, false, 0.09, 1, false}, {false, true, true, 0.16, 0.85, false}, {false, false, false, 0.09, 0.4, false},
  };
  for (const auto& c : cases) {
    const auto look = PillButtonLook::of(c.prominent, c.enabled, c.pressed);
    SCOPED_TRACE(testing::Message() << c.prominent << c.enabled << c.pressed);
    // Only prominent buttons take the accent gradient; disabling one keeps its colours and shows
    // through the 0.4 opacity and the lost glow.
    if (c.fill < 0) {
      EXPECT_EQ(look.fillTop, Accent::charging.top);
      EXPECT_EQ(look.fillBottom, Accent::charging.bottom);
      EXPECT_EQ(look.foreground, Palette::onAccent);
      EXPECT_EQ(look.border, Colour::white(0.30));
    } else {
      EXPECT_EQ(look.fillTop, Colour::white(c.fill));
      EXPECT_EQ(look.foreground, Palette::text);
      EXPECT_EQ(look.border, Colour::white(0.12));
    }
    EXPECT_EQ(look.opacity, c.opacity);
    EXPECT_EQ(look.shadow.opacity, c.glow ? 0.35 : 0);
  }
}

TEST(GlowSwitchLook, TrackAndKnobFollowTheValue) {
  const auto on = GlowSwitchLook::of(true, Accent::holding, 1);
  EXPECT_EQ(on.trackTop, Accent::holding.top);
  EXPECT_EQ(on.trackBottom, Accent::holding.bottom);
  EXPECT_EQ(on.border, Colour::white(0.25));
  EXPECT_EQ(on.shadow, Accent::holding.top.withOpacity(0.45));
  EXPECT_EQ(on.knob, (Rect{21, 3, 22, 22}));
  const auto off = GlowSwitchLook::of(false, Accent::holding, 0);
  EXPECT_EQ(off.trackTop, Colour::white(0.14));
  EXPECT_EQ(off.border, Colour::white(0.10));
  EXPECT_EQ(off.shadow.opacity, 0);
  EXPECT_EQ(off.knob, (Rect{3, 3, 22, 22}));
  // The knob travels 18, from x 3 to 21. A position past 1 is held at the end; unclamped, 1.04
  // would put it at 21.72.
  EXPECT_EQ(GlowSwitchLook::of(true, Accent::holding, 1.04).knob, on.knob);
}

TEST(BoltPulse, SecondEqualStateKeepsTheRunningPulse) {
  BoltPulse pulse;
  EXPECT_FALSE(pulse.pulsing());
  EXPECT_EQ(pulse.scale(0), 1);
  EXPECT_TRUE(pulse.apply(true, 10));
  // apply() returns whether the state changed.
  EXPECT_FALSE(pulse.apply(true, 10.5));  // not restarted: the phase still counts from 10
  // One cycle lasts 2.2: lowest at 10, peak at 11.1, lowest again at 12.2, and 13.3 is the second
  // peak. 10.55 is halfway up, so both values sit midway: (0.94 + 1.08) / 2 = 1.01. A restart at
  // 10.5 would shift all of these.
  const struct {
    double at;
    double scale;
    double opacity;
  } cases[] = {{10, 0.94, 0.75}, {11.1, 1.08, 1}, {12.2, 0.94, 0.75}, {10.55, 1.01, 0.875}, {13.3, 1.08, 1}};
  for (const auto& c : cases) {
    EXPECT_NEAR(pulse.scale(c.at), c.scale, 1e-9) << c.at;
    EXPECT_NEAR(pulse.opacity(c.at), c.opacity, 1e-9) << c.at;
  }
  EXPECT_TRUE(pulse.apply(false, 14));
  EXPECT_EQ(pulse.pulsing(), false);
  // A pulse still running would be near its low point here, so exactly 1 shows that stopping
  // returns to rest.
  EXPECT_EQ(pulse.opacity(14.3), 1);
  EXPECT_EQ(pulse.scale(14.3), 1);
}

TEST(BackdropLook, ReduceTransparencyMakesTheGradientOpaque) {
  const auto clear = BackdropLook::of(Accent::warning, false);
  EXPECT_EQ(clear.top, Palette::backdropTop.withOpacity(0.85));
  EXPECT_EQ(clear.bottom, Palette::backdropBottom.withOpacity(0.92));
  EXPECT_EQ(clear.glow, Accent::warning.top.withOpacity(0.38));
  const auto opaque = BackdropLook::of(Accent::warning, true);
  EXPECT_EQ(opaque.top, Palette::backdropTop);
  EXPECT_EQ(opaque.bottom, Palette::backdropBottom);
}

}  // namespace
