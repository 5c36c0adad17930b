#pragma once
// What the panel shows, gathered from the poller's published state and the settings each
// time it changes. The panel's actions are wired by its host (`PanelWindow`).
#include <optional>
#include <string>
#include <vector>

#include "ledgers/FullChargeSession.hpp"
#include "ledgers/HealthTrend.hpp"
#include "ledgers/SleepDrain.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/DetailLevel.hpp"
#include "platform/SettingsSuite.hpp"
#include "poller/Poller.hpp"
#include "rules/CalibrationDetector.hpp"
#include "rules/LimitWatchdog.hpp"

struct PanelHostFields {
  std::optional<BatterySnapshot> snapshot;
  std::optional<std::string> errorText;
  LimitWatchdog::Verdict watchdog = LimitWatchdog::Verdict::holding();
  /// Whether the reason-code capture entry is offered ("debugCapture" of the standard settings).
  bool offersCapture = false;
  std::optional<FullChargeSession> session;
  CalibrationDetector::Verdict calibration = CalibrationDetector::Verdict::normal();
  LimitAvailability control = LimitAvailability::available();
  DetailLevel level = DetailLevel::simple;
  std::vector<SleepDrain::Stretch> sleeps;
  std::vector<HealthTrend::Sample> healthSamples;
  bool choosing = false;
  double maxHeight = 760;

  bool operator==(const PanelHostFields&) const = default;

  /// The standard-settings switch of the capture entry.
  static constexpr std::string_view debugCaptureKey = "debugCapture";

  /// The inputs of the poller's state. `availableHeight` is the available height of the
  /// screen the panel opens on, when there is one.
  static PanelHostFields of(const PollerState& state, const SettingsSuite& shared, const SettingsSuite& standard,
                        std::optional<double> availableHeight);
};
