/*
 * Checks the functions that turn a level, a time or a NotchContent into what is drawn: rectangles,
 * colours, numbers and captions. They are called directly with plain values, and no state passes
 * from one test to another. Within a test the content is often changed step by step, so an
 * expectation relies on the assignments above it and moving lines can break it. The last test goes
 * one stage back and builds the content from a Situation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/notch/model/NotchFakes.hpp"
#include "model/Attention.hpp"
#include "notch/model/NotchLooks.hpp"
#include "texts/MeaningHeadline.hpp"
#include "texts/MeaningHeat.hpp"

TEST(NotchBattery, FillIsTheLevelOfTheInnerWidthAndNeverNegative) {
  struct Case {
    double level;
    double width;
    double fill;
  };
  const Case cases[] = {
      {0.5, 34, 14.5},
      {1.3, 34, 29},
      {1.0, 34, 29},
      {-0.2, 34, 0},
      {std::numeric_limits<double>::quiet_NaN(), 34, 0},
      {0.75, 46, 30.75},
      {0.5, 4, 0},  // narrower than the insets
      {1.0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto l = NotchBatteryLayout::of(c.level, c.width);
    EXPECT_DOUBLE_EQ(l.fill.width, c.fill) << c.level << " of " << c.width;
    EXPECT_GE(l.fill.height, 0);
  }
  // The other measures follow from the width: the body is half as high, 17, and the fill loses the
  // insets, 17 - 5 = 12. The tip is 0.36 × 17 = 6.12 high and starts 1.5 past the body, at 35.5.
  const auto l = NotchBatteryLayout::of(0.5, 34);
  EXPECT_EQ(l.body, (Rect{0, 0, 34, 17}));
  EXPECT_EQ(l.fill.x, 2.5);
  EXPECT_EQ(l.fill.height, 12);
  EXPECT_DOUBLE_EQ(l.tip.width, 2);
  EXPECT_DOUBLE_EQ(l.tip.height, 6.12);
  EXPECT_DOUBLE_EQ(l.tip.x, 35.5);
}

// Each side gets half of what the notch leaves: (356 - 200) / 2 = 78, and the right item starts at
// 78 + 200 = 278. When hot it is (420 - 200) / 2 = 110. The caption takes the height below the
// notch, 62 - 32 = 30, and is inset by 14 on both sides, 356 - 28 = 328.
TEST(MomentLayout, SideItemsShareWhatTheNotchLeaves) {
  const auto plain = MomentLayout::of({356, 62}, {200, 32});
  EXPECT_EQ(plain.left, (Rect{0, 0, 78, 32}));
  EXPECT_EQ(plain.right, (Rect{278, 0, 78, 32}));
  EXPECT_EQ(plain.caption, (Rect{14, 32, 328, 30}));
  const auto hot = MomentLayout::of({420, 62}, {200, 32});
  EXPECT_EQ(hot.left.width, 110);
  EXPECT_EQ(hot.right, (Rect{310, 0, 110, 32}));
  // Mid-animation the shape may be narrower than the notch: nothing negative.
  const auto small = MomentLayout::of({100, 20}, {200, 32});
  // Without the limit this would be (100 - 200) / 2 = -50, and the caption height 20 - 32 = -12.
  EXPECT_EQ(small.left.width, 0);
  EXPECT_EQ(small.caption.height, 0);
}

// The order of the rules is stale, then charging, then the level: up to 10 is low, 11 to 20 a
// warning, and anything above has the battery colour. The cases sit on both sides of each bound.
TEST(NotchLooks, DeviceColourByLevelAndState) {
  struct Case {
    DeviceItem device;
    Colour colour;
  };
  const Case cases[] = {
      {device("a", 10), Accent::low.top},
      {device("a", 0), Accent::low.top},
      {device("a", 11), Accent::warning.top},
      {device("a", 20), Accent::warning.top},
      {device("a", 21), Accent::battery.top},
      {device("a", 5, false, true), Accent::charging.top},       // charging wins over low
      {device("a", 5, true, true), Colour::white(0.5)},          // stale wins over everything
      {device("a", 90, true), Colour::white(0.5)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NotchLooks::deviceColour(c.device), c.colour) << c.device.percent << (c.device.stale ? " stale" : "");
}

TEST(NotchLooks, DeviceLabelLeavesOutEmptyParts) {
  auto d = device("Anna’s Phone", 40);
  EXPECT_EQ(NotchLooks::deviceLabel(d), "Anna’s Phone, 40%");
  d.asOf = "as of 9:41";
  EXPECT_EQ(NotchLooks::deviceLabel(d), "Anna’s Phone, 40%, as of 9:41");
  // The separator has to go with the name, or the label would begin with a comma.
  d.name.clear();
  EXPECT_EQ(NotchLooks::deviceLabel(d), "40%, as of 9:41");
}

// The 0.5 case tells this from rounding to even, which would give 0%. NaN needs its own answer, as
// converting it to an integer is undefined in C++.
TEST(NotchLooks, CountUpRoundsHalvesAwayFromZero) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{0, "0%"}, {0.49, "0%"}, {0.5, "1%"}, {79.5, "80%"}, {79.49, "79%"}, {100, "100%"},
                        {std::numeric_limits<double>::quiet_NaN(), "0%"}};
  for (const Case& c : cases) EXPECT_EQ(NotchLooks::countUpText(c.value), c.text) << c.value;
}

// The arguments are the seconds since the start, the target and whether motion is reduced. The
// fill waits for 0.15 s, then rises for 1.3 s, so it arrives at 1.45 s and stays there.
TEST(NotchLooks, MomentFillWaitsThenEasesOutToTheTarget) {
  EXPECT_EQ(NotchLooks::momentFill(0, 0.8, false), 0);
  EXPECT_EQ(NotchLooks::momentFill(0.15, 0.8, false), 0);
  EXPECT_DOUBLE_EQ(NotchLooks::momentFill(1.45, 0.8, false), 0.8);
  EXPECT_DOUBLE_EQ(NotchLooks::momentFill(5, 0.8, false), 0.8);
  // Ease-out: past the straight line half-way through, and always rising.
  const double half = NotchLooks::momentFill(0.15 + 0.65, 0.8, false);
  // Half-way in time a straight line would stand at 0.4; the extra 0.1 keeps a nearly straight
  // curve from passing.
  EXPECT_GT(half, 0.4 + 0.1);
  EXPECT_LT(half, 0.8);
  double last = 0;
  // Starts 0.01 s after the wait, where the fill is already above 0, and the last step lands near
  // 1.41 s. It has to stay short of the flat end, since each value must be strictly greater than
  // the one before.
  for (double t = 0.16; t <= 1.45; t += 0.05) {
    const double f = NotchLooks::momentFill(t, 0.8, false);
    EXPECT_GT(f, last) << t;
    last = f;
  }
  // Reduce motion: the reading at once.
  EXPECT_EQ(NotchLooks::momentFill(0, 0.8, true), 0.8);
  // The number is the fill times 100, so bar and figure show the same value at every moment of the
  // animation.
  EXPECT_EQ(NotchLooks::countUpText(NotchLooks::momentFill(0, 0.8, true) * 100), "80%");
}

TEST(NotchLooks, MomentItemsPerCase) {
  NotchContent content;
  content.snapshot = pluggedReading(80);
  content.accent = Accent::holding;
  content.headline = "Holding at 80%";
  // Plugged in: the charging colours only while charging; the bolt while plugged in.
  EXPECT_EQ(NotchLooks::momentBattery(NotchMoment::pluggedIn, content),
            (NotchLooks::MomentBattery{Accent::holding, true}));
  // Stays set for the checks below, which shows that unplugged and low ignore it: one keeps the
  // content's accent, the other has its own, and neither shows a bolt.
  content.snapshot.charging = true;
  EXPECT_EQ(NotchLooks::momentBattery(NotchMoment::pluggedIn, content),
            (NotchLooks::MomentBattery{Accent::charging, true}));
  EXPECT_EQ(NotchLooks::momentBattery(NotchMoment::unplugged, content),
            (NotchLooks::MomentBattery{Accent::holding, false}));
  EXPECT_EQ(NotchLooks::momentBattery(NotchMoment::low, content), (NotchLooks::MomentBattery{Accent::low, false}));
  EXPECT_EQ(NotchLooks::momentBattery(NotchMoment::hot, content), std::nullopt);

  // The number follows the fill passed in, 0.5, and not the snapshot's 80, so that it can count
  // up.
  EXPECT_EQ(NotchLooks::momentNumber(NotchMoment::low, content, 0.5), "50%");
  // Hot: total watts first, else the cause's watts above 0, else nothing.
  EXPECT_EQ(NotchLooks::momentNumber(NotchMoment::hot, content, 0.5), std::nullopt);
  content.heat = heatReport(31, 12);
  EXPECT_EQ(NotchLooks::momentNumber(NotchMoment::hot, content, 0.5), "31 W");
  content.heat = heatReport(std::nullopt, 12);
  EXPECT_EQ(NotchLooks::momentNumber(NotchMoment::hot, content, 0.5), "12 W");
  // 0 W would say nothing, so a zero from the cause is treated like a missing report.
  content.heat = heatReport(std::nullopt, 0);
  EXPECT_EQ(NotchLooks::momentNumber(NotchMoment::hot, content, 0.5), std::nullopt);
}

TEST(NotchLooks, CaptionPerMoment) {
  NotchContent content;
  content.snapshot = pluggedReading(80);
  content.headline = "Holding at 80%";
  EXPECT_EQ(NotchLooks::momentCaption(NotchMoment::pluggedIn, content), "Holding at 80%");
  EXPECT_EQ(NotchLooks::momentCaption(NotchMoment::unplugged, content), "Holding at 80%");  // no time to empty
  // 185 minutes are 3 × 60 + 5. Only unplugged uses this value; the captions for low and hot below
  // are unaffected by it.
  content.snapshot.minutesToEmpty = 185;
  EXPECT_EQ(NotchLooks::momentCaption(NotchMoment::unplugged, content), "3 h 5 min left");
  EXPECT_EQ(NotchLooks::momentCaption(NotchMoment::low, content), "Low battery");
  EXPECT_EQ(NotchLooks::momentCaption(NotchMoment::hot, content), "Holding at 80%");  // no report
  content.heat = heatReport(31, 12);
  EXPECT_EQ(NotchLooks::momentCaption(NotchMoment::hot, content), Meaning::Heat::title(*content.heat));
  // Guards the check above: if the title equalled the headline, that check would also pass with
  // the report ignored.
  EXPECT_NE(Meaning::Heat::title(*content.heat), content.headline);
}

// Accent and headline are compared with what the shared functions return for the same situation,
// so new wording there does not break this test. Four devices go in and three are kept.
TEST(NotchContent, MadeFromTheSituationWithVisibleDevices) {
  Situation situation;
  situation.snapshot = pluggedReading(80);
  situation.snapshot.charging = true;
  const auto content = NotchContent::make(situation, Calendar::gregorian("Europe/Berlin"), DetailLevel::simple,
                                          heatReport(20, 5),
                                          {device("a", 1), device("b", 2, true), device("c", 3), device("d", 4)});
  EXPECT_EQ(content.accent, Accent::of(Attention::of(situation).tone));
  EXPECT_EQ(content.headline, Meaning::headline(situation));
  EXPECT_FALSE(content.detail.empty());
  EXPECT_EQ(content.devices.size(), 3u);
  EXPECT_TRUE(content.heat);
}
