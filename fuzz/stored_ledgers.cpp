// Fuzzes the decoders of "usage.json" and "smartTopUp.json" and what is computed from them:
// a decoded ledger's summary keeps to the battery's range, a lead to its bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ledgers/SmartTopUp.hpp"
#include "ledgers/UsageLedger.hpp"
#include "model/OutsideJson.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Json j = jsonc::parseOutside(text);
  if (j.is_discarded()) return 0;
  try {
    const auto ledger = j.get<UsageLedger>();
    BatterySnapshot reading;
    reading.percent = 50;
    reading.fullChargeCapacity = 1;
    reading.voltageMilliV = 1;
    const auto s = UsageLedger::summary(ledger, reading);
    if (s.lost < 0 || s.lost > 100 || !(s.rest >= 0) || !std::isfinite(s.rest)) __builtin_trap();
    for (const auto& app : s.apps)
      if (!std::isfinite(app.points) || app.points < 0) __builtin_trap();
    (void)UsageLedger::step(ledger, {}, {}, reading, ledger.since + 60.0);
    (void)Json(ledger).dump();
  } catch (const std::exception&) {
  }
  try {
    const int lead = j.get<SmartTopUp>().lead();
    if (lead < SmartTopUp::minLead || lead > SmartTopUp::maxLead) __builtin_trap();
  } catch (const std::exception&) {
  }
  return 0;
}
