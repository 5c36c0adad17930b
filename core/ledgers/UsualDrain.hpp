#pragma once
// The usual awake drain, learned from closed battery stretches: points per hour, whether a
// stretch drains unusually fast, and which background process used most of the energy.
#include <optional>
#include <string>
#include <vector>

#include "ledgers/BatteryStretch.hpp"
#include "rules/DrainRule.hpp"

namespace UsualDrain {

/// Awake minutes a stretch needs to be usable.
inline constexpr double minAwakeMinutes = 20;
/// Points a usable stretch must have lost.
inline constexpr int minLost = 3;
/// Usable stretches the usual rate looks at (the newest).
inline constexpr int last = 10;
/// Rates needed before there is a usual rate.
inline constexpr int needs = 5;
/// A fast stretch drains at least this many times the usual rate...
inline constexpr double fastRatio = 1.5;
/// ...and at least this many points per hour above it...
inline constexpr double fastMargin = 4;
/// ...and lost at least this many points.
inline constexpr int fastLost = 5;
/// Smallest share of the energy for the top app.
inline constexpr double appShare = 0.3;

/// The process that used most of the energy between the first and the last tick.
struct TopApp {
  std::string key;
  double share = 0;  // of all the energy used, 0...1
  double watts = 0;
  bool operator==(const TopApp&) const = default;
};

/// Usable stretches in the history.
int learned(const std::vector<BatteryStretch>& history);
/// Usable stretches the rate rests on, at most `last`.
int basedOn(const std::vector<BatteryStretch>& history);
/// The median rate of the newest `last` usable stretches, once there are `needs` of them.
std::optional<double> rate(const std::vector<BatteryStretch>& history);
/// Whether a stretch drains unusually fast against the usual rate.
bool isFast(const BatteryStretch& stretch, double usual);
/// The background process behind most of the energy over the ticks, when it used at least `appShare`.
std::optional<TopApp> topApp(const std::vector<DrainRule::Tick>& ticks);

}  // namespace UsualDrain
