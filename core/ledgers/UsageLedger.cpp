/*
 * Attributes battery energy to applications while the machine runs unplugged, then expresses it as
 * battery points. Each step compares every process counter with the baseline from the step before
 * and adds the growth to that process's group. The caller must hand the returned baselines to the
 * next step, as the ledger does not hold them. Plugging in closes the ledger, and the next step on
 * battery opens a fresh one. The summary converts joules with the snapshot's capacity and voltage
 * and fits them to the percent actually lost.
 */
#include "ledgers/UsageLedger.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/AppInfo.hpp"
#include "rules/EnergyRanking.hpp"

namespace {

/// Joules one group may hold (about 280 MWh): far beyond any battery, small enough that the
/// points of every group add up to a finite figure.
constexpr double kMostJoules = 1e12;

/// A stored percent, bounded to the battery's range.
std::int64_t boundedPercent(std::int64_t percent) { return std::clamp<std::int64_t>(percent, 0, 100); }

bool isOwn(const ProcessEnergy& p) {
  return p.bundleId && AppInfo::isOwnBundle(*p.bundleId);
}

// With a repeated pid the first sample wins, as `try_emplace` leaves an existing entry alone.
UsageLedger::Baselines baselinesOf(const std::vector<ProcessEnergy>& samples) {
  UsageLedger::Baselines out;
  out.reserve(samples.size());
  for (const auto& p : samples) out.try_emplace(p.pid, UsageLedger::Seen{p.startedAt, p.energyNanojoules});
  return out;
}

}  // namespace

