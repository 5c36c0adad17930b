/*
 * Chooses a tip's symbol name by a switch over its kind; a value outside the listed kinds gets the
 * charger symbol.
 */
#include "dashboard/model/CardSymbols.hpp"

std::string_view symbol(InsightKind kind) {
  switch (kind) {
    case InsightKind::chargerSlower: return "powerplug.portrait.fill";
    case InsightKind::drainFast: return "gauge.with.needle.fill";
    case InsightKind::nightDrain: return "moon.zzz.fill";
    case InsightKind::smartOffer: return "figure.walk.departure";
    case InsightKind::devicesTip: return "ipad.and.iphone";
  }
  return "powerplug.portrait.fill";
}
