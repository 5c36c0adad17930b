// The status item's label: symbol buckets, style texts and the label's inputs from settings.
#include <gtest/gtest.h>

#include "app/platform/TempDir.hpp"
#include "app/poller/PollerFakes.hpp"
#include "shell/model/MenuBarLabel.hpp"

namespace {

// Plugged in follows charging, so a reading from here is either charging on mains or running on
// battery.
BatterySnapshot reading(int percent, bool charging = false) {
  BatterySnapshot s;
  s.percent = percent;
  s.charging = charging;
  s.pluggedIn = charging;
  return s;
}

}  // namespace

TEST(MenuBarLabelView, SymbolFollowsThePercentAndChargingWins) {
  struct Case {
    int percent;
    bool charging;
    const char* symbol;
  };
  // The pairs sit on both sides of each change, halfway between the quarters: 87.5 lies between
  // 100 and 75, so 88 shows the full symbol and 87 the one below. The same holds at 63 and 62, 38
  // and 37, 13 and 12. Charging gives the bolt at 5% as well as at 95%.
  for (const Case c : {Case{100, false, "battery.100percent"}, Case{88, false, "battery.100percent"},
                       Case{87, false, "battery.75percent"}, Case{63, false, "battery.75percent"},
                       Case{62, false, "battery.50percent"}, Case{38, false, "battery.50percent"},
                       Case{37, false, "battery.25percent"}, Case{13, false, "battery.25percent"},
                       Case{12, false, "battery.0percent"}, Case{0, false, "battery.0percent"},
                       Case{5, true, "battery.100percent.bolt"}, Case{95, true, "battery.100percent.bolt"}}) {
    MenuBarLabelView view{reading(c.percent, c.charging), MenuBarStyle::percent, std::nullopt, std::nullopt};
    EXPECT_EQ(view.symbol(), c.symbol) << c.percent << (c.charging ? " charging" : "");
  }
}

TEST(MenuBarLabelView, NoReadingShowsTheEmptySymbolAloneWhateverTheStyle) {
  for (auto style : kAllMenuBarStyles) {
    // A pace is given on purpose: even with one, the time left style has no percent to reckon from
    // and must show no text.
    MenuBarLabelView view{std::nullopt, style, 1.5, std::nullopt};
    EXPECT_EQ(view.symbol(), "battery.0percent");
    EXPECT_EQ(view.text(), std::nullopt);
    EXPECT_EQ(view.accessibleValue(), "");
    EXPECT_EQ(view.accessibleName(), "Zerith");
  }
}

TEST(MenuBarLabelView, StyleTexts) {
  auto onBattery = reading(40);
  // 125 minutes are 2 hours and 5 minutes, shown as "2:05" with the minutes padded to two digits.
  onBattery.minutesToEmpty = 125;
  auto noEstimate = reading(40);
  auto charging = reading(40, true);
  struct Case {
    BatterySnapshot snapshot;
    MenuBarStyle style;
    std::optional<double> pace;
    std::optional<std::string> text;
  };
  // The reading's own estimate is used when it has one. Otherwise the pace serves as minutes per
  // percent: 40 × 1.5 is 60 minutes, shown as "~1:00" with the sign for an estimate. While
  // charging there is no time to empty, so the percent takes its place. The icon style has no text
  // even when an estimate is at hand.
  for (const auto& c : {Case{onBattery, MenuBarStyle::timeLeft, std::nullopt, "2:05"},
                        Case{noEstimate, MenuBarStyle::timeLeft, 1.5, "~1:00"},
                        Case{charging, MenuBarStyle::timeLeft, 1.5, "40%"},
                        Case{onBattery, MenuBarStyle::icon, 1.5, std::nullopt},
                        Case{onBattery, MenuBarStyle::percent, std::nullopt, "40%"}}) {
    MenuBarLabelView view{c.snapshot, c.style, c.pace, "Headline"};
    EXPECT_EQ(view.text(), c.text) << rawValue(c.style);
  }
}

TEST(MenuBarLabel, StyleSettingWinsOverTheOlderSwitchAndFallsBackLikeAbsent) {
  struct Case {
    std::optional<Json> style;
    std::optional<Json> showPercent;
    MenuBarStyle expected;
  };
  // A known style decides alone, whatever the switch says. An unknown one, "sparkles", is passed
  // over as if absent, and the switch decides: `false` gives the icon, and an absent switch gives
  // the percent.
  for (const auto& c : {Case{"watts", false, MenuBarStyle::watts}, Case{"watts", true, MenuBarStyle::watts},
                        Case{std::nullopt, false, MenuBarStyle::icon},
                        Case{std::nullopt, std::nullopt, MenuBarStyle::percent},
                        Case{"sparkles", false, MenuBarStyle::icon},
                        Case{"sparkles", std::nullopt, MenuBarStyle::percent},
                        Case{"timeLeft", false, MenuBarStyle::timeLeft}}) {
    TempDir dir;
    SettingsSuite suite(dir.path / "defaults.json");
    // An empty case value leaves the key out of the store, which is not the same as storing a
    // null.
    if (c.style) suite.set(kMenuBarStyleKey, *c.style);
    if (c.showPercent) suite.set(kMenuBarShowPercentKey, *c.showPercent);
    PollerState state;
    state.snapshot = reading(50);
    EXPECT_EQ(MenuBarLabel::inputs(state, suite).style, c.expected)
        << (c.style ? c.style->dump() : "-") << " " << (c.showPercent ? c.showPercent->dump() : "-");
  }
}

TEST(MenuBarLabel, PaceAndHeadlineComeFromTheStoreAndTheReading) {
  TempDir dir;
  SettingsSuite suite(dir.path / "defaults.json");
  suite.set("timeLeft.pace", -2.0);  // not a usable pace: the mains pace serves
  suite.set("timeLeft.acPace", 3.0);
  PollerState state;
  // Without a reading there is no headline, but the pace still comes through, since it depends on
  // the store alone.
  auto before = MenuBarLabel::inputs(state, suite);
  EXPECT_EQ(before.snapshot, std::nullopt);
  EXPECT_EQ(before.headline, std::nullopt);
  EXPECT_EQ(before.pace, 3.0);

  PollerRig rig;
  auto poller = rig.make();
  // The same suite with a real poller's state, so what changes here is due to the reading.
  const auto after = MenuBarLabel::inputs(poller->state(), suite);
  ASSERT_TRUE(after.snapshot.has_value());
  ASSERT_TRUE(after.headline.has_value());
  EXPECT_FALSE(after.headline->empty());
  // What a screen reader is given is the headline itself, not the short text of the style.
  EXPECT_EQ(after.accessibleValue(), *after.headline);
}
