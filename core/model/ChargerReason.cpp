/*
 * Explains a reading by testing causes in a fixed order, where the first match wins and the raw
 * reason bits decide only when nothing else did.
 */
#include "model/ChargerReason.hpp"

#include "model/ChargePhase.hpp"

const std::map<std::uint64_t, ChargerReason::Kind> ChargerReason::knownBits = {
    {0x1000000ULL, ChargerReason::Kind::atLimit()},
};

ChargerReason ChargerReason::decode(const BatterySnapshot& s) {
  const std::uint64_t code = s.notChargingReason != 0 ? s.notChargingReason : s.slowChargingReason;
  const auto result = [code](Kind kind) { return ChargerReason{std::move(kind), code}; };

  if (!s.pluggedIn) return result(Kind::none());
  // Charging with a slow-charging code set goes on to the tests below.
  if (s.charging && s.slowChargingReason == 0) return result(Kind::none());
  const auto phase = s.phase();
  if (phase.is<ChargePhase::Lowering>()) return result(Kind::atLimit());
  // Up to three points under the limit counts as at it: with a limit of 80, 77 matches and 76
  // falls through.
  if (auto holding = phase.as<ChargePhase::Holding>(); holding && static_cast<long long>(s.percent) >= static_cast<long long>(holding->at) - 3)
    return result(Kind::atLimit());
  if (s.fullyCharged && s.percent > 98) return result(Kind::full());
  if (s.thermal == ThermalLevel::serious || s.thermal == ThermalLevel::critical || s.thermallyLimitedSeconds > 0)
    return result(Kind::thermal());
  if (s.slowChargingReason != 0 && s.adapter && s.adapter->watts < 30) return result(Kind::weakCharger());
  if (code != 0) {
    // The map is walked from the lowest mask up, so the lowest matching bit wins.
    for (const auto& [mask, kind] : knownBits)
      if ((mask & code) != 0) return result(kind);
    return result(Kind::unknown(code));
  }
  return result(Kind::none());
}
