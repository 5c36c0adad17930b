#include <gtest/gtest.h>

#include "model/PowerFlow.hpp"

namespace {

using Warning = PowerFlow::Warning;

BatterySnapshot reading(bool pluggedIn) {
  BatterySnapshot s;
  s.at = Date(1'780'000'000);
  s.percent = 80;
  s.pluggedIn = pluggedIn;
  s.voltageMilliV = 12'000;
  return s;
}

Adapter adapter(int watts) { return Adapter(watts, std::nullopt, false, std::nullopt, std::nullopt); }

TEST(PowerFlow, OnBatteryNothingComesFromTheCharger) {
  auto s = reading(false);
  s.systemPowerInMilliW = 30'000;
  s.amperageMilliA = -1500;  // no batteryPowerMilliW: current times voltage
  s.adapter = adapter(60);
  const auto flow = PowerFlow::from(s);
  EXPECT_EQ(flow.fromChargerW, 0);
  EXPECT_EQ(flow.batteryW, -18);
  EXPECT_EQ(flow.macUsesW, 18);
  EXPECT_EQ(flow.adapterRatedW, 60);
  EXPECT_EQ(flow.warning, Warning::none());
}

TEST(PowerFlow, MacUseIsNeverNegative) {
  auto s = reading(true);
  s.charging = true;
  s.systemPowerInMilliW = 20'000;
  s.batteryPowerMilliW = 25'000;
  const auto flow = PowerFlow::from(s);
  EXPECT_EQ(flow, (PowerFlow{20, 0, 25, std::nullopt, Warning::none()}));

  s.systemLoadMilliW = 12'400;
  EXPECT_EQ(PowerFlow::from(s).macUsesW, 12.4);
}

// Which figures are known: on battery nothing comes in; plugged in, only a reported input (and
// a load, reported or following from it) is a figure. The figures themselves keep the rule of
// the flow: 0 from a charger that does not report.
TEST(PowerFlow, FiguresAreKnownOnlyWhereReported) {
  struct Case {
    const char* name;
    bool pluggedIn;
    std::optional<int> inMilliW, loadMilliW;
    bool inputKnown, loadKnown;
    double fromChargerW, macUsesW;
  };
  const Case cases[] = {
      {"on battery, no battery reports its flow", false, std::nullopt, std::nullopt, true, false, 0, 0},
      {"on battery with its load", false, std::nullopt, 9'400, true, true, 0, 9.4},
      {"measured input", true, 41'000, std::nullopt, true, true, 41, 12},
      {"input not reported", true, std::nullopt, std::nullopt, false, false, 0, 0},
      {"load reported without the input", true, std::nullopt, 14'000, false, true, 0, 14},
  };
  for (const auto& c : cases) {
    auto s = reading(c.pluggedIn);
    s.charging = c.pluggedIn;
    s.systemPowerInMilliW = c.inMilliW;
    s.systemLoadMilliW = c.loadMilliW;
    if (c.pluggedIn) s.batteryPowerMilliW = 29'000;
    const auto flow = PowerFlow::from(s);
    EXPECT_EQ(flow.inputKnown, c.inputKnown) << c.name;
    EXPECT_EQ(flow.loadKnown, c.loadKnown) << c.name;
    EXPECT_EQ(flow.fromChargerW, c.fromChargerW) << c.name;
    EXPECT_EQ(flow.macUsesW, c.macUsesW) << c.name;
  }
}

TEST(PowerFlow, WeakChargerWhileDrainingOnPower) {
  // Holding at 80 on a 60 W adapter; the warning needs the input at 85 % of the rating (51 W).
  struct Case {
    const char* name;
    std::optional<int> inMilliW;
    int batteryMilliW;
    int percent;
    bool warns;
  };
  const Case cases[] = {
      {"52 W in, -2 W", 52'000, -2000, 80, true},
      {"51 W in is at the limit", 51'000, -2000, 80, true},
      {"50 W in", 50'000, -2000, 80, false},
      {"lowering", 52'000, -2000, 85, false},
      {"-0.5 W", 52'000, -500, 80, false},
      {"input not reported", std::nullopt, -3000, 80, true},
  };
  for (const auto& c : cases) {
    auto s = reading(true);
    s.limit = LimitState::on(80);
    s.percent = c.percent;
    s.adapter = adapter(60);
    s.systemPowerInMilliW = c.inMilliW;
    s.batteryPowerMilliW = c.batteryMilliW;
    s.systemLoadMilliW = 54'000;
    const auto flow = PowerFlow::from(s);
    EXPECT_EQ(flow.warning, c.warns ? Warning::weakCharger(60, 54) : Warning::none()) << c.name;
  }
  // An unreported input with the limit off (phase full) also counts as at its limit.
  auto s = reading(true);
  s.adapter = adapter(96);
  s.batteryPowerMilliW = -3000;
  EXPECT_EQ(PowerFlow::from(s).warning, Warning::weakCharger(96, 3));  // the computer uses what leaves the battery
}

TEST(PowerFlow, WeakChargerWhileChargingSlowlyOnASmallAdapter) {
  auto s = reading(true);
  s.charging = true;
  s.slowChargingReason = 4;
  s.batteryPowerMilliW = 10'000;
  s.systemPowerInMilliW = 20'000;
  s.adapter = adapter(29);
  EXPECT_EQ(PowerFlow::from(s).warning, Warning::weakCharger(29, 10));
  s.adapter = adapter(30);
  EXPECT_EQ(PowerFlow::from(s).warning, Warning::none());
  s.adapter.reset();
  const auto flow = PowerFlow::from(s);
  EXPECT_EQ(flow.warning, Warning::none());
  EXPECT_EQ(flow.adapterRatedW, std::nullopt);
}

}  // namespace
