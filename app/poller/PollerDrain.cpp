// Three looks back at what happened while nobody watched: an app that drained the battery in
// the background, a sleep that cost too much, and the power log's calibration lines.
#include <cmath>
#include <sstream>

#include "ledgers/SleepDrain.hpp"
#include "poller/Poller.hpp"
#include "rules/CalibrationDetector.hpp"

// Each check works on what an earlier call left behind. The drain check takes the sample a worker
// has delivered since the last tick, steps the rule with it and only then asks for the next one,
// so an alert comes at least one tick after its measurement. The sleep check needs a mark from
// before the sleep, a later wake time and a mark from after it, and uses the marks once. The log
// probe reads on a worker and hands a finding back through pendingLogHit_ and an extra tick.
std::vector<BatteryAlert> Poller::checkBackgroundDrain(const BatterySnapshot& snapshot, Date now) {
  if (snapshot.pluggedIn) {
    // Ticks and a waiting sample belong to one stretch on battery. Kept across a charge, they
    // would add up with those of the next stretch.
    drainRule_.ticks.clear();
    drainSample_.reset();
    stepUsage({}, snapshot, now);
    return {};
  }
  std::vector<BatteryAlert> alerts;
  if (drainSample_) {
    const DrainSample sample = std::move(*drainSample_);
    // Moving out of an optional leaves it engaged. Without this reset the next tick would step the
    // rule a second time on an emptied sample.
    drainSample_.reset();
    auto [rule, hit] = DrainRule::step(drainRule_, sample.samples, sample.frontmost, snapshot, sample.at);
    drainRule_ = std::move(rule);
    if (hit && !sample.frontKnown) {
      // Without knowing the app in front, the one in use would count as in the background.
      log_->info("background drain: {} {:.0f} J, not raised: the app in front is unknown", hit->name, hit->joules);
    } else if (hit) {
      log_->info("background drain: {} {:.0f} J", hit->name, hit->joules);
      alerts.push_back(BatteryAlert::backgroundDrain(*hit, now));
    }
  }
  // With no ticks, the first spacing test passes and lastDrainStart_ alone spaces the samples,
  // which also covers a sample that added no tick.
  const Date last = drainRule_.ticks.empty() ? distantPast : drainRule_.ticks.back().at;
  if (!drainSampling_ && now - last >= drainSpacing && now - lastDrainStart_ >= drainSpacing) {
    drainSampling_ = true;
    lastDrainStart_ = now;
    const bool known = background().knowsFrontmost();
    sampleDrain(known ? background().frontmost() : std::nullopt, known);
  }
  return alerts;
}

std::vector<BatteryAlert> Poller::checkSleepDrain(const BatterySnapshot& snapshot, Date now) {
  // A wake time older than the mark belongs to an earlier sleep, so the check waits.
  if (!asleepMark_ || !wokeAt_ || !(*wokeAt_ > asleepMark_->at)) return {};
  if (now - *wokeAt_ < SleepDrain::settle) return {};
  if (!wakeMark_) return {};
  const SleepDrain::Mark asleep = *asleepMark_;
  const SleepDrain::Mark end = SleepDrain::settled(*wakeMark_, snapshot.percent, snapshot.pluggedIn);
  // Both marks go before the stretch is judged: a sleep that yields no stretch is not tried again
  // at each tick.
  asleepMark_.reset();
  wakeMark_.reset();
  auto stretch = SleepDrain::stretch(asleep, end);
  if (!stretch) return {};
  state_.sleeps = SleepDrain::keep(state_.sleeps, *stretch);
  save(sleepStore_, state_.sleeps);
  log_->info("sleep on battery: lost {} over {} min, dark wakes {}", stretch->lost(), stretch->minutes(),
             stretch->darkWakes.value_or(-1));
  // Asked only after the stretch is stored, so turning the alert off does not leave gaps in the
  // record.
  if (!services_.settings.alertEnabled(BatteryAlert::Kind::sleepDrain)) return {};
  if (auto alert = SleepDrain::alert(*stretch, now)) return {*alert};
  return {};
}

void Poller::probePowerLog(Date now) {
  if (!background().powerLogDue(now)) return;
  auto sources = services_.background;
  inBackground(
      [sources, now]() -> std::function<void(Poller&)> {
        std::optional<std::string> text;
        if (sources) text = sources->powerLog(now);
        if (!text) return nullptr;
        auto hits = CalibrationLog::hits(*text);
        return [text = std::move(*text), hits = std::move(hits)](Poller& poller) {
          long lines = 0;
          std::istringstream in(text);
          for (std::string line; std::getline(in, line);) lines += !line.empty();
          poller.log_->info("powerd log read: {} lines, {} calibration lines", lines, hits.size());
          if (hits.empty()) return;
          std::string joined;
          for (const auto& hit : hits) {
            if (!joined.empty()) joined += " | ";
            joined += hit;
          }
          poller.log_->info("powerd calibration lines: {}", joined);
          // Set before the tick, as evaluate reads the flag and clears it in the same step.
          poller.pendingLogHit_ = true;
          poller.tick();
        };
      },
      nullptr);
}
