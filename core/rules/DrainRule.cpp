/*
 * Finds background battery drain by comparing summed energy counters between the first and newest
 * tick of a sliding window. A step takes the rule by value and hands back the updated one, so the
 * caller must pass the returned rule to the next step or the window never fills. Ticks and alert
 * times are also written to and read from JSON, and a hit becomes an alert with a simple and a
 * technical text.
 */
#include "rules/DrainRule.hpp"

#include "model/AppInfo.hpp"
#include "rules/BatteryAlert.hpp"
#include "texts/MeaningAlerts.hpp"
#include "texts/MeaningEnergy.hpp"

std::set<std::string> DrainRule::excluded() { return {Meaning::Energy::system(), std::string(AppInfo::bundleId)}; }

std::string DrainRule::key(const ProcessEnergy& process) { return process.bundleId.value_or(process.name); }

double DrainRule::batteryWattHours(const BatterySnapshot& snapshot) {
  return static_cast<double>(snapshot.voltageMilliV) * snapshot.fullChargeCapacity / 1'000'000.0;
}

std::pair<DrainRule, std::optional<DrainRule::Hit>> DrainRule::step(DrainRule rule,
                                                                    const std::vector<ProcessEnergy>& samples,
                                                                    const std::optional<std::string>& frontmost,
                                                                    const BatterySnapshot& snapshot, Date now) {
  if (snapshot.pluggedIn) {
    // Counters from before charging must not be compared with later ones, so the window starts
    // over on battery; lastAlert stays, and the cooldown with it.
    rule.ticks.clear();
    return {std::move(rule), std::nullopt};
  }
  Tick tick{now, frontmost, {}};
  std::map<std::string, std::string> names;
  for (const auto& p : samples) {
    const std::string k = key(p);
    tick.energy[k] += p.energyNanojoules;
    names[k] = p.name;
  }
  // Tested before the push, since afterwards the newest tick would be the current one and the gap
  // would always be zero.
  if (!rule.ticks.empty() && now - rule.ticks.back().at > maxGap) rule.ticks.clear();
  rule.ticks.push_back(std::move(tick));

  // Keep the newest tick that is at least a window old, and everything after it.
  for (std::size_t i = rule.ticks.size(); i-- > 0;)
    if (now - rule.ticks[i].at >= window) {
      // With ticks aged 960, 930, 900 and 870 seconds, the one aged 900 becomes the first, which
      // keeps the span close to the window.
      rule.ticks.erase(rule.ticks.begin(), rule.ticks.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  const Tick& first = rule.ticks.front();
  if (now - first.at < window) return {std::move(rule), std::nullopt};

  // Being in front at one kept tick, the newest included, exempts an app for the whole window.
  std::set<std::string> seen;
  for (const auto& t : rule.ticks)
    if (t.frontmost) seen.insert(*t.frontmost);
  const double capacityWh = batteryWattHours(snapshot);
  if (capacityWh <= 0) return {std::move(rule), std::nullopt};
  const double span = now - first.at;
  const double capacityJoules = 3600.0 * capacityWh;
  const auto skip = excluded();

  std::optional<std::pair<std::string, Hit>> best;
  for (const auto& [k, energy] : rule.ticks.back().energy) {
    if (skip.contains(k) || seen.contains(k)) continue;
    // Growth over the full window is unknown for a key missing from the first tick. A sum that
    // fell, as when one of an app's processes ended, is skipped too, which keeps the unsigned
    // subtraction below from wrapping.
    auto before = first.energy.find(k);
    if (before == first.energy.end() || before->second >= energy) continue;
    const std::uint64_t delta = energy - before->second;
    if (auto last = rule.lastAlert.find(k); last != rule.lastAlert.end() && now - last->second < cooldown) continue;
    const double joules = static_cast<double>(delta) / 1'000'000'000.0;
    // A 50 Wh battery holds 180,000 J, so the 2.5 % threshold is met at 4,500 J, an average of 5 W
    // over 900 seconds.
    const double percent = joules / capacityJoules * 100.0;
    if (percent < threshold) continue;
    auto name = names.find(k);
    Hit hit{name == names.end() ? k : name->second, joules, joules / span, percent, capacityWh};
    if (!best || hit.joules > best->second.joules) best = {{k, std::move(hit)}};
  }
  if (!best) return {std::move(rule), std::nullopt};
  // Only the named app starts its cooldown; a runner-up over the threshold can be named at the
  // next step.
  rule.lastAlert[best->first] = now;
  return {std::move(rule), std::move(best->second)};
}

BatteryAlert BatteryAlert::backgroundDrain(const DrainRule::Hit& hit, Date at) {
  const auto simple = Meaning::drain(hit, DetailLevel::simple);
  return BatteryAlert{BatteryAlert::Kind::backgroundDrain, at, simple.title, simple.detail,
                      Meaning::drain(hit, DetailLevel::technical).detail};
}

void to_json(Json& j, const DrainRule::Tick& v) {
  j = Json{{"at", v.at}, {"energy", v.energy}};
  jsonc::putOptional(j, "frontmost", v.frontmost);
}

void from_json(const Json& j, DrainRule::Tick& v) {
  jsonc::object(j);
  v.at = jsonc::get<Date>(j, "at");
  v.frontmost = jsonc::getOptional<std::string>(j, "frontmost");
  v.energy = jsonc::get<std::map<std::string, std::uint64_t>>(j, "energy");
}

void to_json(Json& j, const DrainRule& v) {
  j = Json{{"ticks", v.ticks}, {"lastAlert", v.lastAlert}};
}

void from_json(const Json& j, DrainRule& v) {
  jsonc::object(j);
  v.ticks = jsonc::get<std::vector<DrainRule::Tick>>(j, "ticks");
  v.lastAlert = jsonc::get<std::map<std::string, Date>>(j, "lastAlert");
}
