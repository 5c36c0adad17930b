// The power-flow diagram's layout: directions, speeds, colours, nodes and spoken text.
#include <gtest/gtest.h>

#include "app/dashboard/model/DashboardFixtures.hpp"
#include "dashboard/model/PowerFlowLayout.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningPowerFlow.hpp"

namespace {

PowerFlow flowOf(double charger, double mac, double battery) {
  PowerFlow flow;
  flow.fromChargerW = charger;
  flow.macUsesW = mac;
  flow.batteryW = battery;
  return flow;
}

constexpr double W = 600;

}  // namespace

TEST(PowerFlowLayout, SpeedIsATenthOfTheWattsBetweenFloorAndCap) {
  struct Case {
    double watts;
    double speed;
  };
  for (const auto& c : std::vector<Case>{{0, 0}, {0.05, 0}, {0.0999, 0}, {0.1, 0.2}, {1, 0.2}, {2, 0.2}, {8, 0.8},
                                         {12, 1.2}, {30, 3}, {45, 3}, {-5, 0}}) {
    SCOPED_TRACE(c.watts);
    EXPECT_DOUBLE_EQ(flowSpeed(c.watts), c.speed);
  }
}

TEST(PowerFlowLayout, OnBatteryTheBatteryFeedsTheMacAndTheChargerIsFaint) {
  const auto reading = fixtures::batteryReading(54, 8);
  const auto layout = PowerFlowLayout::of(flowOf(0, 8, -8), reading, Accent::battery, DetailLevel::simple, W);
  EXPECT_FALSE(layout.chargerToMac.flowing());
  EXPECT_DOUBLE_EQ(layout.charger.opacity, 0.35);
  EXPECT_EQ(layout.charger.value, std::nullopt);
  EXPECT_EQ(layout.charger.title, Meaning::notPluggedIn());
  // From the battery end to the machine end, in the battery colour, 0.8 cycles a second.
  EXPECT_DOUBLE_EQ(layout.macAndBattery.fromX, 0.86 * W - 40);
  EXPECT_DOUBLE_EQ(layout.macAndBattery.toX, 0.5 * W + 40);
  EXPECT_TRUE(layout.macAndBattery.pointsLeft());
  EXPECT_EQ(layout.macAndBattery.colour, Accent::battery.top);
  EXPECT_DOUBLE_EQ(layout.macAndBattery.speed, 0.8);
  EXPECT_EQ(layout.battery.caption, Meaning::Flow::out());
  EXPECT_EQ(layout.battery.colour, Accent::battery.top);
}

TEST(PowerFlowLayout, ChargingFlowsFromChargerThroughTheMacIntoTheBattery) {
  const auto reading = fixtures::pluggedReading(40);
  const auto layout = PowerFlowLayout::of(flowOf(61, 16, 45), reading, Accent::charging, DetailLevel::simple, W);
  EXPECT_DOUBLE_EQ(layout.chargerToMac.fromX, 0.14 * W + 40);
  EXPECT_DOUBLE_EQ(layout.chargerToMac.toX, 0.5 * W - 40);
  EXPECT_DOUBLE_EQ(layout.chargerToMac.speed, 3);
  EXPECT_DOUBLE_EQ(layout.macAndBattery.fromX, 0.5 * W + 40);
  EXPECT_DOUBLE_EQ(layout.macAndBattery.toX, 0.86 * W - 40);
  EXPECT_FALSE(layout.macAndBattery.pointsLeft());
  EXPECT_DOUBLE_EQ(layout.macAndBattery.speed, 3);  // 45 W is capped
  EXPECT_EQ(layout.battery.colour, Accent::charging.top);
  EXPECT_EQ(layout.battery.value, Formatting::watts(45));
  EXPECT_EQ(layout.battery.caption, Meaning::Flow::into());
  EXPECT_EQ(layout.charger.value, Formatting::watts(61));
  EXPECT_DOUBLE_EQ(layout.charger.opacity, 1);
  // A slower charger gives a slower first connection than the battery's.
  const auto slow = PowerFlowLayout::of(flowOf(12, 4, 8), reading, Accent::charging, DetailLevel::simple, W);
  EXPECT_DOUBLE_EQ(slow.chargerToMac.speed, 1.2);
  EXPECT_DOUBLE_EQ(slow.macAndBattery.speed, 0.8);
}

TEST(PowerFlowLayout, ABatteryWithinHalfAWattRests) {
  for (double watts : {0.4, -0.4, 0.5, -0.5}) {
    SCOPED_TRACE(watts);
    const auto layout =
        PowerFlowLayout::of(flowOf(10, 10, watts), fixtures::pluggedReading(80), Accent::holding, DetailLevel::simple, W);
    EXPECT_EQ(layout.battery.value, "0 W");
    EXPECT_EQ(layout.battery.caption, Meaning::Flow::resting());
    EXPECT_EQ(layout.battery.colour, Accent::holding.top);
    EXPECT_FALSE(layout.macAndBattery.flowing());
    EXPECT_EQ(layout.macAndBattery.colour, Accent::charging.top);
  }
}

