/*
 * Checks the status sentences: time left, battery detail, headline pieces, weak charger and
 * accessory advice. Most of them sort a number into bands, so the cases sit on both sides of each
 * edge, where a changed comparison would show. The battery detail builds on the time-left sentence
 * once the charge is high enough.
 */
#include <gtest/gtest.h>

#include "model/PowerFlow.hpp"
#include "model/Situation.hpp"
#include "texts/MeaningStatus.hpp"

namespace {

using DetailLevel::simple;
using DetailLevel::technical;

TEST(MeaningStatus, TimeLeftSimpleBuckets) {
  struct Case {
    int minutes;
    const char* left;
    // The text with the third argument false: it drops the word "left" and the advice that follows
    // the time.
    const char* plain;
  };
  // The bands begin at 20, 45, 75, 105 and 210 minutes. From 105 on, the hours are rounded to the
  // nearest whole: 150 is 2.5 and becomes 3, 209 is just under 3.5 and stays 3, 210 becomes 4 and
  // 389 becomes 6. A negative estimate lands in the lowest band.
  const Case cases[] = {
      {-5, "Under 20 minutes left at this pace. Find a charger.", "Under 20 minutes at this pace."},
      {19, "Under 20 minutes left at this pace. Find a charger.", "Under 20 minutes at this pace."},
      {20, "About half an hour left at this pace.", "About half an hour at this pace."},
      {44, "About half an hour left at this pace.", "About half an hour at this pace."},
      {45, "About an hour left at this pace.", "About an hour at this pace."},
      {74, "About an hour left at this pace.", "About an hour at this pace."},
      {75, "About an hour and a half left at this pace.", "About an hour and a half at this pace."},
      {104, "About an hour and a half left at this pace.", "About an hour and a half at this pace."},
      {105, "Enough for about a 2-hour meeting at this pace.", "Enough for about a 2-hour meeting at this pace."},
      {150, "Enough for about a 3-hour meeting at this pace.", "Enough for about a 3-hour meeting at this pace."},
      {209, "Enough for about a 3-hour meeting at this pace.", "Enough for about a 3-hour meeting at this pace."},
      {210, "About 4 hours left at this pace. Plenty of runway.", "About 4 hours at this pace."},
      {389, "About 6 hours left at this pace. Plenty of runway.", "About 6 hours at this pace."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Meaning::timeLeft(c.minutes, simple), c.left) << c.minutes;
    EXPECT_EQ(Meaning::timeLeft(c.minutes, simple, false), c.plain) << c.minutes;
  }
}

TEST(MeaningStatus, TimeLeftTechnicalIsAClock) {
  EXPECT_EQ(Meaning::timeLeft(61, technical), "1:01 left at the current load.");
  EXPECT_EQ(Meaning::timeLeft(125, technical, false), "2:05 at the current load.");
  EXPECT_EQ(Meaning::timeLeft(0, technical), "0:00 left at the current load.");
  // Negative minutes are held at zero, so the clock shows no minus sign.
  EXPECT_EQ(Meaning::timeLeft(-40, technical), "0:00 left at the current load.");
  // Hours don't wrap into days: 1600 minutes is 26 × 60 + 40.
  EXPECT_EQ(Meaning::timeLeft(1600, technical), "26:40 left at the current load.");
}

TEST(MeaningStatus, BatteryDetailByPercentAndEstimate) {
  struct Case {
    int percent;
    std::optional<int> minutes;
    DetailLevel level;
    const char* expected;
  };
  // The percentage is judged before the estimate. At 10 and below, the advice to plug in replaces
  // the time, even when one is known. Up to 20 a known time goes in front of the advice. From 21
  // on, the time-left sentence of the chosen level is used, and without an estimate each level has
  // its own way of saying so.
  const Case cases[] = {
      {10, 40, simple, "Plug in soon. Running a battery flat is the other thing that wears it."},
      {3, std::nullopt, technical, "Plug in soon. Running a battery flat is the other thing that wears it."},
      {15, std::nullopt, simple, "Time to find a charger soon."},
      {20, 50, technical, "About 50 min left. Time to find a charger soon."},
      {21, 150, simple, "Enough for about a 3-hour meeting at this pace."},
      {60, 150, technical, "2:30 left at the current load."},
      {60, std::nullopt, technical, "No time estimate from the system yet."},
      {60, std::nullopt, simple, "Still working out the time left. Give it a minute."},
  };
  for (const auto& c : cases) {
    Situation s;
    s.snapshot.percent = c.percent;
    s.snapshot.minutesToEmpty = c.minutes;
    EXPECT_EQ(Meaning::batteryDetail(s, c.level), c.expected) << c.percent;
  }
}

TEST(MeaningStatus, HeadlinePiecesAndCalendarSentence) {
  EXPECT_EQ(Meaning::restingAt(80), "Resting at 80%");
  // This piece takes finished text, percent sign included, while the resting headline takes a
  // number and adds the sign itself.
  EXPECT_EQ(Meaning::pausedAt("76%"), "Paused at 76%");
  EXPECT_EQ(Meaning::calendarChargingDetail("Flight to Lisbon"), "Charging to 100% for “Flight to Lisbon”.");
}

TEST(MeaningStatus, WeakChargerSentence) {
  // The rated 30 W is shown in preference to the measured 27.6 W, and the computer's 31.2 W is
  // rounded to 31.
  PowerFlow flow;
  flow.fromChargerW = 27.6;
  flow.macUsesW = 31.2;
  flow.batteryW = -0.6;
  flow.adapterRatedW = 30;
  EXPECT_EQ(Meaning::weakChargerDetail(flow),
            "Your 30 W charger can't keep up with the 31 W your computer is using, so the battery drains while "
            "plugged in.");
  // A trickle out of the battery doesn't count as draining: the cut lies between 0.4 W and 0.6 W,
  // so here the charger is only called slow.
  flow.batteryW = -0.4;
  EXPECT_EQ(Meaning::weakChargerDetail(flow),
            "Your 30 W charger is too small to charge quickly, so the battery fills slowly.");
  // Without a rating the measured power stands in for it, and a small figure keeps one decimal, so
  // 7.25 reads as 7.3.
  flow.adapterRatedW.reset();
  flow.fromChargerW = 7.25;
  EXPECT_EQ(Meaning::weakChargerDetail(flow),
            "Your 7.3 W charger is too small to charge quickly, so the battery fills slowly.");
}

TEST(MeaningStatus, AccessoryAdvice) {
  struct Case {
    int percent;
    bool charging;
    const char* expected;
  };
  // Charging is tested first, so 5% on the cable gives no warning. Otherwise 10 and 20 still
  // belong to the lower band and 50 already to the upper one.
  const Case cases[] = {
      {5, true, "Charging."},
      {10, false, "A few days left. Plug it in overnight."},
      {11, false, "Getting low. Charge it in the next few days."},
      {20, false, "Getting low. Charge it in the next few days."},
      {21, false, "Fine for now."},
      {49, false, "Fine for now."},
      {50, false, "Plenty left."},
  };
  for (const auto& c : cases) EXPECT_EQ(Meaning::accessory(c.percent, c.charging), c.expected) << c.percent;
}

}  // namespace
