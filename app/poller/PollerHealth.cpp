// Health duties: the one health figure the application shows, the milestone alert when the
// smoothed figure falls, and the weekly note on the past week's time at high charge.
#include "model/Formatting.hpp"
#include "poller/Poller.hpp"

std::optional<int> Poller::healthPercent() const {
  if (state_.snapshot)
    return HealthTrend::displayPercent(HealthTrend::Sample::from(*state_.snapshot, services_.calendar), state_.health);
  if (state_.health.empty()) return std::nullopt;
  return HealthTrend::healthPercent(state_.health.back());
}

void Poller::checkMilestone(int percent, Date now) {
  // Read from the file at each check: a file that does not decode is moved aside by the
  // store and the check starts afresh; one that cannot be read at all is left alone, and so
  // is the check, so the last milestone is neither lost nor overwritten.
  auto stored = milestoneStore_.load();
  if (milestoneStore_.readFailure()) return;
  auto [milestone, alert] = HealthMilestone::step(stored, percent, now, services_.calendar);
  if (!stored || !(milestone == *stored)) saveMilestone(milestone);
  if (alert) recordAlerts({*alert}, now);
}

void Poller::checkWeeklyNote(Date now) {
  const auto& calendar = services_.calendar;
  auto key = WeeklyNote::isDue(weekly_.lastWeekKey, now, calendar);
  if (!key) return;
  // The week counts as handled before any note: a week without one is not asked again.
  weekly_.lastWeekKey = *key;
  saveWeeklyNote();
  const WeekSummary week = state_.ledger.week(WeeklyNote::lastSunday(now, calendar), calendar);
  if (auto alert = BatteryAlert::weeklyNote(week, healthPercent(), now)) {
    recordAlerts({*alert}, now);
    return;
  }
  log_->info("weekly note {}: {} days sampled, no note", *key, week.daysSampled);
}