TEST(PowerFlowLayout, ChargerFloorAndCutOff) {
  const auto reading = fixtures::pluggedReading(80);
  EXPECT_DOUBLE_EQ(PowerFlowLayout::of(flowOf(1, 1, 0), reading, Accent::holding, DetailLevel::simple, W).chargerToMac.speed, 0.2);
  EXPECT_FALSE(PowerFlowLayout::of(flowOf(0.05, 0.05, 0), reading, Accent::holding, DetailLevel::simple, W).chargerToMac.flowing());
}

TEST(PowerFlowLayout, BatterySymbolByPercent) {
  struct Case {
    int percent;
    std::string_view symbol;
  };
  for (const auto& c : std::vector<Case>{{100, "battery.100percent"}, {88, "battery.100percent"},
                                         {87, "battery.75percent"}, {63, "battery.75percent"},
                                         {62, "battery.50percent"}, {38, "battery.50percent"},
                                         {37, "battery.25percent"}, {13, "battery.25percent"},
                                         {12, "battery.0percent"}, {0, "battery.0percent"}}) {
    SCOPED_TRACE(c.percent);
    EXPECT_EQ(batterySymbol(c.percent), c.symbol);
  }
}

TEST(PowerFlowLayout, PluggedInWithoutAdapterDetailsStillNamesACharger) {
  // Linux usually reports mains online and nothing about the adapter.
  auto reading = fixtures::pluggedReading(70, std::nullopt);
  const auto simple = PowerFlowLayout::of(flowOf(20, 10, 10), reading, Accent::charging, DetailLevel::simple, W);
  EXPECT_EQ(simple.charger.title, Meaning::Flow::charger());
  EXPECT_NE(simple.charger.title, Meaning::notPluggedIn());
  const auto technical = PowerFlowLayout::of(flowOf(20, 10, 10), reading, Accent::charging, DetailLevel::technical, W);
  EXPECT_NE(technical.accessibilityValue.find(Meaning::Flow::charger()), std::string::npos);
  // With the adapter known, its own name.
  const auto named = PowerFlowLayout::of(flowOf(20, 10, 10), fixtures::pluggedReading(70), Accent::charging,
                                         DetailLevel::simple, W);
  EXPECT_EQ(named.charger.title, Meaning::charger(fixtures::adapter96(), DetailLevel::simple));
}

TEST(PowerFlowLayout, NodesNarrowWithTheDiagramAndNeverOverlap) {
  for (double width : {900.0, 600.0, 407.0, 300.0}) {
    SCOPED_TRACE(width);
    const auto l = PowerFlowLayout::of(flowOf(10, 10, 0), fixtures::pluggedReading(), Accent::charging,
                                       DetailLevel::simple, width);
    EXPECT_DOUBLE_EQ(l.mac.width, std::min(150.0, 0.36 * width));
    EXPECT_LE(l.charger.centreX + l.charger.width / 2, l.mac.centreX - l.mac.width / 2 + 1e-9);
    EXPECT_LE(l.mac.centreX + l.mac.width / 2, l.battery.centreX - l.battery.width / 2 + 1e-9);
  }
}

TEST(PowerFlowLayout, SpokenValueFollowsTheLevel) {
  const auto reading = fixtures::pluggedReading(40);
  const auto flow = flowOf(61, 16, 45);
  const auto simple = PowerFlowLayout::of(flow, reading, Accent::charging, DetailLevel::simple, W);
  const auto power = Meaning::power(flow, reading.minutesToEmpty, DetailLevel::simple);
  EXPECT_EQ(simple.accessibilityLabel, power.title);
  EXPECT_EQ(simple.accessibilityValue, power.detail);
  const auto technical = PowerFlowLayout::of(flow, reading, Accent::charging, DetailLevel::technical, W);
  const auto detail = Meaning::power(flow, reading.minutesToEmpty, DetailLevel::technical).detail;
  EXPECT_EQ(technical.accessibilityValue,
            Meaning::Flow::accessibilityValue(detail, Meaning::charger(fixtures::adapter96(), DetailLevel::technical),
                                              Formatting::watts(61), Formatting::watts(16), Meaning::Flow::battery(40),
                                              Formatting::watts(45), Meaning::Flow::into()));
}

