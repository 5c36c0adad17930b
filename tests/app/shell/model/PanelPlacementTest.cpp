// Where the panel opens and how tall it may grow.
#include <gtest/gtest.h>

#include "app/platform/TempDir.hpp"
#include "app/poller/PollerFakes.hpp"
#include "shell/model/PanelHostFields.hpp"
#include "shell/model/PanelPlacement.hpp"

TEST(PanelPlacement, UnderTheIconAboveItLowAndInsideTheScreen) {
  // A 1920×1050 available area below a 30-point top bar.
  const Rect screen{0, 30, 1920, 1050};
  struct Case {
    const char* what;
    std::optional<Rect> anchor;
    double height;
    Rect expected;
  };
  // The panel is 340 wide and centered on the icon: 1000 + 60 / 2 - 170 is 860, and its top is the
  // icon's lower edge, 34 + 26. A top below the area's start is raised to 30. For the bottom bar
  // it opens upward, at 1054 - 400. Sideways it is held between 0 and 1920 - 340, so 1741 becomes
  // 1580. Without an icon it takes the top right corner, and a height of 2000 is cut to 1050.
  for (const auto& c : {
           Case{"stand-in under the bar", Rect{1000, 34, 60, 26}, 400, Rect{860, 60, 340, 400}},
           Case{"icon in a top bar outside the area", Rect{1000, 4, 22, 22}, 400, Rect{841, 30, 340, 400}},
           Case{"icon in a bottom bar", Rect{1000, 1054, 22, 22}, 400, Rect{841, 654, 340, 400}},
           Case{"icon at the right edge", Rect{1900, 4, 22, 22}, 400, Rect{1580, 30, 340, 400}},
           Case{"icon at the left edge", Rect{2, 4, 22, 22}, 400, Rect{0, 30, 340, 400}},
           Case{"no icon geometry", std::nullopt, 400, Rect{1580, 30, 340, 400}},
           Case{"taller than the screen", Rect{1000, 4, 22, 22}, 2000, Rect{841, 30, 340, 1050}},
       }) {
    EXPECT_EQ(PanelPlacement::frame(c.anchor, screen, c.height), c.expected) << c.what;
  }
}

TEST(PanelPlacement, MaxHeightFromThePanelsOwnScreen) {
  // The panel leaves 40 points of the screen's height free: 1050 gives 1010 and 700 gives 660.
  // Without a known screen the height is a fixed 760.
  EXPECT_EQ(PanelPlacement::maxHeight(1050), 1010);
  EXPECT_EQ(PanelPlacement::maxHeight(700), 660);
  EXPECT_EQ(PanelPlacement::maxHeight(std::nullopt), 760);
}

TEST(PanelHostFields, CaptureOnlyWithTheStandardSwitchOnAndTheRestFromThePoller) {
  PollerRig rig;
  auto poller = rig.make();
  TempDir dir;
  SettingsSuite shared(dir.path / "defaults.json");
  SettingsSuite standard(dir.path / "standard.json");
  // The detail level is read from the shared store while the capture switch is read from the
  // standard one, so swapping the two arguments would fail this test.
  shared.set("detail.level", "technical");
  // The switch of the shared store does not count.
  shared.set("debugCapture", true);
  EXPECT_FALSE(PanelHostFields::of(poller->state(), shared, standard, 900).offersCapture);
  // A stored `false` is tried as well as the absent key above, so the key being present is not
  // enough.
  standard.set("debugCapture", false);
  EXPECT_FALSE(PanelHostFields::of(poller->state(), shared, standard, 900).offersCapture);
  standard.set("debugCapture", true);
  const auto inputs = PanelHostFields::of(poller->state(), shared, standard, 900);
  EXPECT_TRUE(inputs.offersCapture);
  EXPECT_EQ(inputs.snapshot, poller->state().snapshot);
  EXPECT_EQ(inputs.level, DetailLevel::technical);
  // The same margin as in `maxHeight`: 900 - 40 is 860.
  EXPECT_EQ(inputs.maxHeight, 860);
  EXPECT_FALSE(inputs.choosing);
  EXPECT_EQ(PanelHostFields::of(poller->state(), shared, standard, std::nullopt).maxHeight, 760);
}
