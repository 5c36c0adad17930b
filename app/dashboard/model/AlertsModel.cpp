/*
 * Holds the Alerts tab's lookups and row arithmetic, with no widgets. AlertLook::of maps a kind to
 * a symbol, an accent and the flags for its buttons. AlertRowBatches gives running totals of rows,
 * not batch sizes: initial() for the first frame, then next(), fed with the last total until it
 * returns the full count.
 */
#include "dashboard/model/AlertsModel.hpp"

#include <algorithm>
#include <cmath>

AlertLook AlertLook::of(BatteryAlert::Kind kind) {
  using K = BatteryAlert::Kind;
  switch (kind) {
    case K::limitNotHolding: return {"exclamationmark.triangle.fill", Accent::alert, true};
    // The trailing flags are positional: battery settings first, then the access page; one left
    // out is false.
    case K::limitRestoreFailed: return {"exclamationmark.triangle.fill", Accent::alert, true, true};
    case K::limitTurnedOff: return {"powerplug.portrait.fill", Accent::warning, true};
    case K::hot:
    case K::runningHot: return {"thermometer.high", Accent::warning};
    case K::fullChargeDone: return {"battery.100percent.bolt", Accent::charging};
    case K::calibrating: return {"arrow.triangle.2.circlepath", Accent::calibrating};
    case K::healthMilestone: return {"heart.fill", Accent::holding};
    case K::weakCharger: return {"bolt.trianglebadge.exclamationmark.fill", Accent::warning};
    case K::accessoryLow: return {"magicmouse.fill", Accent::low};
    case K::calendarFullCharge: return {"calendar", Accent::charging};
    case K::weeklyNote: return {"chart.bar.fill", Accent::holding};
    case K::smartFullCharge: return {"figure.walk.departure", Accent::charging};
    case K::backgroundDrain: return {"gauge.with.needle.fill", Accent::warning};
    case K::lowBattery: return {"battery.25percent", Accent::low};
    case K::powerSource: return {"powerplug.fill", Accent::holding};
    case K::sleepDrain: return {"moon.zzz.fill", Accent::warning};
    case K::limitUnavailable: return {"slash.circle", Accent::warning, true, true};
    case K::insight: return {"lightbulb.fill", Accent::charging};
    case K::fullChargeRestored:
    case K::calibrationOver:
    case K::limitTurnedOn: return {"checkmark", Accent::holding};
  }
  return {"checkmark", Accent::holding};
}

std::size_t AlertRowBatches::initial(std::size_t total, double viewportHeight, std::optional<std::size_t> highlighted) {
  const double rows = std::ceil(std::max(0.0, viewportHeight) / shortestRow);
  // A viewport 500 high needs 500 / 60, rounded up to 9, plus one spare row: 10. The cap comes
  // before the cast, because converting a double too large for size_t is undefined.
  std::size_t n = static_cast<std::size_t>(std::min(rows, 10000.0)) + 1;
  // The highlighted row is an index, so row 24 needs 25 rows.
  if (highlighted) n = std::max(n, *highlighted + 1);
  return std::min(n, total);
}

std::size_t AlertRowBatches::next(std::size_t total, std::size_t made) { return std::min(total, made + batch); }
