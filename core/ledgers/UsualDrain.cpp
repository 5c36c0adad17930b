/*
 * Learns a typical drain rate from past battery stretches and judges new ones against it. Short
 * stretches and small losses are filtered out first, and a median keeps a single odd stretch from
 * moving the result much. Separately, the energy counters of the first and last tick are compared
 * to find the process that stands out.
 */
#include "ledgers/UsualDrain.hpp"

#include <algorithm>

namespace UsualDrain {
namespace {

bool usable(const BatteryStretch& s) { return s.awakeMinutes >= minAwakeMinutes && s.lost >= minLost; }

}  // namespace

int learned(const std::vector<BatteryStretch>& history) {
  return static_cast<int>(std::count_if(history.begin(), history.end(), usable));
}

int basedOn(const std::vector<BatteryStretch>& history) { return std::min(learned(history), last); }

std::optional<double> rate(const std::vector<BatteryStretch>& history) {
  std::vector<double> rates;
  // Walks from the back, so the history must be ordered oldest first. A usable stretch without a
  // rate takes no place among the ten.
  for (auto it = history.rbegin(); it != history.rend() && static_cast<int>(rates.size()) < last; ++it) {
    if (!usable(*it)) continue;
    if (auto r = it->rate()) rates.push_back(*r);
  }
  if (static_cast<int>(rates.size()) < needs) return std::nullopt;
  std::sort(rates.begin(), rates.end());
  const size_t n = rates.size();
  return n % 2 == 1 ? rates[n / 2] : (rates[n / 2 - 1] + rates[n / 2]) / 2;
}

bool isFast(const BatteryStretch& stretch, double usual) {
  if (!(stretch.awakeMinutes >= minAwakeMinutes) || stretch.lost < fastLost) return false;
  const auto r = stretch.rate();
  // Both margins must hold. At a usual 6 the fixed margin decides (10 rather than 9); at 12 the
  // ratio does (18 rather than 16).
  return r && *r >= fastRatio * usual && *r >= usual + fastMargin;
}

std::optional<TopApp> topApp(const std::vector<DrainRule::Tick>& ticks) {
  // Also turns away a single tick, so the division by seconds below never meets zero.
  if (ticks.empty() || !(ticks.back().at > ticks.front().at)) return std::nullopt;
  const auto& first = ticks.front().energy;
  const auto& lastTick = ticks.back();
  double total = 0;
  const auto excluded = DrainRule::excluded();
  std::optional<std::pair<std::string, double>> best;
  for (const auto& [key, energy] : lastTick.energy) {
    const auto before = first.find(key);
    // Only keys present in both ticks whose counter grew can be measured.
    if (before == first.end() || before->second >= energy) continue;
    const double use = static_cast<double>(energy - before->second);
    total += use;
    // Checked after adding to the total, so excluded processes still count in the whole that the
    // share is taken from.
    if (excluded.contains(key)) continue;
    if (!best || use > best->second) best = {key, use};
  }
  if (!(total > 0) || !best) return std::nullopt;
  const double share = best->second / total;
  if (share < appShare) return std::nullopt;
  const double seconds = lastTick.at - ticks.front().at;
  return TopApp{best->first, share, best->second / 1e9 / seconds};
}

}  // namespace UsualDrain
