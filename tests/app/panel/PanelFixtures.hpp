#pragma once
// Readings and panel inputs shared by the panel's model and view tests.
#include "ledgers/FullChargeSession.hpp"
#include "ledgers/HealthTrend.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "panel/model/PanelInputs.hpp"

namespace PanelFixtures {

/// 2026-05-12 10:00 UTC.
inline const Date kNow(1'778'580'000);

/// Plugged in, resting at an 80 % limit that holds, 82 % health on 412 cycles.
inline BatterySnapshot resting() {
  BatterySnapshot s;
  s.at = kNow;
  s.percent = 80;
  s.pluggedIn = true;
  s.limit = LimitState::on(80);
  s.fullChargeCapacity = 4100;
  s.nominalChargeCapacity = 4100;
  s.designCapacity = 5000;
  s.remainingCapacity = 3280;
  s.cycleCount = 412;
  s.voltageMilliV = 12'400;
  s.systemLoadMilliW = 9'000;
  s.adapter = Adapter{};
  s.adapter->watts = 65;
  return s;
}

/// On battery at 57 %, 4 h 10 min left, limit on.
inline BatterySnapshot onBattery() {
  BatterySnapshot s = resting();
  s.percent = 57;
  s.pluggedIn = false;
  s.adapter.reset();
  s.minutesToEmpty = 250;
  s.remainingCapacity = 2340;
  s.amperageMilliA = -900;
  s.batteryPowerMilliW = -11'000;
  s.systemLoadMilliW = 11'000;
  return s;
}

/// Charging towards the limit at 64 %.
inline BatterySnapshot charging() {
  BatterySnapshot s = resting();
  s.percent = 64;
  s.charging = true;
  s.minutesToFull = 35;
  s.amperageMilliA = 2400;
  s.batteryPowerMilliW = 29'000;
  s.systemPowerInMilliW = 41'000;
  return s;
}

/// A user's full charge that restores on unplug and when full.
inline FullChargeSession session(bool restoreAlertSent = false) {
  FullChargeSession s = FullChargeSession::make(kNow - 1800, std::nullopt, FullChargeSession::Origin::user(), true,
                                                true, 80);
  s.restoreAlertSent = restoreAlertSent;
  return s;
}

/// Inputs with a reading and no action.
inline PanelInputs inputs(BatterySnapshot snapshot) {
  PanelInputs in;
  in.snapshot = std::move(snapshot);
  return in;
}

}  // namespace PanelFixtures
