#pragma once
// A reading together with what the rules know about the limit, a full charge and calibration.
#include <optional>

#include "ledgers/FullChargeSession.hpp"
#include "model/BatterySnapshot.hpp"
#include "rules/CalibrationDetector.hpp"
#include "rules/LimitWatchdog.hpp"

struct Situation {
  BatterySnapshot snapshot;
  LimitWatchdog::Verdict watchdog = LimitWatchdog::Verdict::holding();
  std::optional<FullChargeSession> session;
  CalibrationDetector::Verdict calibration = CalibrationDetector::Verdict::normal();
  LimitAvailability control = LimitAvailability::available();

  bool operator==(const Situation&) const = default;
};
