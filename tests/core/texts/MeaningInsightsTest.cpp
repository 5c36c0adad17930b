/*
 * Checks the short suggestions shown as insights: their buttons, the slower charger, the fast
 * drain and the tip about paired devices. The drain text gets the most attention, since it turns a
 * stretch of battery use into a rate, adds the usual rate and may name an app. Damaged numbers and
 * a replaced string table are tried as well. The test that installs a table also empties it again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/LocaleScope.hpp"
#include "texts/MeaningInsights.hpp"

namespace {

using namespace Meaning::Insights;

// Sets the two fields the drain text is worked out from here: minutes awake and percentage points
// lost.
BatteryStretch stretch(double awakeMinutes, int lost) {
  BatteryStretch s;
  s.awakeMinutes = awakeMinutes;
  s.lost = lost;
  return s;
}

TEST(MeaningInsights, Buttons) {
  EXPECT_EQ(notNow(), "Not now");
  EXPECT_EQ(seeTheCharger(), "See the charger");
  EXPECT_EQ(seeTheApps(), "See the apps");
  EXPECT_EQ(showMeHow(), "Show me how");
}

TEST(MeaningInsights, ChargerSlower) {
  const auto line = chargerSlower(30, 1140);
  EXPECT_EQ(line.title, "You have a faster charger");
  EXPECT_EQ(line.detail, "30 W here. Your 1140 W charger fills the battery faster.");  // plain digits
}

TEST(MeaningInsights, DrainFast) {
  const DrainApp app{"Renderly", 7.25};
  struct Case {
    BatteryStretch stretch;
    std::optional<DrainApp> app;
    DetailLevel level;
    const char* detail;
  };
  // The rate is points lost per awake hour: 12 points in 120 minutes is 6%. In 90.5 minutes it is
  // 7.96, shown as 8%, and the time rounds up to 1 h 31 min. Half a minute would give 1440%, so so
  // short a stretch reads as 0%. The technical level adds the app's watts, with 7.25 rounded up to
  // 7.3.
  const Case cases[] = {
      {stretch(120, 12), std::nullopt, DetailLevel::simple, "About 6% an hour. Your usual is about 3%."},
      {stretch(120, 12), app, DetailLevel::simple, "About 6% an hour. Your usual is about 3%. Renderly is using the most."},
      {stretch(0.5, 12), std::nullopt, DetailLevel::simple, "About 0% an hour. Your usual is about 3%."},
      {stretch(90.5, 12), std::nullopt, DetailLevel::technical,
       "8% an hour over 1 h 31 min awake. The middle of your last 7 times on battery is 3%."},
      {stretch(120, 12), app, DetailLevel::technical,
       "6% an hour over 2 h awake. The middle of your last 7 times on battery is 3%. Renderly: 7.3 W, processor only."},
  };
  for (const auto& c : cases) {
    const auto line = drainFast(c.stretch, 3.4, 7, c.app, c.level);
    EXPECT_EQ(line.title, "Draining faster than usual");
    EXPECT_EQ(line.detail, c.detail);
  }
}

// Awake minutes read back from "stretches.json" may be anything a double holds.
TEST(MeaningInsights, DrainFastWithAwakeMinutesFromOutside) {
  struct Case {
    double awake;
    const char* over;
  };
  // NaN and negative minutes count as none, while huge and infinite ones stop at an upper bound of
  // 23,647 minutes, which is 394 h 7 min.
  const Case cases[] = {
      {std::nan(""), "over 0 min awake"},
      {-1e300, "over 0 min awake"},
      {1e300, "394 h 7 min awake"},  // the largest whole number of minutes
      {std::numeric_limits<double>::infinity(), "394 h 7 min awake"},
  };
  for (const auto& c : cases) {
    const auto line = drainFast(stretch(c.awake, 12), 3.4, 7, std::nullopt, DetailLevel::technical);
    // Looks for the duration alone, so the rate printed beside it isn't pinned for these inputs.
    EXPECT_NE(line.detail.find(c.over), std::string::npos) << line.detail;
  }
}

TEST(MeaningInsights, DrainFastJoinsWithOneSpace) {
  LocaleScope scope;  // the "en" table answers an English process
  LocaleScope::pinEnglish();
  const DrainApp app{"Renderly", 7.25};
  // The two sentences always take one space between them, even after an ideographic full stop.
  Meaning::installTable("en", {{"insight.drainFast.simple", "%@/h。%@。"}, {"insight.drainFast.simple.app", "%@。"}});
  // The placeholders are filled in order with the rate and the usual rate, then the app sentence
  // is joined on.
  EXPECT_EQ(drainFast(stretch(120, 12), 3.4, 7, app, DetailLevel::simple).detail, "6%/h。3%。 Renderly。");
  Meaning::installTable("en", {});
}

}  // namespace

namespace {

TEST(MeaningInsights, DevicesTipByKinds) {
  using K = DeviceBattery::Kind;
  const char* both = "Your iPhone and iPad can show their batteries here too";
  const char* phone = "Your iPhone can show its battery here too";
  const char* pad = "Your iPad can show its battery here too";
  struct Case {
    std::vector<K> kinds;
    const char* title;
  };
  // Order in the list doesn't matter and watches are ignored. With neither a phone nor a pad, even
  // for an empty list, the tip falls back to the iPad wording.
  const Case cases[] = {
      {{K::pad, K::phone}, both}, {{K::phone, K::watch}, phone}, {{K::watch, K::pad}, pad},
      {{}, pad},                  {{K::other}, pad},
  };
  for (const auto& c : cases) EXPECT_EQ(Meaning::Insights::devicesTip(c.kinds).title, c.title) << c.kinds.size();

  // The detail has to agree in number with the title: "They're" and "batteries" for two kinds,
  // "It's" and "battery" for one.
  EXPECT_EQ(Meaning::Insights::devicesTip({K::phone, K::pad}).detail,
            "They're paired with this computer over Bluetooth. Set them up once on the cable and Zerith reads their "
            "batteries.");
  EXPECT_EQ(Meaning::Insights::devicesTip({K::phone}).detail,
            "It's paired with this computer over Bluetooth. Set it up once on the cable and Zerith reads its "
            "battery.");
}

}  // namespace
