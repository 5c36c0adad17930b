// The history strip's bars, placeholders and limit line.
#include <gtest/gtest.h>

#include "app/dashboard/model/DashboardFixtures.hpp"
#include "dashboard/model/HistoryStripLayout.hpp"
#include "texts/MeaningNow.hpp"

TEST(HistoryStripLayout, EmptyHistoryShowsPlaceholdersAndTheLimit) {
  const auto layout = HistoryStripLayout::of({}, 80, 400, 40);
  ASSERT_EQ(layout.bars.size(), 45u);
  for (const auto& bar : layout.bars) {
    EXPECT_TRUE(bar.placeholder);
    EXPECT_DOUBLE_EQ(bar.height, 4);
  }
  ASSERT_TRUE(layout.limitAbove);
  EXPECT_DOUBLE_EQ(*layout.limitAbove, 32);  // 80 % of 40 points
  EXPECT_EQ(historyAccessibilityValue({}), "");
  EXPECT_FALSE(HistoryStripLayout::of({}, std::nullopt, 400, 40).limitAbove);
}

TEST(HistoryStripLayout, BarsFillTheWidthExactly) {
  const double width = 400;
  const auto layout = HistoryStripLayout::of(fixtures::history(45), std::nullopt, width, 54);
  // 45 bars have 44 gaps of 2 between them, 88 together. At 400 that leaves about 6.93 a bar, and
  // no gap follows the last one, so its right edge meets the width.
  EXPECT_DOUBLE_EQ(layout.barWidth, (width - 88) / 45);
  EXPECT_DOUBLE_EQ(layout.bars.back().x + layout.barWidth, width);
  EXPECT_DOUBLE_EQ(layout.bars[1].x - layout.bars[0].x, layout.barWidth + 2);
}

TEST(HistoryStripLayout, OnlyTheNewest45AreDrawnButTheValueSpansAll) {
  auto samples = fixtures::history(60, 20);
  samples.front().charging = false;
  // With a height of 100 a bar is as tall as its percentage. The oldest 15 of the 60 samples are
  // not drawn, yet the accessibility value still starts from their 20 %.
  const auto layout = HistoryStripLayout::of(samples, std::nullopt, 400, 100);
  ASSERT_EQ(layout.bars.size(), 45u);
  EXPECT_FALSE(layout.bars.front().placeholder);
  EXPECT_DOUBLE_EQ(layout.bars.front().height, samples[15].percent);  // the 16th sample, oldest drawn
  EXPECT_DOUBLE_EQ(layout.bars.back().height, samples.back().percent);
  EXPECT_EQ(historyAccessibilityValue(samples), Meaning::Now::history(20, 79));
}

TEST(HistoryStripLayout, PartialHistoryStartsWithPlaceholdersAndKeepsColours) {
  std::vector<HistorySample> samples{{Date(0), 2, false}, {Date(240), 60, true}};
  // Two samples leave 43 placeholders at indexes 0 to 42, so the real bars stay at the right end.
  const auto layout = HistoryStripLayout::of(samples, std::nullopt, 400, 54);
  ASSERT_EQ(layout.bars.size(), 45u);
  EXPECT_TRUE(layout.bars[42].placeholder);
  const auto& low = layout.bars[43];
  EXPECT_FALSE(low.placeholder);
  EXPECT_DOUBLE_EQ(low.height, 4);  // 2 % is raised to the minimum, as tall as a placeholder
  EXPECT_FALSE(low.charging);
  EXPECT_TRUE(layout.bars[44].charging);
  EXPECT_DOUBLE_EQ(layout.bars[44].height, 54 * 0.6);
}

TEST(HistoryStripLayout, TooNarrowForBarsDrawsOnlyTheLimit) {
  // At 88 the gaps use up the whole width, and at 60 the bar width would come out negative, so 0
  // and no bars are expected. The limit comes from the height and stays.
  for (double width : {88.0, 60.0, 0.0}) {
    SCOPED_TRACE(width);
    const auto layout = HistoryStripLayout::of(fixtures::history(10), 80, width, 54);
    EXPECT_DOUBLE_EQ(layout.barWidth, 0);
    EXPECT_TRUE(layout.bars.empty());
    EXPECT_TRUE(layout.limitAbove);
  }
}
