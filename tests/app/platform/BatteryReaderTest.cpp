#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>

#include "TempDir.hpp"
#include "model/MenuBarStyle.hpp"
#include "model/TimeLeftPace.hpp"
#include "platform/ChargeThreshold.hpp"
#include "platform/IOKitBatterySource.hpp"
#include "platform/LimitSwitch.hpp"
#include "platform/Log.hpp"
#include "platform/PowerSupplies.hpp"
#include "platform/ThermalZones.hpp"
#include "rules/EnergyRanking.hpp"
#include "rules/HeatCheck.hpp"

namespace {

const Date kAt(1'780'000'000);

BatterySnapshot mapped(const Json& properties, int thermal = 0) {
  return IOKitBatterySource::map(properties, kAt, LimitState::on(80), thermal);
}

// MARK: the property dictionary

TEST(BatteryMapping, PercentFromCapacityAndMaximum) {
  struct Case {
    Json properties;
    int percent;
  } cases[] = {
      {{{"CurrentCapacity", 57}, {"MaxCapacity", 100}}, 57},
      {{{"CurrentCapacity", 57}}, 57},                          // maximum missing: 100
      {{{"CurrentCapacity", 57}, {"MaxCapacity", 0}}, 57},      // maximum 0: the capacity itself
      {{{"CurrentCapacity", 2513}, {"MaxCapacity", 5103}}, 49},  // mAh
      {{{"CurrentCapacity", 1}, {"MaxCapacity", 8}}, 13},       // 12.5 rounds away from zero
      {{{"CurrentCapacity", 57}, {"MaxCapacity", "100"}}, 57},  // a text is no number: default
      // Kept within 0...100, without overflowing on the way.
      {{{"CurrentCapacity", 103}, {"MaxCapacity", 100}}, 100},
      {{{"CurrentCapacity", -3}}, 0},
      {{{"CurrentCapacity", std::numeric_limits<std::int64_t>::max()}, {"MaxCapacity", 1}}, 100},
      {{{"CurrentCapacity", std::numeric_limits<std::int64_t>::max()}, {"MaxCapacity", 0}}, 100},
      {{{"CurrentCapacity", 4}, {"MaxCapacity", std::numeric_limits<std::int64_t>::max()}}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(mapped(c.properties).percent, c.percent) << c.properties;
}

TEST(BatteryMapping, NoCurrentCapacityIsNoBattery) {
  EXPECT_THROW(mapped(Json::object()), IOKitBatterySource::NoBattery);
  EXPECT_THROW(mapped({{"CurrentCapacity", "57"}}), IOKitBatterySource::NoBattery);
  EXPECT_THROW(mapped({{"CurrentCapacity", true}}), IOKitBatterySource::NoBattery);
}

TEST(BatteryMapping, TimesOnlyWhenTheyApplyAndAreValid) {
  struct Case {
    Json properties;
    std::optional<int> toEmpty, toFull;
  } cases[] = {
      {{{"AvgTimeToEmpty", 185}, {"AvgTimeToFull", 40}}, 185, std::nullopt},  // on battery, not charging
      {{{"AvgTimeToEmpty", 65535}}, std::nullopt, std::nullopt},
      {{{"AvgTimeToEmpty", 0}}, std::nullopt, std::nullopt},
      {{{"AvgTimeToEmpty", 65534}}, 65534, std::nullopt},
      {{{"AvgTimeToEmpty", 185}, {"ExternalConnected", true}}, std::nullopt, std::nullopt},  // plugged in
      {{{"AvgTimeToFull", 95}, {"IsCharging", true}, {"ExternalConnected", true}}, std::nullopt, 95},
      {{{"AvgTimeToFull", 95}, {"ExternalConnected", true}}, std::nullopt, std::nullopt},  // not charging
  };
  for (auto c : cases) {
    c.properties["CurrentCapacity"] = 50;
    const auto s = mapped(c.properties);
    EXPECT_EQ(s.minutesToEmpty, c.toEmpty) << c.properties;
    EXPECT_EQ(s.minutesToFull, c.toFull) << c.properties;
  }
}

TEST(BatteryMapping, NestedDictionariesAndDefaults) {
  const Json full = {{"CurrentCapacity", 80},
                     {"ExternalConnected", true},
                     {"IsCharging", false},
                     {"FullyCharged", true},
                     {"CycleCount", 212},
                     {"DesignCycleCount9C", 1000},
                     {"Voltage", 12850},
                     {"Amperage", -512},
                     {"FullChargeCapacity", 1},  // top-level capacities are not the ones used
                     {"BatteryData",
                      {{"FullChargeCapacity", 4500}, {"NominalChargeCapacity", 4600}, {"DesignCapacity", 5000},
                       {"RemainingCapacity", 3600}}},
                     {"ChargerData",
                      {{"NotChargingReason", 4}, {"SlowChargingReason", 8}, {"TimeChargingThermallyLimited", 30}}},
                     {"PowerTelemetryData", {{"SystemPowerIn", 30000}, {"SystemLoad", 9000}, {"BatteryPower", -150}}}};
  const auto s = IOKitBatterySource::map(full, kAt, LimitState::off(75), 2);
  EXPECT_EQ(s.at, kAt);
  EXPECT_EQ(s.limit, LimitState::off(75));
  EXPECT_TRUE(s.pluggedIn);
  EXPECT_TRUE(s.fullyCharged);
  EXPECT_EQ(s.cycleCount, 212);
  EXPECT_EQ(s.designCycleCount, 1000);
  EXPECT_EQ(s.voltageMilliV, 12850);
  EXPECT_EQ(s.amperageMilliA, -512);
  EXPECT_EQ(s.fullChargeCapacity, 4500);
  EXPECT_EQ(s.nominalChargeCapacity, 4600);
  EXPECT_EQ(s.designCapacity, 5000);
  EXPECT_EQ(s.remainingCapacity, 3600);
  EXPECT_EQ(s.notChargingReason, 4u);
  EXPECT_EQ(s.slowChargingReason, 8u);
  EXPECT_EQ(s.thermallyLimitedSeconds, 30);
  EXPECT_EQ(s.thermal, ThermalLevel::serious);
  EXPECT_EQ(s.systemPowerInMilliW, 30000);
  EXPECT_EQ(s.systemLoadMilliW, 9000);
  EXPECT_EQ(s.batteryPowerMilliW, -150);

  // Missing or malformed nested dictionaries: codes and counts 0, the power fields absent (not 0).
  const auto bare = mapped({{"CurrentCapacity", 80}, {"ChargerData", 5}, {"BatteryData", "x"}}, 7);
  EXPECT_EQ(bare.notChargingReason, 0u);
  EXPECT_EQ(bare.slowChargingReason, 0u);
  EXPECT_EQ(bare.thermallyLimitedSeconds, 0);
  EXPECT_EQ(bare.fullChargeCapacity, 0);
  EXPECT_EQ(bare.systemPowerInMilliW, std::nullopt);
  EXPECT_EQ(bare.systemLoadMilliW, std::nullopt);
  EXPECT_EQ(bare.batteryPowerMilliW, std::nullopt);
  EXPECT_EQ(bare.thermal, ThermalLevel::nominal);  // a state beyond critical
  EXPECT_FALSE(bare.pluggedIn);
  EXPECT_EQ(mapped({{"CurrentCapacity", 80}, {"ChargerData", {{"NotChargingReason", -1}}}}).notChargingReason, 0u);
}

TEST(BatteryMapping, AdapterOnlyWhenPluggedInWithWatts) {
  const Json details = {{"Watts", 96}, {"Description", "pd charger"}};
  struct Case {
    Json properties;
    bool hasAdapter;
  } cases[] = {
      {{{"ExternalConnected", true}, {"AdapterDetails", details}}, true},
      {{{"ExternalConnected", true}, {"AdapterDetails", {{"Watts", 0}}}}, false},
      {{{"ExternalConnected", true}}, false},
      {{{"ExternalConnected", false}, {"AdapterDetails", details}}, false},
  };
  for (auto c : cases) {
    c.properties["CurrentCapacity"] = 50;
    EXPECT_EQ(mapped(c.properties).adapter.has_value(), c.hasAdapter) << c.properties;
  }
}

TEST(BatteryMapping, AdapterRecord) {
  const Json properties = {
      {"CurrentCapacity", 50},
      {"ExternalConnected", true},
      {"AdapterDetails",
       {{"Watts", 60},
        {"Description", 7},  // not a text: absent
        {"Name", 1234},      // a number: its decimal text
        {"Model", "0x7019"},
        {"UsbHvcMenu",
         Json::array({{{"MaxVoltage", 5000}, {"MaxCurrent", 3000}},
                      {{"MaxVoltage", 20000}},  // no current: skipped
                      {{"MaxVoltage", 20000}, {"MaxCurrent", 4700}}})}}}};
  const auto a = mapped(properties).adapter;
  ASSERT_TRUE(a);
  EXPECT_EQ(a->watts, 60);
  EXPECT_FALSE(a->isWireless);  // missing: not wireless
  EXPECT_EQ(a->description, std::nullopt);
  EXPECT_EQ(a->name, "1234");
  EXPECT_EQ(a->model, "0x7019");
  EXPECT_EQ(a->key, "1234 0x7019");
  EXPECT_EQ(a->bestWatts, 94);

  Json serial = properties;
  serial["AdapterDetails"]["SerialString"] = "C4H1234";
  serial["AdapterDetails"]["IsWireless"] = true;
  serial["AdapterDetails"]["UsbHvcMenu"] = "garbage";
  const auto b = mapped(serial).adapter;
  EXPECT_EQ(b->key, Adapter::keyFor(std::string("C4H1234"), std::nullopt, std::nullopt, 0, std::nullopt));
  EXPECT_TRUE(b->isWireless);
  EXPECT_EQ(b->bestWatts, 60);
}

// MARK: the sysfs trees

std::filesystem::path tree(const char* name) { return std::filesystem::path(ZERITH_TEST_DATA) / "sysfs" / name; }

BatterySnapshot readTree(const std::filesystem::path& root, int* limitCalls = nullptr) {
  IOKitBatterySource source(
      [limitCalls] {
        if (limitCalls) ++*limitCalls;
        return LimitState::on(80);
      },
      root, std::make_shared<ManualClock>(kAt));
  return source.read();
}

TEST(BatteryReader, ChargeFilesWhileCharging) {
  const auto s = readTree(tree("charge-laptop"));
  EXPECT_EQ(s.at, kAt);
  EXPECT_EQ(s.percent, 62);
  EXPECT_TRUE(s.pluggedIn);
  EXPECT_TRUE(s.charging);
  EXPECT_FALSE(s.fullyCharged);
  EXPECT_EQ(s.minutesToFull, 32);  // (80 % of 5500 − 3410) mAh at 1850 mA: the threshold stops it
  EXPECT_EQ(s.minutesToEmpty, std::nullopt);
  EXPECT_EQ(s.fullChargeCapacity, 5500);
  EXPECT_EQ(s.nominalChargeCapacity, 5500);
  EXPECT_EQ(s.designCapacity, 6000);
  EXPECT_EQ(s.remainingCapacity, 3410);
  EXPECT_EQ(s.cycleCount, 123);
  EXPECT_EQ(s.voltageMilliV, 12400);
  EXPECT_EQ(s.amperageMilliA, 1850);
  EXPECT_EQ(s.thermal, ThermalLevel::fair);  // past the fan trip only
  EXPECT_EQ(s.adapter, std::nullopt);       // mains reports no rating
  EXPECT_EQ(s.systemPowerInMilliW, std::nullopt);
  EXPECT_EQ(s.batteryPowerMilliW, std::nullopt);
}

TEST(BatteryReader, EnergyFilesOnBattery) {
  const auto s = readTree(tree("energy-laptop"));
  EXPECT_EQ(s.percent, 60);
  EXPECT_FALSE(s.pluggedIn);
  EXPECT_FALSE(s.charging);
  EXPECT_EQ(s.minutesToEmpty, 180);  // 30 Wh at 10 W
  // Energies through the 11.4 V design voltage.
  EXPECT_EQ(s.fullChargeCapacity, 4386);
  EXPECT_EQ(s.designCapacity, 5000);
  EXPECT_EQ(s.remainingCapacity, 2632);
  EXPECT_EQ(s.amperageMilliA, -847);  // 10 W at 11.8 V, discharging
  EXPECT_EQ(s.batteryPowerMilliW, -10000);
  EXPECT_EQ(s.cycleCount, 0);
  EXPECT_EQ(s.thermal, ThermalLevel::nominal);  // no thermal zones at all
}

TEST(BatteryReader, OnBatteryWithUnsignedCurrentAndKernelTime) {
  const auto s = readTree(tree("on-battery"));
  EXPECT_EQ(s.percent, 41);
  EXPECT_FALSE(s.pluggedIn);
  EXPECT_EQ(s.amperageMilliA, -1000);
  EXPECT_EQ(s.minutesToEmpty, 120);
  EXPECT_EQ(s.cycleCount, 310);
}

TEST(BatteryReader, UsbCAdapterReportingItsPower) {
  const auto s = readTree(tree("usb-c"));
  EXPECT_EQ(s.percent, 80);
  EXPECT_TRUE(s.pluggedIn);
  EXPECT_FALSE(s.charging);
  EXPECT_EQ(s.amperageMilliA, 0);
  ASSERT_TRUE(s.adapter);
  EXPECT_EQ(s.adapter->watts, 65);  // 20 V × 3.25 A
  EXPECT_EQ(s.adapter->description, "PD");
  EXPECT_EQ(s.adapter->key, "65 W PD");
  EXPECT_EQ(s.systemPowerInMilliW, std::nullopt);  // 20 V × 1.2 A is the contract, not a measurement
  EXPECT_EQ(s.systemLoadMilliW, std::nullopt);
}

TEST(BatteryReader, NoBatteryAndTheLimitClosure) {
  int calls = 0;
  EXPECT_THROW(readTree(tree("no-battery"), &calls), IOKitBatterySource::NoBattery);
  EXPECT_EQ(calls, 0);  // nothing found: the closure is not asked
  EXPECT_EQ(PowerSupplies::systemBattery(tree("no-battery")), std::nullopt);
  EXPECT_THROW(readTree(tree("missing-tree")), IOKitBatterySource::NoBattery);

  readTree(tree("usb-c"), &calls);
  EXPECT_EQ(calls, 1);

  // A battery that reports no charge at all: the closure runs, then NoBattery.
  TempDir dir;
  dir.write("class/power_supply/BAT0/type", "Battery\n");
  dir.write("class/power_supply/BAT0/status", "Unknown\n");
  EXPECT_THROW(readTree(dir.path, &calls), IOKitBatterySource::NoBattery);
  EXPECT_EQ(calls, 2);
}

TEST(BatteryReader, PicksTheMachinesOwnPresentBattery) {
  TempDir dir;
  dir.write("class/power_supply/BAT0/type", "Battery\n");
  dir.write("class/power_supply/BAT0/present", "0\n");  // empty slot
  dir.write("class/power_supply/BAT1/type", "Battery\n");
  dir.write("class/power_supply/BAT1/capacity", "33\n");
  dir.write("class/power_supply/AAA_pen/type", "Battery\n");
  dir.write("class/power_supply/AAA_pen/scope", "Device\n");
  dir.write("class/power_supply/AAA_pen/capacity", "90\n");
  EXPECT_EQ(PowerSupplies::systemBattery(dir.path), "BAT1");
  EXPECT_EQ(readTree(dir.path).percent, 33);

  // Without "capacity", charge now over full gives the percentage.
  dir.write("class/power_supply/BAT1/capacity", "");
  dir.write("class/power_supply/BAT1/charge_now", "2513000\n");
  dir.write("class/power_supply/BAT1/charge_full", "5103000\n");
  EXPECT_EQ(readTree(dir.path).percent, 49);
}

TEST(BatteryReader, TwoBatteriesMakeOneReading) {
  // An empty internal battery and a slice battery at 99 % that charges.
  const auto s = readTree(tree("two-batteries"));
  EXPECT_EQ(s.percent, 66);  // 45.86 of 69.12 Wh; the first battery alone says 0, the second 99
  EXPECT_TRUE(s.pluggedIn);
  EXPECT_TRUE(s.charging);   // one of them charges
  EXPECT_FALSE(s.fullyCharged);
  // Capacities summed, each energy turned into charge through its own design voltage.
  EXPECT_EQ(s.fullChargeCapacity, 6000);
  EXPECT_EQ(s.designCapacity, 6300);
  EXPECT_EQ(s.remainingCapacity, 3960);
  EXPECT_EQ(s.cycleCount, 812);         // the highest
  EXPECT_EQ(s.minutesToFull, 279);      // 23.26 Wh missing at 5 W
  EXPECT_EQ(s.amperageMilliA, 388);     // 5 W at 12.9 V, and nothing from the empty one
  EXPECT_EQ(s.batteryPowerMilliW, 5000);
  EXPECT_EQ(PowerSupplies::systemBatteries(tree("two-batteries")), (std::vector<std::string>{"BAT0", "BAT1"}));
}

TEST(BatteryReader, SeveralBatteriesAreFullOnlyTogether) {
  TempDir dir;
  std::filesystem::copy(tree("two-batteries"), dir.path, std::filesystem::copy_options::recursive);
  const std::string p = "class/power_supply/";
  dir.write(p + "BAT1/status", "Full\n");
  dir.write(p + "BAT1/power_now", "0\n");
  auto s = readTree(dir.path);
  EXPECT_FALSE(s.fullyCharged);
  EXPECT_FALSE(s.charging);
  dir.write(p + "BAT0/status", "Full\n");
  dir.write(p + "BAT0/energy_now", "22800000\n");
  dir.write(p + "BAT1/energy_now", "46320000\n");
  s = readTree(dir.path);
  EXPECT_TRUE(s.fullyCharged);
  EXPECT_EQ(s.percent, 100);
  // Both on battery: the summed energy over the summed drain.
  dir.write(p + "AC/online", "0\n");
  for (const char* b : {"BAT0", "BAT1"}) {
    dir.write(p + b + "/status", "Discharging\n");
    dir.write(p + b + "/power_now", "6000000\n");
  }
  s = readTree(dir.path);
  EXPECT_FALSE(s.pluggedIn);
  EXPECT_EQ(s.minutesToEmpty, 346);  // 69.12 Wh at 12 W
  EXPECT_EQ(s.batteryPowerMilliW, -12000);
}

TEST(BatteryReader, WhatRealMachinesReport) {
  struct Case {
    const char* tree;
    int percent;
    bool pluggedIn, charging, fullyCharged;
    std::optional<int> adapterWatts;
    int remaining;
  } cases[] = {
      {"capacity-above-100", 100, true, false, true, std::nullopt, 5000},  // 103 %, and more charge than full
      {"usb-pd-source", 45, true, true, false, 60, 2250},                   // 20 V × 3 A offered, 5 V now
      {"charging-without-adapter", 52, true, true, false, std::nullopt, 2600},
      {"held-at-threshold", 80, true, false, false, std::nullopt, 4000},    // the limit holds it
      {"smc-battery", 71, true, true, false, std::nullopt, 3500},
      {"charge-scale-bug", 100, false, false, false, std::nullopt, 4900},   // ten times its full charge
      // No supply of scope System is online: the battery alone tells that a charger is there.
      {"held-without-mains", 80, true, false, false, std::nullopt, 4000},   // Not charging, nothing flows
      {"full-without-mains", 100, true, false, true, std::nullopt, 5000},   // Full
      {"second-battery-idle", 75, false, false, false, std::nullopt, 4542}, // Full, but the other one drains
  };
  for (const auto& c : cases) {
    const auto s = readTree(tree(c.tree));
    EXPECT_EQ(s.percent, c.percent) << c.tree;
    EXPECT_EQ(s.pluggedIn, c.pluggedIn) << c.tree;
    EXPECT_EQ(s.charging, c.charging) << c.tree;
    EXPECT_EQ(s.fullyCharged, c.fullyCharged) << c.tree;
    EXPECT_EQ(s.adapter ? std::optional(s.adapter->watts) : std::nullopt, c.adapterWatts) << c.tree;
    EXPECT_EQ(s.remainingCapacity, c.remaining) << c.tree;
  }
  const auto pd = readTree(tree("usb-pd-source"));
  EXPECT_EQ(pd.adapter->description, "PD");
  EXPECT_EQ(pd.systemPowerInMilliW, std::nullopt);  // 5 V × 1.5 A is the contract, not a measurement
  EXPECT_EQ(readTree(tree("charge-scale-bug")).minutesToEmpty, 294);  // the full 4.9 Ah at 1 A
  EXPECT_EQ(readTree(tree("held-at-threshold")).minutesToFull, std::nullopt);

  // A charge above full is logged once per run, not with every reading.
  Log::clearRecent();
  for (int i = 0; i < 3; ++i) {
    readTree(tree("charge-scale-bug"));
    readTree(tree("capacity-above-100"));
  }
  const auto lines = Log::recent();
  EXPECT_LE(std::count_if(lines.begin(), lines.end(),
                          [](const Log::Entry& e) { return e.message.find("than its full capacity") != std::string::npos; }),
            1);
}

/// The menu-bar label in the "Watts" style.
std::optional<std::string> wattsLabel(const BatterySnapshot& s) { return text(MenuBarStyle::watts, s, std::nullopt); }

// A copy of a tree with attribute files under class/power_supply rewritten; "" removes one.
void copyEdited(TempDir& dir, const char* name, const std::map<std::string, std::string>& files) {
  std::filesystem::copy(tree(name), dir.path, std::filesystem::copy_options::recursive);
  for (const auto& [file, value] : files) {
    if (value.empty()) std::filesystem::remove(dir.path / "class/power_supply" / file);
    else dir.write("class/power_supply/" + file, value + "\n");
  }
}

// What the machine uses and what the charger gives, on trees that stand for real machines (each
// tree's SOURCE says which): on battery the batteries' discharge power is the load; on the
// charger only a measured input gives it.
TEST(BatteryReader, PowerInAndLoad) {
  struct Case {
    const char* tree;
    bool pluggedIn;
    std::optional<int> powerIn, load;
  } cases[] = {
      {"energy-laptop", false, std::nullopt, 10000},             // power_now only, unsigned
      {"discharging-current-only", false, std::nullopt, 16974},  // 1.43 A × 11.87 V, unsigned current
      {"two-discharging", false, std::nullopt, 10800},           // 7.62 W + 3.18 W
      {"second-battery-idle", false, std::nullopt, 8100},        // the idle one adds 0
      {"charge-laptop", true, std::nullopt, std::nullopt},       // the adapter says only online
      {"usb-pd-source", true, std::nullopt, std::nullopt},       // a rating and a contract
      {"held-without-mains", true, std::nullopt, std::nullopt},
      {"adapter-measures-power", true, 41300, 16300},            // 41.3 W in, 25 W into the battery
      {"adapter-power-zero", true, std::nullopt, std::nullopt},  // 0 W in while 25 W go into the battery
  };
  for (const auto& c : cases) {
    const auto s = readTree(tree(c.tree));
    EXPECT_EQ(s.pluggedIn, c.pluggedIn) << c.tree;
    EXPECT_EQ(s.systemPowerInMilliW, c.powerIn) << c.tree;
    EXPECT_EQ(s.systemLoadMilliW, c.load) << c.tree;
  }

  // Drivers that sign their figures, and batteries that report neither power nor current.
  struct Edit {
    const char* what;
    const char* tree;
    std::map<std::string, std::string> files;  // relative to class/power_supply, "" removes
    std::optional<int> powerIn, load;
  } edits[] = {
      {"a signed current while discharging", "discharging-current-only", {{"BAT0/current_now", "-1430000"}},
       std::nullopt, 16974},
      {"a signed power while discharging", "energy-laptop", {{"BAT1/power_now", "-10000000"}}, std::nullopt, 10000},
      {"one of two reports nothing", "two-discharging", {{"BAT1/power_now", ""}, {"BAT1/voltage_now", ""}},
       std::nullopt, std::nullopt},
      {"a current without a voltage", "discharging-current-only", {{"BAT0/voltage_now", ""}}, std::nullopt,
       std::nullopt},
      // Less coming in than the battery alone takes is no measurement.
      {"more into the battery than comes in", "adapter-measures-power", {{"AC/power_now", "20000000"}},
       std::nullopt, std::nullopt},
      {"exactly what the battery takes", "adapter-measures-power", {{"AC/power_now", "25000000"}}, 25000, 0},
      {"the battery drains beside a measured input", "adapter-measures-power",
       {{"BAT0/status", "Discharging"}, {"BAT0/current_now", "-400000"}}, 41300, 46300},
      {"a negative input is a fault", "adapter-measures-power", {{"AC/power_now", "-41300000"}}, std::nullopt,
       std::nullopt},
  };
  for (const auto& e : edits) {
    TempDir dir;
    copyEdited(dir, e.tree, e.files);
    const auto s = readTree(dir.path);
    EXPECT_EQ(s.systemPowerInMilliW, e.powerIn) << e.what;
    EXPECT_EQ(s.systemLoadMilliW, e.load) << e.what;
  }
}

// The derived load reaches what reads it: the "Watts" label, the minutes an app's quit gives
// back, the load half of "hot", and the time-left pace learnt on the charger.
TEST(BatteryReader, TheLoadServesItsReaders) {
  const auto onBattery = readTree(tree("energy-laptop"));
  EXPECT_EQ(wattsLabel(onBattery), "10 W");
  EXPECT_EQ(EnergyRanking::minutesBack(3000, onBattery), 80);  // 31.06 Wh at 10 W, then at 7 W
  EXPECT_FALSE(HeatCheck::isHot(onBattery));
  TempDir busy;
  copyEdited(busy, "energy-laptop", {{"BAT1/power_now", "24000000"}});
  EXPECT_TRUE(HeatCheck::isHot(readTree(busy.path)));

  // On a charger that says only that it is there: the percent, and nothing learnt.
  const auto held = readTree(tree("held-without-mains"));
  EXPECT_EQ(wattsLabel(held), "80%");
  EXPECT_EQ(TimeLeftPace::learnAC(std::nullopt, held), std::nullopt);
  // Held beside a charger that measures its input, the whole 41.3 W is the load.
  TempDir measured;
  copyEdited(measured, "adapter-measures-power", {{"BAT0/status", "Not charging"}, {"BAT0/current_now", "0"}});
  const auto pace = TimeLeftPace::learnAC(std::nullopt, readTree(measured.path));
  ASSERT_TRUE(pace);
  EXPECT_NEAR(*pace, 29.375 / 47 / 41.3 * 60, 1e-9);  // minutes per percent
}

// Without an online adapter of scope System, the batteries tell whether a charger is there:
// one that charges, is full, or is held with nothing flowing, while none discharges.
TEST(BatteryReader, PluggedInFromTheBatteriesAlone) {
  struct Case {
    const char* what;
    const char* tree;
    std::map<std::string, std::string> files;
    bool pluggedIn;
  } cases[] = {
      {"held, nothing flowing", "held-without-mains", {}, true},
      {"held, no current reported", "held-without-mains", {{"BAT0/current_now", ""}}, true},
      {"not charging while current flows out", "held-without-mains", {{"BAT0/current_now", "-600000"}}, false},
      {"discharging", "held-without-mains", {{"BAT0/status", "Discharging"}}, false},
      {"full", "full-without-mains", {}, true},
      {"unknown", "full-without-mains", {{"BAT0/status", "Unknown"}}, false},
      {"a full battery beside a draining one", "second-battery-idle", {}, false},
      {"an idle battery beside a draining one", "second-battery-idle", {{"BAT0/status", "Not charging"}}, false},
      {"both idle", "second-battery-idle", {{"BAT1/status", "Not charging"}, {"BAT1/power_now", "0"}}, true},
  };
  for (const auto& c : cases) {
    TempDir dir;
    copyEdited(dir, c.tree, c.files);
    EXPECT_EQ(readTree(dir.path).pluggedIn, c.pluggedIn) << c.what;
  }
}

// While a threshold below 100 is in force and the battery is below it, charging stops there: the
// time to full is the time to the threshold, for charge and energy batteries and the kernel's own
// time alike.
TEST(BatteryReader, TheTimeToFullEndsAtTheThresholdInForce) {
  struct Case {
    const char* what;
    const char* tree;
    std::map<std::string, std::string> files;  // relative to class/power_supply, "" removes
    std::optional<int> toFull;
  } cases[] = {
      {"charge, 62 % to 80 %", "charge-laptop", {}, 32},  // 990 mAh at 1.85 A
      {"charge, no threshold", "charge-laptop", {{"BAT0/charge_control_end_threshold", ""}}, 68},
      {"charge, threshold 100", "charge-laptop", {{"BAT0/charge_control_end_threshold", "100"}}, 68},
      {"charge, thresholds not in the active charge type", "charge-laptop",
       {{"BAT0/charge_types", "[Standard] Custom"}}, 68},
      {"charge, the Custom charge type active", "charge-laptop", {{"BAT0/charge_types", "Standard [Custom]"}}, 32},
      // Charging on above the threshold never reaches it: no time, never the time to 100 %.
      {"charge, above the threshold and still charging", "charge-laptop",
       {{"BAT0/charge_control_end_threshold", "60"}}, std::nullopt},
      {"charge, at the threshold and still charging", "charge-laptop",
       {{"BAT0/charge_control_end_threshold", "62"}}, std::nullopt},
      {"the kernel's time above the threshold", "charge-laptop",
       {{"BAT0/time_to_full_now", "4080"}, {"BAT0/charge_control_end_threshold", "60"}}, std::nullopt},
      // Past the threshold as the percent shown, while the charge counters still read below it
      // (79 %, a time of 2 min to it, or 3 by the kernel's): no time.
      {"81 % shown, the charge below 80 %", "charge-laptop",
       {{"BAT0/capacity", "81"}, {"BAT0/charge_now", "4345000"}}, std::nullopt},
      {"80 % shown, the charge below 80 %", "charge-laptop",
       {{"BAT0/capacity", "80"}, {"BAT0/charge_now", "4345000"}}, std::nullopt},
      {"the kernel's time, 81 % shown, the charge below 80 %", "charge-laptop",
       {{"BAT0/capacity", "81"}, {"BAT0/charge_now", "4345000"}, {"BAT0/time_to_full_now", "3600"}}, std::nullopt},
      {"the kernel's time scaled to the threshold", "charge-laptop", {{"BAT0/time_to_full_now", "4080"}}, 32},
      {"the kernel's time without a threshold", "charge-laptop",
       {{"BAT0/time_to_full_now", "4080"}, {"BAT0/charge_control_end_threshold", ""}}, 68},
      // 30 of 50 Wh at 10 W: 10 Wh to 80 %, 20 Wh to full.
      {"energy, 60 % to 80 %", "energy-laptop",
       {{"ADP1/online", "1"}, {"BAT1/status", "Charging"}, {"BAT1/charge_control_end_threshold", "80"}}, 60},
      {"energy, no threshold", "energy-laptop", {{"ADP1/online", "1"}, {"BAT1/status", "Charging"}}, 120},
      // Two batteries, the empty one charging at 5 W: each stops at its own threshold (22.8 Wh
      // missing in the empty one, the other held above its 80 % already), then 60 % of the
      // empty one's 22.8 Wh.
      {"two batteries, one held above its threshold", "two-batteries",
       {{"BAT0/status", "Charging"}, {"BAT0/power_now", "5000000"}, {"BAT1/status", "Not charging"},
        {"BAT1/power_now", "0"}, {"BAT1/charge_control_end_threshold", "80"}},
       274},
      {"two batteries, both with thresholds", "two-batteries",
       {{"BAT0/status", "Charging"}, {"BAT0/power_now", "5000000"}, {"BAT1/status", "Not charging"},
        {"BAT1/power_now", "0"}, {"BAT0/charge_control_end_threshold", "60"},
        {"BAT1/charge_control_end_threshold", "80"}},
       164},
      // One that charges above its threshold leaves the whole without a time.
      {"two batteries, one charging above its threshold", "two-batteries",
       {{"BAT1/charge_control_end_threshold", "80"}}, std::nullopt},
      {"two batteries, both charging, one above its threshold", "two-batteries",
       {{"BAT0/status", "Charging"}, {"BAT0/power_now", "5000000"}, {"BAT0/charge_control_end_threshold", "60"},
        {"BAT1/charge_control_end_threshold", "80"}},
       std::nullopt},
  };
  for (const auto& c : cases) {
    TempDir dir;
    copyEdited(dir, c.tree, c.files);
    const auto s = readTree(dir.path);
    EXPECT_TRUE(s.charging) << c.what;
    EXPECT_EQ(s.minutesToFull, c.toFull) << c.what;
  }
}

TEST(BatteryReader, HeldOnlyAtTheThresholdWithNothingFlowing) {
  TempDir dir;
  std::filesystem::copy(tree("held-at-threshold"), dir.path, std::filesystem::copy_options::recursive);
  const std::string b = "class/power_supply/BAT0/";
  EXPECT_FALSE(readTree(dir.path).charging);
  dir.write(b + "capacity", "79\n");  // below the threshold: still charging, if slowly
  EXPECT_TRUE(readTree(dir.path).charging);
  dir.write(b + "capacity", "80\n");
  dir.write(b + "current_now", "450000\n");  // current flows: charging
  EXPECT_TRUE(readTree(dir.path).charging);
  dir.write(b + "current_now", "0\n");
  std::filesystem::remove(dir.path / b / "charge_control_end_threshold");  // no limit: the status stands
  EXPECT_TRUE(readTree(dir.path).charging);
}

TEST(BatteryReader, ExtremeAttributeValuesStayBounded) {
  const std::string max = "9223372036854775807", min = "-9223372036854775808";
  struct Case {
    std::map<std::string, std::string> files;
    int percent;
    std::optional<int> toEmpty, toFull;
    int remaining, full, amperage;
  } cases[] = {
      {{{"capacity", max}, {"status", "Charging"}, {"charge_full", "5000000"}, {"charge_now", "2500000"},
        {"current_now", "1000000"}},
       100, std::nullopt, 150, 2500, 5000, 1000},
      {{{"capacity", "-5"}, {"status", "Discharging"}}, 0, std::nullopt, std::nullopt, 0, 0, 0},
      // A driver's nonsense amounts count as not reported; the capacity still reads.
      {{{"capacity", "57"}, {"status", "Charging"}, {"charge_full", max}, {"charge_now", "-1"},
        {"current_now", "1000000"}},
       57, std::nullopt, std::nullopt, 0, 0, 1000},
      {{{"capacity", "50"}, {"status", "Discharging"}, {"current_now", min}, {"charge_now", "2000000"}},
       50, std::nullopt, std::nullopt, 2000, 0, 0},
      {{{"capacity", "40"}, {"status", "Discharging"}, {"time_to_empty_now", max}, {"charge_now", "2000000"},
        {"current_now", "1000000"}, {"cycle_count", max}},
       40, 120, std::nullopt, 2000, 0, -1000},
      // The largest amounts taken, over the smallest voltage: no overflow, times out of range dropped.
      {{{"status", "Discharging"}, {"energy_full", "1000000000000"}, {"energy_now", "1000000000000"},
        {"voltage_min_design", "1"}, {"power_now", "1"}},
       100, std::nullopt, std::nullopt, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 0},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("class/power_supply/BAT0/type", "Battery\n");
    for (const auto& [name, value] : c.files) dir.write("class/power_supply/BAT0/" + name, value + "\n");
    const auto s = readTree(dir.path);
    const auto row = c.files.begin()->second;
    EXPECT_EQ(s.percent, c.percent) << row;
    EXPECT_EQ(s.minutesToEmpty, c.toEmpty) << row;
    EXPECT_EQ(s.minutesToFull, c.toFull) << row;
    EXPECT_EQ(s.remainingCapacity, c.remaining) << row;
    EXPECT_EQ(s.fullChargeCapacity, c.full) << row;
    EXPECT_EQ(s.amperageMilliA, c.amperage) << row;
    EXPECT_GE(s.cycleCount, 0) << row;
  }
  // Nothing usable at all: no battery, not a wrong one.
  TempDir dir;
  dir.write("class/power_supply/BAT0/type", "Battery\n");
  dir.write("class/power_supply/BAT0/charge_full", max + "\n");
  dir.write("class/power_supply/BAT0/charge_now", "-1\n");
  EXPECT_THROW(readTree(dir.path), IOKitBatterySource::NoBattery);
  // An adapter claiming the largest numbers has no rating.
  dir.write("class/power_supply/BAT0/capacity", "60\n");
  dir.write("class/power_supply/usb/type", "USB\n");
  dir.write("class/power_supply/usb/online", "2\n");  // online, programmable
  dir.write("class/power_supply/usb/voltage_max", max + "\n");
  dir.write("class/power_supply/usb/current_max", max + "\n");
  const auto s = readTree(dir.path);
  EXPECT_TRUE(s.pluggedIn);
  EXPECT_EQ(s.adapter, std::nullopt);
}

TEST(ThermalZones, LevelAgainstTripPoints) {
  struct Trip {
    const char* type;
    int temp;
  };
  struct Case {
    int temp;
    std::vector<Trip> trips;
    const char* mode;
    ThermalLevel expected;
  } cases[] = {
      {90000, {}, "enabled", ThermalLevel::nominal},  // no trip points
      {59000, {{"active", 60000}, {"passive", 95000}}, "enabled", ThermalLevel::nominal},
      {60000, {{"active", 60000}, {"passive", 95000}}, "enabled", ThermalLevel::fair},
      {96000, {{"active", 60000}, {"passive", 95000}, {"critical", 105000}}, "enabled", ThermalLevel::serious},
      {101000, {{"hot", 100000}}, "enabled", ThermalLevel::critical},
      {110000, {{"critical", 105000}}, "enabled", ThermalLevel::critical},
      {110000, {{"critical", 105000}}, "disabled", ThermalLevel::nominal},
      {50000, {{"passive", 0}}, "enabled", ThermalLevel::nominal},  // an unset trip
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string zone = "class/thermal/thermal_zone3/";
    dir.write(zone + "temp", std::to_string(c.temp) + "\n");
    dir.write(zone + "mode", std::string(c.mode) + "\n");
    for (size_t i = 0; i < c.trips.size(); ++i) {
      const std::string trip = zone + "trip_point_" + std::to_string(i);
      dir.write(trip + "_type", std::string(c.trips[i].type) + "\n");
      dir.write(trip + "_temp", std::to_string(c.trips[i].temp) + "\n");
    }
    EXPECT_EQ(ThermalZones::level(dir.path), c.expected) << c.temp;
  }
  // The hottest zone decides.
  TempDir two;
  two.write("class/thermal/thermal_zone0/temp", "97000\n");
  two.write("class/thermal/thermal_zone0/trip_point_0_type", "passive\n");
  two.write("class/thermal/thermal_zone0/trip_point_0_temp", "95000\n");
  two.write("class/thermal/thermal_zone1/temp", "40000\n");
  two.write("class/thermal/thermal_zone1/trip_point_0_type", "active\n");
  two.write("class/thermal/thermal_zone1/trip_point_0_temp", "50000\n");
  EXPECT_EQ(ThermalZones::level(two.path), ThermalLevel::serious);

  // Nothing told of the heat: no zone, a disabled one, one whose temperature cannot be read.
  // The level stays nominal; the reading says it read nothing.
  TempDir unread;
  EXPECT_EQ(ThermalZones::read(unread.path), std::nullopt);
  unread.write("class/thermal/thermal_zone0/mode", "disabled\n");
  unread.write("class/thermal/thermal_zone0/temp", "50000\n");
  unread.write("class/thermal/thermal_zone1/type", "acpitz\n");
  EXPECT_EQ(ThermalZones::read(unread.path), std::nullopt);
  EXPECT_EQ(ThermalZones::level(unread.path), ThermalLevel::nominal);
  // One zone read, below its trip points: known to be cool.
  unread.write("class/thermal/thermal_zone2/temp", "40000\n");
  EXPECT_EQ(ThermalZones::read(unread.path), ThermalLevel::nominal);
}

}  // namespace

namespace {

TEST(DemoBattery, ReadsAsALaptopHeldAtItsLimit) {
  TempDir dir;
  std::filesystem::copy(std::filesystem::path(ZERITH_SOURCE_DIR) / "demo" / "sys", dir.path / "sys",
                        std::filesystem::copy_options::recursive);
  const auto s = readTree(dir.path / "sys");
  EXPECT_EQ(s.percent, 80);
  EXPECT_TRUE(s.pluggedIn);
  EXPECT_FALSE(s.charging);
  EXPECT_EQ(s.fullChargeCapacity, 5200);
  EXPECT_EQ(s.designCapacity, 5800);
  EXPECT_EQ(s.cycleCount, 214);
  TidecapBridge bridge(std::make_shared<ChargeThreshold::Service>(dir.path / "sys", dir.path / "state.json"));
  LimitSwitch limitSwitch(bridge, [](auto&&...) { return std::optional<std::string>(); });
  EXPECT_EQ(limitSwitch.state(), LimitState::on(80));
  EXPECT_EQ(limitSwitch.limitSupported(), true);
}

}  // namespace
