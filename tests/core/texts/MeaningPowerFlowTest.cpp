/*
 * Checks how a power flow is put into words: the line with its title and detail, the short source
 * label and the weak-charger alert. Flows are built from plain watt figures, then passed to the
 * wording functions at either detail level. What is known matters as much as the figures: where
 * the charger's input or the computer's load isn't reported, the sentence has to leave the number
 * out and not print a zero. Rows carry a name that is printed on failure, since many share the
 * same title.
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/PowerFlow.hpp"
#include "texts/MeaningPowerFlow.hpp"

namespace {

using DetailLevel::simple;
using DetailLevel::technical;

// The order is charger input, the computer's load, then the battery, which is positive while
// filling and negative while draining. With everything measured the input roughly equals the other
// two added, as in 60 = 20 + 40, but nothing here enforces it and some rows break it on purpose.
// The flags for what is known keep their defaults.
PowerFlow flow(double in, double mac, double battery, std::optional<int> rated,
               PowerFlow::Warning warning = PowerFlow::Warning::none()) {
  PowerFlow f;
  f.fromChargerW = in;
  f.macUsesW = mac;
  f.batteryW = battery;
  f.adapterRatedW = rated;
  f.warning = warning;
  return f;
}

// The zeros are placeholders for missing figures. Clearing loadKnown is what keeps them from being
// read as a measured 0 W.
PowerFlow unknownLoad() {
  PowerFlow f = flow(0, 0, 0, std::nullopt);
  f.loadKnown = false;
  return f;
}

// Each band includes its lower edge: 4.9 is a trickle and 5 a light sip, 14.9 still a sip and 15 a
// steady drink. The sign is ignored, so -20 reads like 20. NaN compares false with every number,
// and the expected word for it is that of the highest band.
TEST(MeaningPowerFlow, WattsFeelBySize) {
  struct Case {
    double watts;
    const char* feel;
  };
  const Case cases[] = {
      {4.9, "a trickle"}, {5, "a light sip"},  {14.9, "a light sip"},
      {15, "a steady drink"}, {35, "a big gulp"}, {-20, "a steady drink"},
      {std::numeric_limits<double>::quiet_NaN(), "a big gulp"},
  };
  for (const auto& c : cases) EXPECT_EQ(Meaning::Simple::wattsFeel(c.watts), c.feel) << c.watts;
}

// One table for every wording of the power line.
TEST(MeaningPowerFlow, PowerLine) {
  struct Case {
    const char* name;
    PowerFlow flow;
    std::optional<int> minutesToEmpty;
    DetailLevel level;
    const char* title;
    const char* detail;
  };
  // No input and no rating means running on the battery, but a rating alone is enough to count as
  // plugged in, even at 0 W. An even split, 20 of 40 W, counts as most of it running the computer.
  // A battery at 0.5 W or less is resting and shown as 0 W. Headroom is the rating less the draw
  // and stops at zero: 30 - 8 gives 22, while 60 - 70 gives 0. An estimate of 95 minutes is exact
  // in technical wording, 1:35, and rounded in simple.
  const Case cases[] = {
      {"battery, simple", flow(0, 12, -12, std::nullopt), std::nullopt, simple, "Using 12 W",
       "A light sip. Running on the battery."},
      {"battery, technical", flow(0, 12, -12, std::nullopt), std::nullopt, technical, "Using 12 W",
       "Load 12 W from the battery. Running on the battery."},
      {"battery with an estimate", flow(0, 12, -12, std::nullopt), 150, simple, "Using 12 W",
       "A light sip. Enough for about a 3-hour meeting at this pace."},
      {"battery with an estimate, technical", flow(0, 40, -40, std::nullopt), 95, technical, "Using 40 W",
       "Load 40 W from the battery. 1:35 at the current load."},
      // No battery reports its power or current: no figure, and never "Using 0 W".
      {"battery, load unknown", unknownLoad(), std::nullopt, technical, "From the battery", "Running on the battery."},
      {"battery, load unknown, with an estimate", unknownLoad(), 95, simple, "From the battery",
       "About an hour and a half at this pace."},
      {"charging, simple", flow(60, 20, 40, 96), std::nullopt, simple, "60 W from a 96 W charger",
       "A big gulp: a bit runs the computer, most of it fills the battery."},
      {"charging, technical", flow(60, 20, 40, 96), std::nullopt, technical, "60 W from a 96 W charger",
       "In 60 W: load 20 W, 40 W to the battery."},
      {"charging evenly", flow(40, 20, 20, std::nullopt), std::nullopt, simple, "40 W from the charger",
       "A big gulp: most of it runs the computer, the rest fills the battery."},
      {"resting at 0.5 W", flow(8, 7.5, 0.5, 30), std::nullopt, simple, "8 W from a 30 W charger",
       "A light sip. The charger runs the computer and the battery takes none of it."},
      {"resting, technical", flow(8, 8, 0, 30), std::nullopt, technical, "8 W from a 30 W charger",
       "In 8 W, load 8 W, battery 0 W. Headroom 22 W."},
      // Draw and load apart: the figures keep their places and headroom comes from the draw.
      {"resting, technical, draw above load", flow(9, 7, 0.4, 30), std::nullopt, technical, "9 W from a 30 W charger",
       "In 9 W, load 7 W, battery 0 W. Headroom 21 W."},
      {"resting without a rating", flow(8, 8, 0, std::nullopt), std::nullopt, technical, "8 W from the charger",
       "In 8 W, load 8 W, battery 0 W."},
      {"rating below the draw", flow(70, 70, -1, 60), std::nullopt, technical, "70 W from a 60 W charger",
       "In 70 W, load 70 W, battery 0 W. Headroom 0 W."},
      {"nothing drawn from a known charger", flow(0, 10, -10, 96), std::nullopt, simple, "0 W from a 96 W charger",
       "A trickle. The charger runs the computer and the battery takes none of it."},
      {"weak charger", flow(27.6, 31.2, -3.6, 30, PowerFlow::Warning::weakCharger(30, 31.2)), std::nullopt,
       technical, "28 W from a 30 W charger",
       "Your 30 W charger can't keep up with the 31 W your computer is using, so the battery drains while plugged in."},
  };
  for (const auto& c : cases) {
    const auto line = Meaning::power(c.flow, c.minutesToEmpty, c.level);
    EXPECT_EQ(line.title, c.title) << c.name;
    EXPECT_EQ(line.detail, c.detail) << c.name;
  }
}

// Plugged in to a charger that only says it is there (most chargers on Linux): no sentence
// names a figure for what comes in or what the computer uses, and none says it runs on the battery.
TEST(MeaningPowerFlow, PowerLineWithTheInputUnknown) {
  // Builds a plugged-in flow whose charger reports nothing. Both flags have to be cleared after
  // flow() has filled the figures, or the 0 W input would look measured and, without a rating,
  // like running on the battery.
  auto unreported = [](double battery, std::optional<int> rated,
                       PowerFlow::Warning warning = PowerFlow::Warning::none()) {
    // As PowerFlow::from leaves them: 0 from the charger, the computer at what leaves the battery.
    PowerFlow f = flow(0, battery < 0 ? -battery : 0, battery, rated, warning);
    f.inputKnown = false;
    f.loadKnown = false;
    return f;
  };
  // The 4 stands for what leaves the battery, which is not the computer's whole load, so the
  // expected sentence names the 60 W rating and no figure for the use.
  const auto weak = PowerFlow::Warning::weakCharger(60, 4);
  struct Case {
    const char* name;
    PowerFlow flow;
    DetailLevel level;
    const char* title;
    const char* detail;
    const char* source;
  };
  // The title shows a known rating at both levels, while the source label keeps it for technical
  // wording, so the two strings differ in the simple row for the 65 W charger. Readings of 0.3 and
  // -0.4 W count as a resting battery. A real drain of 4 W is named in technical wording alone,
  // since the simple sentence has no figures.
  const Case cases[] = {
      {"charging, simple", unreported(29, std::nullopt), simple, "From the charger",
       "The charger runs the computer and fills the battery.", "From the charger"},
      {"charging, technical", unreported(29, std::nullopt), technical, "From the charger",
       "Charger input not reported; 29 W to the battery.", "From the charger"},
      {"charging on a rated charger", unreported(8.5, 65), simple, "From a 65 W charger",
       "The charger runs the computer and fills the battery.", "From the charger"},
      {"charging on a rated charger, technical", unreported(8.5, 65), technical, "From a 65 W charger",
       "Charger input not reported; 8.5 W to the battery.", "From a 65 W charger"},
      {"resting, simple", unreported(0.3, std::nullopt), simple, "From the charger",
       "The charger runs the computer and the battery takes none of it.", "From the charger"},
      {"resting, technical", unreported(-0.4, 65), technical, "From a 65 W charger",
       "Charger input not reported; battery 0 W.", "From a 65 W charger"},
      {"draining without a warning, simple", unreported(-4, std::nullopt), simple, "From the charger",
       "The charger runs the computer and the battery takes none of it.", "From the charger"},
      {"draining without a warning, technical", unreported(-4, std::nullopt), technical, "From the charger",
       "Charger input not reported; 4 W from the battery.", "From the charger"},
      {"too weak a charger", unreported(-4, 60, weak), technical, "From a 60 W charger",
       "Your 60 W charger can't keep up with your computer, so the battery drains while plugged in.",
       "From a 60 W charger"},
  };
  for (const auto& c : cases) {
    // An estimate of 95 minutes is passed to each row although none mentions it: with a charger
    // connected, the time left must not reach the sentence.
    const auto line = Meaning::power(c.flow, 95, c.level);
    EXPECT_EQ(line.title, c.title) << c.name;
    EXPECT_EQ(line.detail, c.detail) << c.name;
    EXPECT_EQ(Meaning::powerSource(c.flow, c.level), c.source) << c.name;
  }

  // The weak-charger alert says it in words, where a known input gives "28 W in, 31 W used".
  const auto alert = Meaning::weakChargerAlert(unreported(-4, 60, weak));
  EXPECT_EQ(alert.title, "This charger can't keep up");
  EXPECT_EQ(alert.detail,
            "Your 60 W charger can't keep up with your computer, so the battery drains while plugged in.");
  // A load reported without the input still names the computer's use.
  auto loadOnly = unreported(-4, 60, weak);
  // The figure and its flag have to be set together. The helper left the load at the battery's 4 W
  // and marked it unknown; now 31.2 is known and appears rounded as 31 W.
  loadOnly.macUsesW = 31.2;
  loadOnly.loadKnown = true;
  EXPECT_EQ(Meaning::weakChargerAlert(loadOnly).detail,
            "Your 60 W charger can't keep up with the 31 W your computer is using, so the battery drains while "
            "plugged in.");
}

// The rating appears only in technical wording and only when there is one. The last flow draws
// nothing, yet its 96 W rating still makes it a charger and not the battery.
TEST(MeaningPowerFlow, PowerSource) {
  EXPECT_EQ(Meaning::powerSource(flow(0, 12, -12, std::nullopt), technical), "From the battery");
  EXPECT_EQ(Meaning::powerSource(flow(60, 20, 40, 96), technical), "From a 96 W charger");
  EXPECT_EQ(Meaning::powerSource(flow(60, 20, 40, 96), simple), "From the charger");
  EXPECT_EQ(Meaning::powerSource(flow(60, 20, 40, std::nullopt), technical), "From the charger");
  EXPECT_EQ(Meaning::powerSource(flow(0, 20, -20, 96), simple), "From the charger");
}

// Both flows carry the same warning, so the choice between "can't keep up" and "slow" comes from
// their figures: one uses more than comes in, 31.2 against 27.6 W, and the other less. Watts are
// rounded to whole numbers, giving "28 W in, 31 W used".
TEST(MeaningPowerFlow, WeakChargerAlert) {
  const auto weak = PowerFlow::Warning::weakCharger(30, 31.2);
  auto drains = Meaning::weakChargerAlert(flow(27.6, 31.2, -0.6, 30, weak));
  EXPECT_EQ(drains.title, "This charger can't keep up");
  EXPECT_EQ(drains.detail, "28 W in, 31 W used. The battery drains while plugged in.");
  auto slow = Meaning::weakChargerAlert(flow(27.6, 20, -0.5, 30, weak));
  EXPECT_EQ(slow.title, "This charger is slow");
  EXPECT_EQ(slow.detail, "Your 30 W charger is too small to charge quickly, so the battery fills slowly.");
}

}  // namespace
