/*
 * Pins the visual constants to written-out values and checks the arithmetic that animates between
 * them. Colours, accents and fonts are compared with tables of expected values, so a changed token
 * has to be changed here too. The spring and ease are sampled as plain functions of elapsed
 * seconds, with no clock or widget. Colour mixing comes last, and accent mixing is checked against
 * it, end by end.
 */
#include <gtest/gtest.h>

#include "visual/Accent.hpp"
#include "visual/Animations.hpp"
#include "visual/Fonts.hpp"
#include "visual/Palette.hpp"

namespace {

// The accent is held by reference, so a row names the shared constant itself and not a copy.
// Binding a reference reads no value, so the table does not depend on the accents being
// initialised before it.
struct Preset {
  const char* name;
  const Accent& accent;
  int top[3];
  int bottom[3];
};

const Preset kPresets[] = {
    {"charging", Accent::charging, {91, 240, 180}, {18, 176, 122}},
    {"holding", Accent::holding, {108, 210, 255}, {59, 108, 255}},
    {"warning", Accent::warning, {255, 209, 102}, {255, 138, 61}},
    {"low", Accent::low, {255, 122, 133}, {229, 48, 74}},
    {"battery", Accent::battery, {199, 245, 227}, {91, 207, 162}},
    {"calibrating", Accent::calibrating, {149, 207, 234}, {95, 123, 217}},
};

// Compares doubles without tolerance on purpose: a component has to be the same quotient, such as
// 91 / 255.0, and a rounded decimal like 0.357 would fail.
void expectExact(const Colour& c, const int n[3], double opacity, const char* what) {
  EXPECT_EQ(c.red, n[0] / 255.0) << what;
  EXPECT_EQ(c.green, n[1] / 255.0) << what;
  EXPECT_EQ(c.blue, n[2] / 255.0) << what;
  EXPECT_EQ(c.opacity, opacity) << what;
}

TEST(Accent, PresetComponentsAreExactFractionsOf255) {
  for (const auto& p : kPresets) {
    expectExact(p.accent.top, p.top, 1, p.name);
    expectExact(p.accent.bottom, p.bottom, 1, p.name);
  }
}

TEST(Accent, EveryToneMapsToItsPresetAndAlertIsLow) {
  const std::pair<Attention::Tone, const Accent*> cases[] = {
      {Attention::Tone::charging, &Accent::charging}, {Attention::Tone::holding, &Accent::holding},
      {Attention::Tone::warning, &Accent::warning},   {Attention::Tone::low, &Accent::low},
      {Attention::Tone::battery, &Accent::battery},   {Attention::Tone::calibrating, &Accent::calibrating},
      {Attention::Tone::alert, &Accent::alert},
  };
  // Addresses are compared because alert and low are equal by value: a tone mapped to the wrong
  // one of the two would pass a comparison of colours.
  for (const auto& [tone, accent] : cases) EXPECT_EQ(&Accent::of(tone), accent);
  EXPECT_EQ(Accent::of(Attention::Tone::alert), Accent::of(Attention::Tone::low));
  EXPECT_EQ(Accent::alert, Accent::low);
}

TEST(Accent, OtherPresetsDifferAndEqualityNeedsBothColours) {
  // Runs over all ordered pairs, each preset with itself included, so equality is checked both
  // ways round. Alert is not in the table, as it equals low and would break the i == j rule.
  for (std::size_t i = 0; i < std::size(kPresets); ++i)
    for (std::size_t j = 0; j < std::size(kPresets); ++j)
      EXPECT_EQ(kPresets[i].accent == kPresets[j].accent, i == j) << kPresets[i].name << " " << kPresets[j].name;
  // Each of these shares just one end with charging, so an equality that looked at a single colour
  // would take one of them for it.
  const Accent sameTop{Accent::charging.top, Accent::holding.bottom};
  const Accent sameBottom{Accent::holding.top, Accent::charging.bottom};
  EXPECT_NE(sameTop, Accent::charging);
  EXPECT_NE(sameBottom, Accent::charging);
}

TEST(Palette, TokensHoldTheirValues) {
  const struct {
    const char* name;
    Colour colour;
    Colour expected;
  } cases[] = {
      {"text", Palette::text, {1, 1, 1, 0.92}},
      {"textSecondary", Palette::textSecondary, {1, 1, 1, 0.62}},
      {"textTertiary", Palette::textTertiary, {1, 1, 1, 0.55}},
      {"onAccent", Palette::onAccent, {0, 0, 0, 0.80}},
      {"cardFill", Palette::cardFill, {1, 1, 1, 0.06}},
      {"cardEdge", Palette::cardEdge, {1, 1, 1, 0.07}},
      {"fieldFill", Palette::fieldFill, {1, 1, 1, 0.09}},
      {"hairline", Palette::hairline, {1, 1, 1, 0.07}},
      {"backdropTop", Palette::backdropTop, {26 / 255.0, 21 / 255.0, 48 / 255.0, 1}},
      {"backdropBottom", Palette::backdropBottom, {12 / 255.0, 11 / 255.0, 22 / 255.0, 1}},
      {"windowTop", Palette::windowTop, {14 / 255.0, 13 / 255.0, 24 / 255.0, 1}},
      {"windowBottom", Palette::windowBottom, {9 / 255.0, 8 / 255.0, 15 / 255.0, 1}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.colour, c.expected) << c.name;
}

TEST(Fonts, TokensHoldSizeWeightAndDesign) {
  using W = FontToken::Weight;
  using D = FontToken::Design;
  const struct {
    FontToken token;
    FontToken expected;
  } cases[] = {
      {Fonts::hero, {42, W::bold, D::rounded}},         {Fonts::title, {26, W::bold, D::rounded}},
      {Fonts::figure, {24, W::bold, D::rounded}},       {Fonts::stat, {15, W::semibold, D::rounded}},
      {Fonts::headline, {15, W::semibold, D::standard}}, {Fonts::label, {13, W::semibold, D::standard}},
      {Fonts::control, {12, W::medium, D::standard}},   {Fonts::body, {13, W::regular, D::standard}},
      {Fonts::caption, {11.5, W::regular, D::standard}}, {Fonts::section, {11, W::semibold, D::standard}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.token, c.expected) << c.expected.size;
  // Changing the weight keeps size and design: 12 medium becomes 12 semibold, still standard.
  EXPECT_EQ(Fonts::control.weighted(W::semibold), (FontToken{12, W::semibold, D::standard}));
}

TEST(Animations, SpringStartsAtRestOvershootsAndSettles) {
  EXPECT_EQ(Animations::spring, (Spring{0.7, 0.8, 0}));
  EXPECT_EQ(Animations::ease, (Ease{0.8}));
  const Spring s = Animations::spring;
  EXPECT_EQ(s.progress(0), 0);
  // A time before the start counts as the start, so a clock read slightly early cannot move
  // anything backwards.
  EXPECT_EQ(s.progress(-1), 0);
  EXPECT_GT(s.progress(0.35), 0.7);
  // Under-damped: it passes 1 once before it settles.
  double peak = 0;
  // Samples two seconds in steps of 10 ms. A damping of 0.8 gives a textbook overshoot of about
  // 1.5 %, which lies between the two bounds below.
  for (double t = 0; t < 2; t += 0.01) peak = std::max(peak, s.progress(t));
  EXPECT_GT(peak, 1.0);
  EXPECT_LT(peak, 1.05);
  EXPECT_FALSE(s.settled(0.3));
  EXPECT_TRUE(s.settled(2));
  EXPECT_NEAR(s.progress(2), 1, 0.001);
  // Critically and over-damped springs never overshoot.
  for (double damping : {1.0, 1.5})
    for (double t = 0; t < 3; t += 0.05) EXPECT_LE((Spring{0.5, damping, 0}).progress(t), 1.0 + 1e-12);
}

TEST(Animations, EaseInOutIsSymmetricAndClamped) {
  const struct {
    double seconds;
    double progress;
  } cases[] = {{-1, 0}, {0, 0}, {0.4, 0.5}, {0.8, 1}, {5, 1}};
  // Half of the 0.8 s duration gives half the progress, and times outside the duration are held at
  // 0 or 1. The small tolerance leaves room for a curve that is computed numerically.
  for (const auto& c : cases) EXPECT_NEAR(Animations::ease.progress(c.seconds), c.progress, 1e-9) << c.seconds;
  // A straight line would pass the symmetry check below, so these two lines require the slow start
  // and the slow end.
  EXPECT_LT(Ease::curve(0.1), 0.1);
  EXPECT_GT(Ease::curve(0.9), 0.9);
  EXPECT_NEAR(Ease::curve(0.25) + Ease::curve(0.75), 1, 1e-9);
}

TEST(Colour, MixesPremultipliedAndClampsProgress) {
  const Colour red = Colour::rgb255(255, 0, 0);
  const Colour blue = Colour::rgb255(0, 0, 255);
  EXPECT_EQ(Colour::mix(red, blue, -1), red);
  EXPECT_EQ(Colour::mix(red, blue, 2), blue);
  const Colour half = Colour::mix(red, blue, 0.5);
  // Half of 255 is 127.5, so 128 shows that the conversion rounds and does not cut off.
  EXPECT_EQ(half.red255(), 128);
  EXPECT_EQ(half.blue255(), 128);
  // Fading to clear keeps the hue; only the opacity falls.
  const Colour faded = Colour::mix(red, Colour::clear(), 0.5);
  // Each colour is weighted by its opacity: red gives 1 × 0.5, the clear end gives nothing, and
  // dividing by the mixed opacity of 0.5 brings red back to 1.
  EXPECT_EQ(faded.red, 1);
  EXPECT_EQ(faded.opacity, 0.5);
  // The mixed opacity is 0 here, so there is nothing to divide by. The result must still be plain
  // clear, as a NaN component would compare unequal.
  EXPECT_EQ(Colour::mix(Colour::clear(), Colour::clear(), 0.5), Colour::clear());
  const Accent between = Accent::mix(Accent::charging, Accent::low, 0.5);
  EXPECT_EQ(between.top, Colour::mix(Accent::charging.top, Accent::low.top, 0.5));
  EXPECT_EQ(between.bottom, Colour::mix(Accent::charging.bottom, Accent::low.bottom, 0.5));
}

}  // namespace
