#include <gtest/gtest.h>

#include "visual/WindowFit.hpp"

namespace {

// A 1366 × 768 screen with a 32 px panel along its top.
constexpr Rect kFree{0, 32, 1366, 736};
constexpr WindowFit::Frame kTitled{1, 30, 1, 1};

TEST(WindowFit, AWindowStaysInsideTheFreeAreaAndShrinksOnlyWhereItCannotFit) {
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

}  // namespace
