/*
 * Checks where a window is put for a given wanted rectangle, free area and frame, using pure
 * geometry without real windows. The tests build on each other: fitting into one area, centring in
 * it, then choosing the screen first and fitting there. Rectangles are x, y, width and height of
 * the contents, and the frame's borders are added around them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "visual/WindowFit.hpp"

namespace {

// A 1366 × 768 screen with a 32 px panel along its top.
constexpr Rect kFree{0, 32, 1366, 736};
// The 30 is the border above the contents. In the free area, contents that are too tall therefore
// start at 32 + 30 = 62 and get 736 − 30 − 1 = 705 of height.
constexpr WindowFit::Frame kTitled{1, 30, 1, 1};

TEST(WindowFit, AWindowStaysInsideTheFreeAreaAndShrinksOnlyWhereItCannotFit) {
  // Moving comes before shrinking: 717 of height fits into 736, so the window keeps its size and
  // its top goes to 768 − 717 = 51. A size is cut only where it exceeds the area.
  const struct {
    const char* name;
    Rect wanted;
    Rect area;
    WindowFit::Frame frame;
    Rect fitted;
  } cases[] = {
      {"fits where it stands", {100, 100, 500, 382}, kFree, {}, {100, 100, 500, 382}},
      {"grown past the bottom: moves up", {433, 209, 500, 717}, kFree, {}, {433, 51, 500, 717}},
      {"past the right edge: moves left", {1000, 100, 500, 300}, kFree, {}, {866, 100, 500, 300}},
      {"above and left of the area: moves down and right", {-40, 0, 300, 200}, kFree, {}, {0, 32, 300, 200}},
      {"taller than the area: as tall as the area, from its top", {433, 300, 500, 900}, kFree, {}, {433, 32, 500, 736}},
      {"larger both ways: the area", {200, 200, 2000, 1000}, kFree, {}, {0, 32, 1366, 736}},
      {"the frame stays inside too", {433, 209, 500, 600}, kFree, kTitled, {433, 167, 500, 600}},
      {"taller with its frame: less the frame", {433, 209, 500, 900}, kFree, kTitled, {433, 62, 500, 705}},
      {"on a second screen", {1800, 700, 400, 300}, {1366, 0, 1920, 1080}, {}, {1800, 700, 400, 300}},
      {"past a second screen's bottom", {1800, 900, 400, 300}, {1366, 0, 1920, 1080}, {}, {1800, 780, 400, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WindowFit::inside(c.wanted, c.area, c.frame), c.fitted);
  }
}

// Halves are rounded down: a width of 501 leaves 865, half of that is 432.5, and x becomes 432.
// With a frame, the outer height of 413 is centred, giving 193 after rounding, and the contents
// start 30 lower at 223.
TEST(WindowFit, ACentredWindowTakesTheMiddleOnWholePoints) {
  const struct {
    const char* name;
    double width, height;
    WindowFit::Frame frame;
    Rect placed;
  } cases[] = {
      {"fits", 500, 382, {}, {433, 209, 500, 382}},
      {"odd room rounds up and left", 501, 383, {}, {432, 208, 501, 383}},
      {"its frame in the middle with it", 500, 382, kTitled, {433, 223, 500, 382}},
      {"larger than the area", 2000, 900, {}, {0, 32, 1366, 736}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WindowFit::centred(c.width, c.height, kFree, c.frame), c.placed);
  }
}

// A 1366 × 768 laptop, the primary screen, with a panel along its top, and a 1920 × 1080
// monitor to its right.
const std::vector<WindowFit::Screen> kTwoScreens{{{0, 0, 1366, 768}, kFree}, {{1366, 0, 1920, 1080}, {1366, 0, 1920, 1080}}};

TEST(WindowFit, AWindowStaysOnTheScreenItStandsOnOrWasLeftOn) {
  // The screen with the larger share of the window wins: at x 1200 a width of 500 has 166 on the
  // laptop and 334 on the monitor, so it moves to 1366. With no overlap at all the first screen's
  // middle is taken, and with an empty list the rectangle comes back unchanged.
  const struct {
    const char* name;
    Rect wanted;
    std::vector<WindowFit::Screen> screens;
    WindowFit::Frame frame;
    Rect placed;
  } cases[] = {
      {"on the monitor: stays", {1666, 200, 500, 600}, kTwoScreens, {}, {1666, 200, 500, 600}},
      {"past the monitor's bottom: moves up on it", {1666, 700, 500, 717}, kTwoScreens, {}, {1666, 363, 500, 717}},
      {"with its frame", {1666, 700, 500, 717}, kTwoScreens, kTitled, {1666, 362, 500, 717}},
      {"taller than the laptop, on the monitor: keeps its height", {1500, 100, 500, 900}, kTwoScreens, {},
       {1500, 100, 500, 900}},
      {"mostly on the monitor: moves onto it", {1200, 100, 500, 300}, kTwoScreens, {}, {1366, 100, 500, 300}},
      {"mostly on the laptop: moves onto it", {1000, 100, 500, 300}, kTwoScreens, {}, {866, 100, 500, 300}},
      {"on no screen (its screen is gone): the laptop's middle", {3400, 200, 500, 300}, kTwoScreens, {},
       {433, 250, 500, 300}},
      {"above every screen: the laptop's middle", {100, -400, 500, 300}, kTwoScreens, {}, {433, 250, 500, 300}},
      {"no screen known: where it is", {3400, 200, 500, 300}, {}, {}, {3400, 200, 500, 300}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WindowFit::onItsScreen(c.wanted, c.screens, c.frame), c.placed);
  }
}

}  // namespace
