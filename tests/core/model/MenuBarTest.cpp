/*
 * Checks how a battery snapshot becomes the menu bar text, how the stored style is read, and when
 * the notch shows a moment. Snapshots come from reading(), and idleOnPower() adds the electrical
 * figures that learning on mains needs. The pace runs through several tests: learnAC and
 * learnBattery derive it, preferred and migrate choose or move it, and text() multiplies it by the
 * percent. It is counted in minutes per percent of charge, so a change of unit in one place would
 * break the others.
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/MenuBarPlacement.hpp"
#include "model/MenuBarStyle.hpp"
#include "model/NotchRule.hpp"
#include "model/TimeLeftPace.hpp"

namespace {

// The time is fixed and the fields not set here keep their defaults, so a test that needs minutes,
// load or voltage must add them itself.
BatterySnapshot reading(int percent, bool pluggedIn, bool charging) {
  BatterySnapshot s;
  s.at = Date(1'780'000'000);
  s.percent = percent;
  s.pluggedIn = pluggedIn;
  s.charging = charging;
  return s;
}

// A stored name decides when it matches exactly; "Watts" with a capital does not match. Without a
// stored name the second argument decides: only false gives the icon, while true and unset both
// give percent.
TEST(MenuBarStyle, StoredStyle) {
  using S = std::optional<std::string>;
  EXPECT_EQ(storedMenuBarStyle(S("watts"), false), MenuBarStyle::watts);
  EXPECT_EQ(storedMenuBarStyle(S("timeLeft"), std::nullopt), MenuBarStyle::timeLeft);
  EXPECT_EQ(storedMenuBarStyle(S("Watts"), false), MenuBarStyle::icon);
  EXPECT_EQ(storedMenuBarStyle(std::nullopt, std::nullopt), MenuBarStyle::percent);
  EXPECT_EQ(storedMenuBarStyle(std::nullopt, true), MenuBarStyle::percent);
  EXPECT_EQ(storedMenuBarStyle(std::nullopt, false), MenuBarStyle::icon);
  // Raw names are what gets stored, so each style must read back from its own name.
  for (auto style : kAllMenuBarStyles) EXPECT_EQ(menuBarStyleFromRaw(rawValue(style)), style);
}

TEST(MenuBarStyle, PercentIconAndWatts) {
  auto s = reading(80, true, false);
  EXPECT_EQ(text(MenuBarStyle::percent, s, 3.0), "80%");
  // The icon style yields no text at all, which differs from an empty string.
  EXPECT_EQ(text(MenuBarStyle::icon, s, 3.0), std::nullopt);
  // Without a measured load the watts style falls back to the percent. With 12'400 mW it shows
  // whole watts, "12 W".
  EXPECT_EQ(text(MenuBarStyle::watts, s, std::nullopt), "80%");
  s.systemLoadMilliW = 12'400;
  EXPECT_EQ(text(MenuBarStyle::watts, s, std::nullopt), "12 W");
}

// The system's own minutes come first, picked by the battery's state. Next comes percent times
// pace, marked with "~", and last the plain percent. A pace that is missing, zero, negative or
// infinite counts as no pace.
TEST(MenuBarStyle, TimeLeft) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    BatterySnapshot snapshot;
    std::optional<double> pace;
    std::string text;
  };
  auto withEmpty = reading(50, false, false);
  withEmpty.minutesToEmpty = 187;
  auto withFull = reading(50, true, true);
  withFull.minutesToFull = 45;
  // Plugged in but not charging, both system times are ignored: 80 % at 1.0 minute each is 80
  // minutes, "~1:20", not "0:10".
  auto idleWithMinutes = reading(80, true, false);
  idleWithMinutes.minutesToEmpty = 10;
  idleWithMinutes.minutesToFull = 10;
  // Worked rows: 50 × 3.5 = 175 minutes gives "~2:55", and 80 × 90 = 7200 minutes would be 120
  // hours, so it stops at "~99:59". While charging the pace is not used, since it describes
  // draining.
  const Case cases[] = {
      {"system time to empty", withEmpty, 3.5, "3:07"},
      {"system time to full", withFull, 3.5, "0:45"},
      {"estimate on battery", reading(50, false, false), 3.5, "~2:55"},
      {"estimate cut to whole minutes", reading(50, false, false), 3.33, "~2:46"},  // 166.5 minutes
      {"charging without a time", reading(50, true, true), 3.5, "50%"},
      {"idle on power ignores system minutes", idleWithMinutes, 1.0, "~1:20"},
      {"capped", reading(80, true, false), 90.0, "~99:59"},
      {"pace 0", reading(80, true, false), 0.0, "80%"},
      {"negative pace", reading(80, true, false), -1.0, "80%"},
      {"infinite pace", reading(80, true, false), inf, "80%"},
      {"no pace", reading(80, true, false), std::nullopt, "80%"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(MenuBarStyle::timeLeft, c.snapshot, c.pace), c.text) << c.name;
}

BatterySnapshot idleOnPower(int loadMilliW) {
  // 12 V × 5000 mAh = 60 Wh at 50 %: 1.2 Wh per percent; at 3.6 W that lasts 20 minutes.
  auto s = reading(50, true, false);
  s.voltageMilliV = 12'000;
  s.remainingCapacity = 5000;
  s.systemLoadMilliW = loadMilliW;
  return s;
}

TEST(TimeLeftPace, LearnOnMains) {
  EXPECT_DOUBLE_EQ(*TimeLeftPace::learnAC(std::nullopt, idleOnPower(3600)), 20.0);
  // A new measurement moves a known pace by a tenth: 0.9 × 10 + 0.1 × 20 = 11. Without a usable
  // earlier pace the measurement is taken whole.
  EXPECT_DOUBLE_EQ(*TimeLeftPace::learnAC(10.0, idleOnPower(3600)), 11.0);
  EXPECT_DOUBLE_EQ(*TimeLeftPace::learnAC(-1.0, idleOnPower(3600)), 20.0);  // an unusable pace is replaced
  // Loads under 3000 mW are not learned from, and 3000 itself counts. It measures 24 minutes per
  // percent, so 7.0 has to move.
  EXPECT_EQ(TimeLeftPace::learnAC(7.0, idleOnPower(2999)), 7.0);
  EXPECT_NE(TimeLeftPace::learnAC(7.0, idleOnPower(3000)), 7.0);

  // Each copy breaks one condition for learning, and the old pace must come back unchanged.
  // Percent matters most, because the capacity is divided by it.
  auto charging = idleOnPower(3600);
  charging.charging = true;
  auto unplugged = idleOnPower(3600);
  unplugged.pluggedIn = false;
  auto noLoad = idleOnPower(3600);
  noLoad.systemLoadMilliW.reset();
  auto empty = idleOnPower(3600);
  empty.remainingCapacity = 0;
  auto noVoltage = idleOnPower(3600);
  noVoltage.voltageMilliV = 0;
  auto zero = idleOnPower(3600);
  zero.percent = 0;
  for (const auto& s : {charging, unplugged, noLoad, empty, noVoltage, zero})
    EXPECT_EQ(TimeLeftPace::learnAC(7.0, s), 7.0);
}

TEST(TimeLeftPace, LearnOnBattery) {
  auto s = reading(40, false, false);
  s.minutesToEmpty = 180;
  // On battery the new value replaces the old without blending: 180 minutes / 40 % = 4.5, whatever
  // the 2.0 was.
  EXPECT_DOUBLE_EQ(*TimeLeftPace::learnBattery(2.0, s), 4.5);
  s.pluggedIn = true;
  EXPECT_EQ(TimeLeftPace::learnBattery(2.0, s), 2.0);
  s.pluggedIn = false;
  // At 0 % the division has no meaning, so the minutes are ignored and the old pace stays.
  s.percent = 0;
  EXPECT_EQ(TimeLeftPace::learnBattery(2.0, s), 2.0);
  s.percent = 40;
  s.minutesToEmpty.reset();
  EXPECT_EQ(TimeLeftPace::learnBattery(std::nullopt, s), std::nullopt);
}

TEST(TimeLeftPace, PreferredAndMigrate) {
  const double inf = std::numeric_limits<double>::infinity();
  // The first usable value wins. Zero, infinity and NaN are passed over, and if both are unusable
  // the result is empty.
  EXPECT_EQ(TimeLeftPace::preferred(0.0, 4.2), 4.2);
  EXPECT_EQ(TimeLeftPace::preferred(3.0, 4.2), 3.0);
  EXPECT_EQ(TimeLeftPace::preferred(inf, std::nullopt), std::nullopt);
  EXPECT_EQ(TimeLeftPace::preferred(std::nullopt, std::nan("")), std::nullopt);

  using St = TimeLeftPace::Stored;
  // With the flag false, a first value moves to the second slot and overwrites what was there;
  // without one the second slot stays. The flag is then true, which makes a repeated migration
  // change nothing.
  EXPECT_EQ(TimeLeftPace::migrate(St{5.0, std::nullopt, false}), (St{std::nullopt, 5.0, true}));
  EXPECT_EQ(TimeLeftPace::migrate(St{5.0, 2.0, false}), (St{std::nullopt, 5.0, true}));
  EXPECT_EQ(TimeLeftPace::migrate(St{std::nullopt, 3.0, false}), (St{std::nullopt, 3.0, true}));
  EXPECT_EQ(TimeLeftPace::migrate(St{5.0, 2.0, true}), (St{5.0, 2.0, true}));
}

TEST(NotchRule, Moments) {
  const auto battery = reading(15, false, false);
  const auto power = reading(15, true, true);
  // A moment needs an earlier reading to compare with, so the first one gives none.
  EXPECT_EQ(NotchRule::moment(std::nullopt, power, true), std::nullopt);
  // The battery is at 15 % here too, but the change of power source comes before the low moment.
  EXPECT_EQ(NotchRule::moment(power, battery, true), NotchMoment::unplugged);
  EXPECT_EQ(NotchRule::moment(battery, power, true), NotchMoment::pluggedIn);
  EXPECT_EQ(NotchRule::moment(battery, battery, true), NotchMoment::low);
  EXPECT_EQ(NotchRule::moment(battery, battery, false), std::nullopt);
  // An unset preference counts as on; only a stored false hides it.
  EXPECT_TRUE(NotchRule::shows(std::nullopt));
  EXPECT_FALSE(NotchRule::shows(false));
}

// A missing, zero or negative position is answered with 1.0. A positive one such as 245 gives no
// value, so an existing position is left alone.
TEST(MenuBarPlacement, FirstPosition) {
  EXPECT_EQ(MenuBarPlacement::firstPosition(0.0), 1.0);
  EXPECT_EQ(MenuBarPlacement::firstPosition(-4.0), 1.0);
  EXPECT_EQ(MenuBarPlacement::firstPosition(std::nullopt), 1.0);
  EXPECT_EQ(MenuBarPlacement::firstPosition(245.0), std::nullopt);
}

}  // namespace
