/*
 * Checks the steps from a descriptor text to the sizes of the overlay. Parsing accepts or refuses
 * the text, resolving puts the notch on one of the given screens or falls back, and NotchSizes
 * derives the outer size for each mode. Everything is called with plain values, without a
 * controller or a clock, so the tests depend on no order. Rects read x, y, width, height, with y
 * growing downwards.
 */
#include <gtest/gtest.h>

#include "app/notch/model/NotchFakes.hpp"
#include "notch/model/NotchGeometry.hpp"
#include "notch/model/NotchState.hpp"

// The whole text has to match, or nothing is returned. Both numbers run from 1 to 99999 without
// sign or leading zero, the separator is a lower-case x, and a name before the single colon may
// hold hyphens but no blank.
TEST(NotchDescriptor, ParsesStrictly) {
  struct Case {
    const char* text;
    std::optional<NotchDescriptor> parsed;
  };
  const Case cases[] = {
      {"200x32", NotchDescriptor{std::nullopt, 200, 32}},
      {"eDP-1:200x32", NotchDescriptor{"eDP-1", 200, 32}},
      {"DP-1-2:1x1", NotchDescriptor{"DP-1-2", 1, 1}},
      {"99999x99999", NotchDescriptor{std::nullopt, 99999, 99999}},
      {"100000x32", std::nullopt},   // too many digits
      {"0x32", std::nullopt},        // zero
      {"020x32", std::nullopt},      // leading zero
      {"-200x32", std::nullopt},     // sign
      {"+200x32", std::nullopt},
      {"200X32", std::nullopt},      // upper-case separator
      {"200 x 32", std::nullopt},    // blanks
      {" 200x32", std::nullopt},
      {"200x32 ", std::nullopt},
      {"200.5x32", std::nullopt},
      {"200x", std::nullopt},
      {"x32", std::nullopt},
      {"200x32x4", std::nullopt},
      {":200x32", std::nullopt},     // empty output name
      {"a:b:200x32", std::nullopt},  // a second colon
      {"eDP 1:200x32", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NotchDescriptor::parse(c.text), c.parsed) << c.text;
}

// Smaller means strictly smaller in both directions. On 1920 × 1080, 1919x1079 passes, 1920x32
// fails by its width alone and 200x1080 by its height alone.
TEST(NotchGeometry, DescriptorNamesAPresentScreenSmallerThanIt) {
  // Left of the primary, so its x is negative: the centre is -1280 + 1280 / 2 = -640. It is also
  // listed first, which shows that a descriptor without a name goes to the primary and not to the
  // first screen.
  const NotchScreen left{"HDMI-A-1", {-1280, 0, 1280, 1024}, {-1280, 0, 1280, 1024}, false};
  const std::vector<NotchScreen> screens{left, laptopScreen()};
  // Takes the available area, hence y 27 and height 1053, where a described notch takes the full
  // frame from y 0.
  const NotchGeometry fallback{{0, 27, 1920, 1053}, 960, {24, 24}, false};
  struct Case {
    std::optional<std::string> descriptor;
    NotchGeometry geometry;
    bool problem;
  };
  const Case cases[] = {
      // On the primary without a name; the full frame, not the available area.
      {"200x32", {{0, 0, 1920, 1080}, 960, {200, 32}, true}, false},
      {"eDP-1:200x32", {{0, 0, 1920, 1080}, 960, {200, 32}, true}, false},
      {"HDMI-A-1:150x20", {{-1280, 0, 1280, 1024}, -640, {150, 20}, true}, false},
      {"1919x1079", {{0, 0, 1920, 1080}, 960, {1919, 1079}, true}, false},
      // Not smaller than the screen, an absent screen, nonsense: the fallback, with the reason.
      {"1920x32", fallback, true},
      {"200x1080", fallback, true},
      {"HDMI-A-1:1280x20", fallback, true},
      {"DP-9:200x32", fallback, true},
      {"big", fallback, true},
      // Unset: the fallback, nothing to complain about.
      {std::nullopt, fallback, false},
  };
  for (const Case& c : cases) {
    const auto resolved = NotchGeometry::resolve(screens, c.descriptor);
    EXPECT_EQ(resolved.geometry, c.geometry) << c.descriptor.value_or("(unset)");
    // Only the presence of a reason is compared, so its wording may change. A refused descriptor
    // and an unset one give the same geometry and differ just here.
    EXPECT_EQ(resolved.problem.has_value(), c.problem) << c.descriptor.value_or("(unset)");
  }
}

TEST(NotchGeometry, FallbackHangsUnderTheTopBarOfThePrimaryScreen) {
  // The primary screen is the second one listed and lies right of the first.
  const std::vector<NotchScreen> screens{{"DP-1", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, false},
                                         {"DP-2", {1280, 0, 2560, 1440}, {1280, 32, 2560, 1408}, true}};
  const auto g = NotchGeometry::resolve(screens, std::nullopt).geometry;
  // The available area again: y 32 is the lower edge of the bar. The centre is in global
  // coordinates, 1280 + 2560 / 2 = 2560, not the 1280 it would be within the screen.
  EXPECT_EQ(g.screen, (Rect{1280, 32, 2560, 1408}));
  EXPECT_EQ(g.centerX, 2560);
  EXPECT_EQ(g.notch, (NotchSize{24, 24}));
  EXPECT_FALSE(g.hasNotch);
  // Without a primary the first screen serves; without any screen 1440 × 900 at 0, 0.
  EXPECT_EQ(NotchGeometry::resolve({screens[0]}, std::nullopt).geometry.centerX, 640);
  // A descriptor with no screen to put it on counts as a problem, even though its text parses.
  const auto none = NotchGeometry::resolve({}, "200x32");
  EXPECT_EQ(none.geometry, (NotchGeometry{{0, 0, 1440, 900}, 720, {24, 24}, false}));
  EXPECT_TRUE(none.problem);
}

// The moment sizes grow with the notch: 200 + 156 = 356 wide, or 200 + 220 = 420 when hot, and 32
// + 30 = 62 high. The fallback of 24 × 24 gives 180, 244 and 54 by the same sums. A card is 116
// high when plain, 74 more with heat and 40 more with devices: 116 + 74 + 40 = 230.
TEST(NotchSizes, PerModeAndNotch) {
  NotchContent plain;
  NotchContent full;
  full.heat = heatReport(30, 12);
  full.devices = {device("Phone", 50), device("Watch", 30, true)};
  NotchContent heatOnly;
  // No total and 0 watts, yet the card still grows to 190: the presence of a report decides, not
  // its figures.
  heatOnly.heat = heatReport(std::nullopt, 0);
  const NotchSize notch{200, 32};
  EXPECT_EQ(NotchSizes::moment(notch, NotchMoment::pluggedIn), (NotchSize{356, 62}));
  EXPECT_EQ(NotchSizes::moment(notch, NotchMoment::unplugged), (NotchSize{356, 62}));
  EXPECT_EQ(NotchSizes::moment(notch, NotchMoment::low), (NotchSize{356, 62}));
  EXPECT_EQ(NotchSizes::moment(notch, NotchMoment::hot), (NotchSize{420, 62}));
  EXPECT_EQ(NotchSizes::card(notch, full), (NotchSize{400, 230}));
  EXPECT_EQ(NotchSizes::card(notch, plain), (NotchSize{400, 116}));
  EXPECT_EQ(NotchSizes::card(notch, heatOnly), (NotchSize{400, 190}));
  EXPECT_EQ(NotchSizes::card({150, 32}, plain), (NotchSize{380, 116}));
  // The fallback notch.
  EXPECT_EQ(NotchSizes::moment(NotchGeometry::fallbackNotch, NotchMoment::low), (NotchSize{180, 54}));
  EXPECT_EQ(NotchSizes::moment(NotchGeometry::fallbackNotch, NotchMoment::hot), (NotchSize{244, 54}));
  // Without a real notch the resting shape keeps its width but has no height, so nothing is left
  // to see; a real notch rests at its own size.
  EXPECT_EQ(NotchSizes::idle({{}, 0, {24, 24}, false}), (NotchSize{24, 0}));
  EXPECT_EQ(NotchSizes::idle({{}, 0, {200, 32}, true}), (NotchSize{200, 32}));
}
