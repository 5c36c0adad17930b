#pragma once
// Everything the menu-bar panel shows and does, filled by its host on every change: plain
// values and actions. An empty action is absent: the element that needs it does nothing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ledgers/FullChargeSession.hpp"
#include "ledgers/HealthTrend.hpp"
#include "ledgers/Plans.hpp"
#include "ledgers/SleepDrain.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/DetailLevel.hpp"
#include "model/Route.hpp"
#include "panel/model/FullChargeRequest.hpp"
#include "poller/DeviceItem.hpp"
#include "rules/CalibrationDetector.hpp"
#include "rules/HeatCheck.hpp"
#include "rules/HeatFix.hpp"
#include "rules/Insights.hpp"
#include "rules/KeepAwake.hpp"
#include "rules/LimitWatchdog.hpp"

/// The keep-awake row's model (KeepAwakeRow.Model).
struct KeepAwakeRowModel {
  std::optional<KeepAwake> state;                   // none while keep-awake is off
  std::function<void(std::optional<int>)> start;    // minutes; none: until turned off
  std::function<void()> stop;
  std::optional<std::string> error;                 // the line after a failed start, while it shows
  std::optional<std::string> unavailable;           // why it cannot work here: then no menu is offered
};

/// The Low Power Mode row's model (LowPowerRow.Model).
struct LowPowerRowModel {
  bool on = false;
  bool busy = false;
  std::optional<std::string> error;  // the text of the last failed switch
  std::function<void(bool)> set;
  std::optional<std::string> unavailable;  // why it cannot work here: then the switch is off and disabled
};

/// The insight on offer and how to answer it.
struct PanelInsight {
  Insight insight;
  std::function<void(bool)> answer;
};

/// The last heat report, the fixes on offer and how to apply one.
struct PanelHeat {
  HeatCheck::Report report;
  std::vector<HeatFix> fixes;
  std::function<void(const HeatFix&)> perform;
};

struct PanelInputs {
  std::optional<BatterySnapshot> snapshot;
  std::optional<std::string> errorText;
  std::function<void(bool)> setLimitEnabled;
  LimitWatchdog::Verdict watchdog = LimitWatchdog::Verdict::holding();
  std::function<void(const Route&)> open;
  std::function<void()> openCapture;
  std::optional<FullChargeSession> session;
  CalibrationDetector::Verdict calibration = CalibrationDetector::Verdict::normal();
  std::function<void(const FullChargeRequest&)> startFullCharge;
  std::function<void()> stopFullCharge;
  LimitAvailability control = LimitAvailability::available();
  DetailLevel level = DetailLevel::simple;
  std::optional<std::string> chargerCaption;
  std::optional<Plans> plans;
  std::optional<PanelInsight> insight;
  std::optional<KeepAwakeRowModel> keepAwake;
  std::optional<LowPowerRowModel> lowPower;
  std::vector<DeviceItem> devices;
  std::vector<SleepDrain::Stretch> sleeps;
  std::vector<HealthTrend::Sample> healthSamples;
  std::optional<PanelHeat> heat;
  /// The tallest the panel may grow before its content scrolls.
  double maxHeight = 760;
};
