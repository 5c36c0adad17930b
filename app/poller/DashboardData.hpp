#pragma once
// Everything the dashboard pages show of the poller, gathered at one moment from a reading
// and the poller's published state. Read by the pages, the health intent and the widget bridge.
#include <optional>
#include <string>
#include <vector>

#include "ledgers/BatteryStretch.hpp"
#include "ledgers/FullChargeSession.hpp"
#include "ledgers/HealthTrend.hpp"
#include "ledgers/HighChargeLedger.hpp"
#include "ledgers/Plans.hpp"
#include "ledgers/SleepDrain.hpp"
#include "ledgers/UsageLedger.hpp"
#include "model/AccessoryBattery.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Calendar.hpp"
#include "model/ChargerMemory.hpp"
#include "model/DetailLevel.hpp"
#include "model/DeviceBattery.hpp"
#include "model/DeviceLink.hpp"
#include "poller/HistorySample.hpp"
#include "poller/WiFiAsk.hpp"
#include "rules/BatteryAlert.hpp"
#include "rules/CalibrationDetector.hpp"
#include "rules/Insights.hpp"
#include "rules/LimitWatchdog.hpp"

struct DashboardData {
  BatterySnapshot snapshot;
  /// Whether the reading's thermal level was read; false where the machine told nothing of its
  /// heat (the reading's level then stands at nominal).
  bool thermalRead = true;
  LimitWatchdog::Verdict watchdog = LimitWatchdog::Verdict::holding();
  std::vector<HistorySample> history;
  std::vector<HealthTrend::Sample> health;
  HighChargeLedger ledger;
  std::vector<BatteryAlert> events;
  /// The time the data describes: the reading's time, not the clock's.
  Date now;
  Calendar calendar = Calendar::gregorian("UTC");
  std::optional<FullChargeSession> session;
  CalibrationDetector::Verdict calibration = CalibrationDetector::Verdict::normal();
  std::optional<std::string> compatibility;
  std::vector<AccessoryBattery> accessories;
  std::vector<DeviceBattery> devices;
  LimitAvailability control = LimitAvailability::available();
  /// Always simple here; a caller that shows texts at the user's level sets it itself.
  DetailLevel level = DetailLevel::simple;
  std::vector<ChargerMemory::Seen> chargers;
  std::string macModel;
  std::string macName;
  /// The machine, and so its battery, is an Apple model: the maker's cover, prices and pages apply.
  bool appleModel = false;
  std::optional<std::string> region;
  Plans plans = Plans::none();
  std::vector<SleepDrain::Stretch> sleeps;
  bool devicesAsked = false;
  bool devicesAddOpen = false;
  bool devicesLooking = false;
  DeviceLink deviceLink = DeviceLink::ready;
  std::string deviceLinkName, deviceLinkModel;
  std::vector<std::string> silentDevices;
  std::vector<std::string> failedDevices;  // listed at the last read, and not read
  std::optional<bool> usbmuxdListsNetwork;
  std::optional<WiFiAsk> wifiAsk;
  std::vector<BatteryStretch> stretches;
  std::optional<UsageLedger> usage;
  std::optional<Insight> insight;
};
