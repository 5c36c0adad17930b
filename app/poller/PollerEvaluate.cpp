// The evaluate step: ends or continues a full charge, runs the rules in their order,
// publishes the reading and records the alerts of the tick at once.
#include <algorithm>

#include "poller/Poller.hpp"
#include "rules/LimitChangeRule.hpp"
#include "texts/MeaningAlerts.hpp"

namespace {

// One reading passes through the rules in a fixed order. A full charge is settled before the heat,
// battery and watchdog rules, because ending it can switch the limit they are then given in cur.
// Each rule returns its new state, which is stored back on the poller, and its alerts, which
// gather in one list recorded near the end. The reading becomes state_.snapshot just before the
// insights, which read it from there.
bool isFullChargeDone(const BatteryAlert& alert) { return alert.kind == BatteryAlert::Kind::fullChargeDone; }

}  // namespace

void Poller::evaluate(const BatterySnapshot& reading, Date now) {
  BatterySnapshot cur = reading;
  // A copy, since restoreLimit may write the new limit into state_.snapshot before the later rules
  // compare the two readings.
  const std::optional<BatterySnapshot> previous = state_.snapshot;
  std::vector<BatteryAlert> alerts;
  auto add = [&](const std::vector<BatteryAlert>& more) { alerts.insert(alerts.end(), more.begin(), more.end()); };

  if (droppedSessionAtLaunch_) {
    droppedSessionAtLaunch_ = false;
    if (!cur.limit.is<LimitState::On>()) {
      auto line = Meaning::restoreFailed();
      alerts.push_back({BatteryAlert::Kind::limitRestoreFailed, now, line.title, line.detail, std::nullopt});
    }
  }

  // Taken before the session can end below, so the watchdog still counts the tick in which a full
  // charge ends as part of it.
  const bool running = state_.session.has_value();

  if (previous) {
    if (auto alert = LimitChangeRule::step(previous->limit, cur.limit, running, lastOwnChangeAt_, now))
      alerts.push_back(*alert);
  }

  if (state_.session) {
    const FullChargeSession s = *state_.session;
    auto step = FullChargeSession::step(s, cur, now, services_.calendar);
    const bool doneNow = std::any_of(step.alerts.begin(), step.alerts.end(), isFullChargeDone);
    if (s.origin.is<FullChargeSession::Origin::Smart>() && doneNow) {
      smart_ = SmartTopUp::reachedFull(smart_, static_cast<int>((now - s.startedAt) / 60));
      saveSmartTopUp();
    }
    bool limitOn = false;
    // limitBackOn means the limit is on already; for other reasons restoreLimit has to succeed
    // before the session may go.
    if (step.ended) limitOn = *step.ended == FullChargeSession::RestoreReason::limitBackOn || restoreLimit();
    if (step.ended && limitOn) {
      state_.session.reset();
      deleteSessionFile();
      add(step.alerts);
      // cur was read before the limit came back, so its limit is replaced for the rules that
      // follow.
      cur.limit = readLimit();
      log_->info("full charge ended: {}", rawValue(*step.ended));
    } else {
      // The session stays, so of the step's alerts only the one for reaching full is passed on.
      for (const auto& alert : step.alerts)
        if (isFullChargeDone(alert)) alerts.push_back(alert);
      // A step that ended may bring no session. The old one is kept then, so a failed restore is
      // tried again, and doneNow is carried over by hand so that reaching full is not forgotten.
      FullChargeSession next = step.session.value_or(s);
      if (!next.reachedFull) next.reachedFull = doneNow;
      if (step.ended) {
        auto [failed, alert] = FullChargeSession::restoreFailed(next, now);
        next = failed;
        if (alert) alerts.push_back(*alert);
        log_->error("full charge ended but the limit didn't come back; trying again next tick");
      }
      if (!(next == s)) {
        state_.session = next;
        saveSession();
      }
    }
  }

  // A previous reading on battery counts as nominal, so a machine that was already hot when
  // plugged in is judged as rising from nominal.
  ThermalLevel previousLevel =
      previous && previous->pluggedIn ? previous->thermal : ThermalLevel::nominal;
  if (auto alert = HeatRule::step(previousLevel, cur.thermal, cur.pluggedIn, lastHeatAlert_, now)) {
    lastHeatAlert_ = HeatRule::Last{now, cur.thermal};
    alerts.push_back(*alert);
  }

  auto [low, lowAlerts] = LowBatteryRule::step(lowBattery_, previous, cur, services_.settings.lowBatteryLevel(), now);
  lowBattery_ = low;
  // Taken before the settings filter: the notch moment follows the rule even when the user has
  // turned the alert off.
  const bool lowFired = !lowAlerts.empty();
  for (const auto& alert : lowAlerts)
    if (services_.settings.alertEnabled(alert.kind)) alerts.push_back(alert);

  auto [weak, weakAlert] = WeakChargerRule::step(weakCharger_, cur, now);
  weakCharger_ = weak;
  if (weakAlert) alerts.push_back(*weakAlert);

  add(checkBackgroundDrain(cur, now));
  add(checkSleepDrain(cur, now));
  background().checkKeepAwake(cur, now);
  add(refreshAccessories(now));
  startDeviceRead(now);

  // Shortly after a wake the watchdog is not stepped at all and keeps its last state.
  if (!(wokeAt_ && now - *wokeAt_ < watchdogAfterWake)) {
    auto [watchdog, watchdogAlerts] = LimitWatchdog::step(state_.watchdog, cur, running, now);
    state_.watchdog = watchdog;
    add(watchdogAlerts);
  }

  // One log hit feeds one detector step. The detector also takes the watchdog's state, so it must
  // run after it.
  const bool logHit = pendingLogHit_;
  pendingLogHit_ = false;
  auto [detector, calibrationAlerts] =
      CalibrationDetector::step(state_.calibration, state_.watchdog.state, cur, logHit, now, services_.calendar);
  if (!(detector == state_.calibration)) {
    state_.calibration = detector;
    saveCalibration();
  }
  add(calibrationAlerts);

  probePowerLog(now);

  auto moment = NotchRule::moment(previous, cur, lowFired);
  state_.snapshot = cur;
  if (moment && onNotch) onNotch(*moment);

  checkHeat(cur, now);
  add(stepInsights(now));

  recordAlerts(std::move(alerts), now);
  publishWidget(now);
  checkControlRequest();
}
