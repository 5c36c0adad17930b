#include <gtest/gtest.h>

#include <set>

#include "visual/Symbols.hpp"

namespace {

// Every symbol name the views use.
const char* const kNames[] = {
    "airpods", "airpodsmax", "airpodspro", "apple.logo", "applewatch", "arrow.down.doc",
    "arrow.triangle.2.circlepath", "battery.0percent", "battery.25percent", "battery.50percent",
    "battery.75percent", "battery.100percent", "battery.100percent.bolt", "bell.fill", "bell.badge",
    "bell.badge.fill", "bolt.fill", "bolt.batteryblock.fill", "bolt.trianglebadge.exclamationmark.fill", "calendar",
    "calendar.badge.clock", "calendar.badge.exclamationmark", "chart.bar.fill", "chart.line.downtrend.xyaxis",
    "checkmark", "checkmark.circle.fill", "checkmark.shield.fill", "chevron.down", "chevron.right", "chevron.up",
    "cup.and.saucer.fill", "ellipsis", "exclamationmark.circle.fill", "exclamationmark.triangle.fill",
    "figure.walk.departure", "gauge.with.needle.fill", "gearshape", "gearshape.2.fill", "heart.fill", "info.circle",
    "info.circle.fill", "ipad", "ipad.and.iphone", "iphone", "keyboard.fill", "laptopcomputer",
    "laptopcomputer.and.iphone", "leaf.fill", "lightbulb.fill", "magicmouse.fill", "magnifyingglass",
    "menubar.arrow.up.rectangle", "minus", "moon.zzz.fill", "plus", "powerplug.fill", "powerplug.portrait.fill",
    "rectangle.and.hand.point.up.left.fill", "slash.circle", "suitcase.fill", "thermometer.high", "wifi",
    "wrench.and.screwdriver.fill", "sparkle",
};

TEST(Symbols, EveryNameHasAnEntryAndNothingElseIsListed) {
  std::set<std::string_view> names(std::begin(kNames), std::end(kNames));
  for (const char* name : kNames) {
    const auto entry = Symbols::find(name);
    // Stops the test here for a missing name, as the next lines read through the result.
    ASSERT_TRUE(entry) << name;
    EXPECT_EQ(entry->name, name);
    EXPECT_GE(entry->codePoint, 0xe000u) << name;  // the font's private-use area
  }
  for (const auto& e : Symbols::all()) EXPECT_TRUE(names.contains(e.name)) << e.name;
  // With both loops passed, equal sizes also rule out a name listed twice in the table: the set
  // holds each name once, so a repeat would make the table one longer.
  EXPECT_EQ(Symbols::all().size(), names.size());
}

TEST(Symbols, StandInsAreNoted) {
  for (const char* name : {"apple.logo", "sparkle", "bolt.trianglebadge.exclamationmark.fill", "calendar.badge.clock",
                           "calendar.badge.exclamationmark", "menubar.arrow.up.rectangle"})
    EXPECT_FALSE(Symbols::find(name)->standIn.empty()) << name;
  EXPECT_TRUE(Symbols::find("bolt.fill")->standIn.empty());
  EXPECT_EQ(Symbols::find(Symbols::kStar)->name, "sparkle");
}

// The lookup takes whole names in their exact case: "bolt" is a mere prefix of "bolt.fill",
// "bolt.fill.x" runs past it, and "airpod" and "zzz" sort before and after all the listed names.
TEST(Symbols, UnknownNamesFindNothing) {
  for (const char* name : {"", "bolt", "bolt.fill.x", "Bolt.fill", "zzz", "airpod"}) EXPECT_FALSE(Symbols::find(name)) << name;
}

}  // namespace
