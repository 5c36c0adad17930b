/*
 * Each call of filter first merges the new alerts into the waiting queue and then releases its
 * front entry unless a recent wake or release forbids it, so held alerts need later calls to get
 * out.
 */
#include "rules/AlertPolicy.hpp"

#include <algorithm>

using Kind = BatteryAlert::Kind;

double AlertPolicy::cooldown(Kind kind) { return kind == Kind::limitNotHolding ? 43200 : 0; }

bool AlertPolicy::notifies(Kind kind) {
  return kind != Kind::limitTurnedOn && kind != Kind::limitUnavailable && kind != Kind::insight;
}

std::vector<BatteryAlert> AlertPolicy::filter(const std::vector<BatteryAlert>& alerts, Date now,
                                              std::optional<Date> wokeAt,
                                              const std::function<bool(Kind)>& enabled) {
  for (const auto& alert : alerts) {
    if (!notifies(alert.kind)) continue;
    if (!enabled(alert.kind)) continue;
    // The cooldown counts from the last release of the kind, not from when an alert was queued.
    if (auto last = lastPosted_.find(alert.kind); last != lastPosted_.end() && now - last->second < cooldown(alert.kind))
      continue;
    auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const BatteryAlert& w) { return w.kind == alert.kind; });
    // The newer alert takes the place of the waiting one, so the kind keeps its turn but shows its
    // latest text.
    if (same != waiting_.end()) *same = alert;
    else waiting_.push_back(alert);
  }
  if (wokeAt && now - *wokeAt < afterWake) return {};
  if (lastPostAt_ && now - *lastPostAt_ < spacing) return {};
  if (waiting_.empty()) return {};
  BatteryAlert next = waiting_.front();
  waiting_.erase(waiting_.begin());
  lastPosted_[next.kind] = now;
  lastPostAt_ = now;
  return {next};
}
