/*
 * Compares each reading with the one before it and records when power was lost and when it came
 * back. `step` works on its own copy of the ledger, so the caller must keep the returned one and
 * pass it to the next call.
 */
#include "ledgers/DepartureLedger.hpp"

#include "model/BatterySnapshot.hpp"

// An unplug still open is not a swap. One closed after 19 minutes is; one closed after exactly 20
// minutes is not.
bool DepartureLedger::Unplug::isSwap() const { return backAt && *backAt - at < swapWindow; }

DepartureLedger DepartureLedger::step(DepartureLedger ledger, const std::optional<BatterySnapshot>& previous,
                                      const BatterySnapshot& current, std::optional<Date> lastTick, Date now) {
  if (!previous) return ledger;
  if (!previous->pluggedIn && current.pluggedIn) {
    // Only the newest unplug is ever closed; an older open one stays open for good.
    if (!ledger.unplugs.empty() && !ledger.unplugs.back().backAt) ledger.unplugs.back().backAt = now;
    return ledger;
  }
  if (previous->pluggedIn && !current.pluggedIn) {
    // Without an earlier tick the length of the gap is unknown, so it is treated as too long.
    const bool afterWake = !lastTick || now - *lastTick > maxGap;
    ledger.unplugs.push_back({now, afterWake, std::nullopt});
    if (ledger.unplugs.size() > keep)
      ledger.unplugs.erase(ledger.unplugs.begin(),
                           ledger.unplugs.begin() + static_cast<std::ptrdiff_t>(ledger.unplugs.size() - keep));
  }
  return ledger;
}

void to_json(Json& j, const DepartureLedger::Unplug& v) {
  j = Json{{"at", v.at}, {"afterWake", v.afterWake}};
  jsonc::putOptional(j, "backAt", v.backAt);
}

void from_json(const Json& j, DepartureLedger::Unplug& v) {
  v.at = jsonc::get<Date>(j, "at");
  v.afterWake = jsonc::get<bool>(j, "afterWake");
  v.backAt = jsonc::getOptional<Date>(j, "backAt");
}

void to_json(Json& j, const DepartureLedger& v) { j = Json{{"unplugs", v.unplugs}}; }

void from_json(const Json& j, DepartureLedger& v) {
  v.unplugs = jsonc::getOr<std::vector<DepartureLedger::Unplug>>(j, "unplugs", {});
}
