/*
 * Pins two rules of the alerts list: the badge and buttons that go with an alert's kind, and how
 * many rows are built at a time. The look test runs a table through AlertLook::of and collects the
 * kinds it meets, so the table must name the same kinds as BatteryAlert::allKinds. The batch test
 * calls plain functions on counts and heights, with no widget and no state kept between calls.
 */
#include <gtest/gtest.h>

#include <set>

#include "dashboard/model/AlertsModel.hpp"
#include "texts/MeaningAlertSettings.hpp"
#include "texts/MeaningCompat.hpp"
#include "visual/Symbols.hpp"

TEST(AlertLook, EveryKindHasADrawableBadge) {
  using K = BatteryAlert::Kind;
  struct Case {
    K kind;
    const char* symbol;
    Accent accent;
    bool button;
    // Rows that leave this out get false; limitRestoreFailed and limitUnavailable are the two that
    // set it.
    bool accessPage = false;
  };
  const Case cases[] = {
      {K::limitNotHolding, "exclamationmark.triangle.fill", Accent::alert, true},
      {K::limitRestoreFailed, "exclamationmark.triangle.fill", Accent::alert, true, true},
      {K::limitTurnedOff, "powerplug.portrait.fill", Accent::warning, true},
      {K::limitUnavailable, "slash.circle", Accent::warning, true, true},
      {K::hot, "thermometer.high", Accent::warning, false},
      {K::runningHot, "thermometer.high", Accent::warning, false},
      {K::fullChargeDone, "battery.100percent.bolt", Accent::charging, false},
      {K::calibrating, "arrow.triangle.2.circlepath", Accent::calibrating, false},
      {K::healthMilestone, "heart.fill", Accent::holding, false},
      {K::weakCharger, "bolt.trianglebadge.exclamationmark.fill", Accent::warning, false},
      {K::accessoryLow, "magicmouse.fill", Accent::low, false},
      {K::calendarFullCharge, "calendar", Accent::charging, false},
      {K::weeklyNote, "chart.bar.fill", Accent::holding, false},
      {K::smartFullCharge, "figure.walk.departure", Accent::charging, false},
      {K::backgroundDrain, "gauge.with.needle.fill", Accent::warning, false},
      {K::lowBattery, "battery.25percent", Accent::low, false},
      {K::powerSource, "powerplug.fill", Accent::holding, false},
      {K::sleepDrain, "moon.zzz.fill", Accent::warning, false},
      {K::insight, "lightbulb.fill", Accent::charging, false},
      {K::fullChargeRestored, "checkmark", Accent::holding, false},
      {K::calibrationOver, "checkmark", Accent::holding, false},
      {K::limitTurnedOn, "checkmark", Accent::holding, false},
  };
  std::set<K> covered;
  for (const auto& c : cases) {
    const AlertLook look = AlertLook::of(c.kind);
    EXPECT_EQ(look.symbol, c.symbol) << rawValue(c.kind);
    EXPECT_EQ(look.accent, c.accent) << rawValue(c.kind);
    EXPECT_EQ(look.opensBatterySettings, c.button) << rawValue(c.kind);
    EXPECT_EQ(look.opensAccessPage, c.accessPage) << rawValue(c.kind);
    // A row offers "How to allow it" exactly where its words point at it.
    const bool pointsAtIt = Meaning::explanation(c.kind).find(Meaning::Compat::howToAllow()) != std::string::npos;
    EXPECT_EQ(pointsAtIt, c.accessPage) << rawValue(c.kind);
    // A symbol name can match the table and still have no drawing, so it is looked up as well.
    EXPECT_TRUE(Symbols::find(look.symbol).has_value()) << look.symbol;
    covered.insert(c.kind);
  }
  // A kind added to allKinds without a row above fails here, even though the loop itself passes.
  EXPECT_EQ(covered, std::set<K>(BatteryAlert::allKinds.begin(), BatteryAlert::allKinds.end()));
}

TEST(AlertRowBatches, FirstScreenfulAndThroughTheHighlightedRow) {
  // 600 points of page take 10 rows of the shortest height, and one more that is cut off.
  EXPECT_EQ(AlertRowBatches::initial(500, 600, std::nullopt), 11u);
  // Row 3 already lies within the first 11. Row 300 counts from zero, so reaching it takes 301
  // rows.
  EXPECT_EQ(AlertRowBatches::initial(500, 600, 3u), 11u);
  EXPECT_EQ(AlertRowBatches::initial(500, 600, 300u), 301u);
  // The total caps the first batch, so a short or empty list never asks for more rows than it has.
  EXPECT_EQ(AlertRowBatches::initial(5, 600, std::nullopt), 5u);
  EXPECT_EQ(AlertRowBatches::initial(0, 600, std::nullopt), 0u);
  EXPECT_EQ(AlertRowBatches::next(500, 11), 11u + AlertRowBatches::batch);
  // Eleven rows plus a batch would pass the end of this list, so the result stops at its 20 rows.
  EXPECT_EQ(AlertRowBatches::next(20, 11), 20u);
}
