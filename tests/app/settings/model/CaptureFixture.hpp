#pragma once
// A reading for the capture tool: plugged in at the limit, with reason bits 3 and 7 and an adapter.
#include "model/BatterySnapshot.hpp"

inline BatterySnapshot captureReading() {
  BatterySnapshot r;
  r.at = Date::fromISO8601("2026-05-01T07:30:00Z").value();
  r.percent = 80;
  r.pluggedIn = true;
  r.notChargingReason = 136;
  r.slowChargingReason = 0;
  r.thermallyLimitedSeconds = 12;
  r.limit = LimitState::on(80);
  Adapter a;
  a.watts = 65;
  a.description = "USB-C <b>PD</b>";
  r.adapter = a;
  return r;
}
