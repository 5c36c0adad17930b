/*
 * Turns one battery reading into watts, filling missing figures from the others, then uses the
 * results to judge whether the charger is too weak.
 */
#include "model/PowerFlow.hpp"

#include "model/ChargePhase.hpp"

PowerFlow PowerFlow::from(const BatterySnapshot& s) {
  const auto watts = [](int milliW) { return static_cast<double>(milliW) / 1000.0; };
  PowerFlow flow;
  flow.fromChargerW = s.pluggedIn && s.systemPowerInMilliW ? watts(*s.systemPowerInMilliW) : 0;
  // Milliamps times millivolts are microwatts, hence the division by a million: -1500 mA at 12000
  // mV gives -18 W.
  flow.batteryW = s.batteryPowerMilliW
                      ? watts(*s.batteryPowerMilliW)
                      : static_cast<double>(s.amperageMilliA) * static_cast<double>(s.voltageMilliV) / 1'000'000.0;
  if (s.systemLoadMilliW) {
    flow.macUsesW = watts(*s.systemLoadMilliW);
  } else {
    // An input of 20 W with 5 W going into the battery leaves 15 W; a negative rest becomes 0.
    const double rest = flow.fromChargerW - flow.batteryW;
    flow.macUsesW = rest < 0 ? 0 : rest;
  }
  if (s.adapter) flow.adapterRatedW = s.adapter->watts;
  flow.inputKnown = !s.pluggedIn || s.systemPowerInMilliW.has_value();
  // On battery the load is what leaves the batteries: known only where a battery reports its
  // power or current (a discharging battery never reports a current of 0).
  const bool batteryFlowKnown = s.batteryPowerMilliW.has_value() || s.amperageMilliA != 0;
  flow.loadKnown = s.systemLoadMilliW.has_value() || (s.pluggedIn ? flow.inputKnown : batteryFlowKnown);

  if (s.pluggedIn && s.adapter) {
    const double rated = s.adapter->watts;
    // An unreported input counts as being at the limit; otherwise a 60 W adapter must deliver
    // about 51 W.
    const bool chargerAtLimit = !s.systemPowerInMilliW || flow.fromChargerW >= 0.85 * rated;
    const bool drainingOnPower =
        !s.phase().is<ChargePhase::Lowering>() && flow.batteryW < -0.5 && chargerAtLimit;
    const bool slowOnSmallAdapter = s.charging && s.slowChargingReason != 0 && s.adapter->watts < 30;
    if (drainingOnPower || slowOnSmallAdapter) flow.warning = Warning::weakCharger(s.adapter->watts, flow.macUsesW);
  }
  return flow;
}