// Plugged in to a charger that only says it is there: neither the charger nor the computer shows a
// figure, the battery shows its own flow, and the charger's dashes still move, at least as fast
// as what goes into the battery.
TEST(PowerFlowLayout, AnUnreportedInputShowsNoFigure) {
  struct Case {
    const char* name;
    int batteryMilliW;
    double chargerSpeed;
    const char* batteryValue;
    std::string batteryWord;
  };
  const Case cases[] = {
      {"charging", 29'000, 2.9, "29 W", Meaning::Flow::into()},
      {"resting", 0, 0.2, "0 W", Meaning::Flow::resting()},
      {"draining beside the charger", -4'000, 0.2, "4 W", Meaning::Flow::out()},
  };
  for (const auto& c : cases) {
    auto reading = fixtures::pluggedReading(62, std::nullopt);
    reading.charging = c.batteryMilliW > 0;
    reading.systemPowerInMilliW.reset();
    reading.systemLoadMilliW.reset();
    reading.batteryPowerMilliW = c.batteryMilliW;
    const auto flow = PowerFlow::from(reading);
    for (auto level : {DetailLevel::simple, DetailLevel::technical}) {
      const auto layout = PowerFlowLayout::of(flow, reading, Accent::charging, level, W);
      SCOPED_TRACE(std::string(c.name) + (level == DetailLevel::simple ? ", simple" : ", technical"));
      EXPECT_EQ(layout.charger.title, Meaning::Flow::charger());
      EXPECT_DOUBLE_EQ(layout.charger.opacity, 1);
      EXPECT_EQ(layout.charger.value, std::nullopt);
      EXPECT_EQ(layout.charger.caption, std::nullopt);
      EXPECT_EQ(layout.mac.value, std::nullopt);
      EXPECT_EQ(layout.mac.caption, std::nullopt);
      EXPECT_EQ(layout.battery.value, c.batteryValue);
      EXPECT_EQ(layout.battery.caption, c.batteryWord);
      EXPECT_DOUBLE_EQ(layout.chargerToMac.speed, c.chargerSpeed);
      const auto power = Meaning::power(flow, reading.minutesToEmpty, level);
      EXPECT_EQ(layout.accessibilityLabel, power.title);
      if (level == DetailLevel::technical) {
        EXPECT_EQ(layout.accessibilityValue,
                  Meaning::Flow::accessibilityValue(power.detail, Meaning::Flow::charger(), std::nullopt, std::nullopt,
                                                    Meaning::Flow::battery(62), c.batteryValue, c.batteryWord));
      }
    }
  }
}

// Whatever a node shows under its tile (a figure, or none: an unplugged charger, a charger or
// load Linux does not report), the tiles of the row share one line, and the stacks together
// sit centred on the node line.
TEST(PowerFlowLayout, TilesShareOneLineWhateverIsWrittenUnderThem) {
  const PowerFlowLayout::TextHeights heights{15, 24};
  auto reading = fixtures::pluggedReading(62, std::nullopt);
  reading.systemPowerInMilliW.reset();
  reading.systemLoadMilliW.reset();
  reading.batteryPowerMilliW = 29'000;
  const auto unreported = PowerFlowLayout::of(PowerFlow::from(reading), reading, Accent::charging, DetailLevel::simple, W);
  const auto onBattery = PowerFlowLayout::of(flowOf(0, 8, -8), fixtures::batteryReading(54, 8), Accent::battery,
                                             DetailLevel::simple, W);
  ASSERT_FALSE(unreported.charger.value);
  ASSERT_FALSE(unreported.mac.value);
  ASSERT_TRUE(unreported.battery.value);
  ASSERT_FALSE(onBattery.charger.value);
  ASSERT_TRUE(onBattery.mac.value);
  const auto withFigures = PowerFlowLayout::stackOf(unreported.battery, heights);
  // Tile 60, spacing 6, title 15, spacing 6, figures 24: 111 high, centred on 72.
  EXPECT_DOUBLE_EQ(withFigures.tileTop, PowerFlowLayout::kNodeY - 111.0 / 2);
  EXPECT_DOUBLE_EQ(withFigures.titleTop, withFigures.tileTop + 66);
  EXPECT_DOUBLE_EQ(withFigures.figuresTop, withFigures.titleTop + 21);
  EXPECT_DOUBLE_EQ(withFigures.bottom, PowerFlowLayout::kNodeY + 111.0 / 2);
  for (const auto* node : {&unreported.charger, &unreported.mac, &onBattery.charger, &onBattery.mac, &onBattery.battery}) {
    SCOPED_TRACE(node->title);
    const auto stack = PowerFlowLayout::stackOf(*node, heights);
    EXPECT_DOUBLE_EQ(stack.tileTop, withFigures.tileTop);
    EXPECT_DOUBLE_EQ(stack.titleTop, withFigures.titleTop);
    // Without figures the stack ends below its title.
    EXPECT_DOUBLE_EQ(stack.bottom, node->value ? withFigures.bottom : withFigures.titleTop + 15);
  }
}

TEST(PowerFlowLayout, SpeedKeyIsTheShortestText) {
  EXPECT_EQ(speedKey(1.2), "1.2");
  EXPECT_EQ(speedKey(3), "3");
  EXPECT_EQ(speedKey(0), "0");
  EXPECT_NE(speedKey(1.2), speedKey(1.3));
  EXPECT_EQ(speedKey(12.0 / 10), speedKey(1.2));
}