std::pair<std::optional<UsageLedger>, UsageLedger::Baselines> UsageLedger::step(
    std::optional<UsageLedger> ledger, const Baselines& last, const std::vector<ProcessEnergy>& samples,
    const BatterySnapshot& snapshot, Date now) {
  const std::int64_t percent = snapshot.percent;
  if (snapshot.pluggedIn) {
    if (ledger && ledger->isOpen()) {
      ledger->closedAt = now;
      // Charging may already have raised the percent by the time this step runs, so the lower of
      // the two readings is kept as the closing level.
      ledger->lastPercent = std::min(ledger->lastPercent.value_or(percent), percent);
    }
    return {std::move(ledger), {}};
  }

  // A rise of one point is tolerated as jitter, but 60 to 62 means charge was added between steps,
  // so a new ledger begins.
  const bool startOver = !ledger || !ledger->isOpen() ||
                         ledger->lastPercent.value_or(ledger->fromPercent) < percent - 1;
  if (startOver) {
    UsageLedger fresh(now, percent);
    fresh.lastSampleAt = now;
    fresh.lastPercent = percent;
    // The first step only sets baselines; energy used before it is not counted.
    return {std::move(fresh), baselinesOf(samples)};
  }

  // Processes that began after the last step count with their whole counter.
  std::int64_t lastStep = std::numeric_limits<std::int64_t>::max();
  // Start times are compared in microseconds, with the last step cut to its whole second. A time
  // outside the 64-bit range, or none, leaves the maximum in place, so no process without a
  // baseline is counted.
  if (ledger->lastSampleAt) {
    const double micros = std::trunc(ledger->lastSampleAt->secondsSince1970) * 1'000'000.0;
    if (micros < 9.2e18 && micros > -9.2e18) lastStep = static_cast<std::int64_t>(micros);
  }
  for (const auto& p : samples) {
    if (isOwn(p)) continue;
    std::uint64_t delta = 0;
    auto seen = last.find(p.pid);
    // A pid can be reused; the matching start time shows that the counter belongs to the same
    // process.
    if (seen != last.end() && seen->second.startedAt == p.startedAt) {
      // This test must precede the unsigned subtraction, which would otherwise wrap to a huge
      // figure.
      if (p.energyNanojoules < seen->second.nanojoules) continue;  // a counter reset
      delta = p.energyNanojoules - seen->second.nanojoules;
    } else if (p.startedAt > lastStep) {
      delta = p.energyNanojoules;
    } else {
      continue;  // ran before without a baseline: its share cannot be known
    }
    if (delta == 0) continue;
    const auto g = EnergyRanking::group(p);
    // An existing group keeps its stored name and only its joules grow; the zero applies just to a
    // new one.
    auto [slot, isNew] = ledger->groups.try_emplace(g.key, Group{g.name, g.bundleId, g.agent, 0});
    slot->second.joules = std::min(slot->second.joules + static_cast<double>(delta) / 1'000'000'000.0, kMostJoules);
  }
  ledger->lastSampleAt = now;
  ledger->lastPercent = percent;
  // Baselines cover all samples, including those skipped above, so a process whose counter was
  // reset can be measured again from the next step.
  return {std::move(ledger), baselinesOf(samples)};
}

UsageLedger::Summary UsageLedger::summary(const UsageLedger& ledger, const BatterySnapshot& snapshot) {
  Summary s;
  s.since = ledger.since;
  s.closedAt = ledger.closedAt;
  // A closed ledger uses its own closing level, so later charging does not shrink the loss.
  const std::int64_t end = (ledger.isOpen() || !ledger.lastPercent) ? snapshot.percent : *ledger.lastPercent;
  // Percents decoded from the file are bounded; a ledger built in memory may hold anything.
  s.lost = static_cast<int>(std::max<std::int64_t>(0, boundedPercent(ledger.fromPercent) - boundedPercent(end)));
  // Milliamp-hours times millivolts over a million gives watt-hours: 5000 and 12000 make 60 Wh, of
  // which 21600 J is 10 points.
  const double wh = static_cast<double>(snapshot.fullChargeCapacity) * snapshot.voltageMilliV / 1'000'000.0;
  double total = 0;
  for (const auto& [key, g] : ledger.groups) {
    const double points = wh > 0 ? g.joules / (3600.0 * wh) * 100.0 : 0;
    s.apps.push_back(Summary::App{g.name, g.bundleId, g.agent, points});
    total += points;
  }
  // Estimates above the measured loss are shrunk in proportion: 8 and 4 points against a loss of 6
  // become 4 and 2.
  if (s.lost < total)
    for (auto& app : s.apps) app.points = total > 0 ? app.points * s.lost / total : 0;
  std::sort(s.apps.begin(), s.apps.end(), [](const Summary::App& a, const Summary::App& b) {
    if (a.points != b.points) return a.points > b.points;
    return a.name < b.name;
  });
  double listed = 0;
  for (const auto& app : s.apps) listed += app.points;
  // Takes whatever the listed groups do not explain, including this app's own use. The floor at 0
  // absorbs rounding left by the scaling.
  s.rest = std::max(0.0, s.lost - listed);
  return s;
}

void to_json(Json& j, const UsageLedger::Group& v) {
  j = Json{{"name", v.name}, {"agent", v.agent}, {"joules", v.joules}};
  jsonc::putOptional(j, "bundleId", v.bundleId);
}

void from_json(const Json& j, UsageLedger::Group& v) {
  jsonc::object(j);
  v.name = jsonc::get<std::string>(j, "name");
  v.bundleId = jsonc::getOptional<std::string>(j, "bundleId");
  v.agent = jsonc::get<bool>(j, "agent");
  // Energy used is never below 0, and a huge figure is bounded so that sums stay finite.
  v.joules = std::clamp(jsonc::get<double>(j, "joules"), 0.0, kMostJoules);
}

void to_json(Json& j, const UsageLedger& v) {
  j = Json{{"since", v.since}, {"fromPercent", v.fromPercent}, {"groups", v.groups}};
  jsonc::putOptional(j, "closedAt", v.closedAt);
  jsonc::putOptional(j, "lastSampleAt", v.lastSampleAt);
  jsonc::putOptional(j, "lastPercent", v.lastPercent);
}

void from_json(const Json& j, UsageLedger& v) {
  jsonc::object(j);
  v.since = jsonc::get<Date>(j, "since");
  v.fromPercent = boundedPercent(jsonc::get<std::int64_t>(j, "fromPercent"));
  v.closedAt = jsonc::getOptional<Date>(j, "closedAt");
  v.lastSampleAt = jsonc::getOptional<Date>(j, "lastSampleAt");
  // An absent value stays absent rather than becoming 0, since `step` and `summary` each have
  // their own fallback for it.
  v.lastPercent = jsonc::getOptional<std::int64_t>(j, "lastPercent");
  if (v.lastPercent) v.lastPercent = boundedPercent(*v.lastPercent);
  v.groups = jsonc::get<std::map<std::string, UsageLedger::Group>>(j, "groups");
}
