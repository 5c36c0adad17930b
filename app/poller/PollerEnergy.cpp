// The background energy samples, the usage ledger since the last unplug, and quitting an app
// from an energy row.
#include <utility>

#include "rules/EnergyRanking.hpp"
#include "platform/Log.hpp"
#include "poller/Poller.hpp"

// A worker takes the energy sample, and the function it returns stores the result on the poller
// for the next drain check and steps the usage ledger at once. The ledger is saved when a stretch
// opens or closes, and otherwise no more often than usageSaveSpacing. Quitting an app takes the
// same worker path, after a check against the app in front.
void Poller::sampleDrain(std::optional<std::string> frontmost, bool frontKnown) {
  auto sources = services_.background;
  inBackground(
      [sources, frontmost, frontKnown]() -> std::function<void(Poller&)> {
        std::vector<ProcessEnergy> samples;
        if (sources) samples = sources->drainSample();
        return [samples = std::move(samples), frontmost, frontKnown](Poller& poller) {
          // Cleared here as well as in the function passed last: while it stays set,
          // checkBackgroundDrain starts no new sample.
          poller.drainSampling_ = false;
          // The charger may have been connected while the sample ran. The sample is then dropped,
          // though the names below are still refreshed.
          if (poller.state_.snapshot && !poller.state_.snapshot->pluggedIn) {
            const Date now = poller.services_.clock.now();
            poller.drainSample_ = DrainSample{now, samples, frontmost, frontKnown};
            poller.stepUsage(samples, *poller.state_.snapshot, now);
          }
          std::map<std::string, std::string> names;
          // When several processes share a key, emplace keeps the name of the first.
          for (const auto& process : samples) names.emplace(DrainRule::key(process), process.name);
          poller.drainNames_ = std::move(names);
          poller.notify();
        };
      },
      [](Poller& poller) { poller.drainSampling_ = false; });
}

// Also called with no samples when plugged in, so the ledger sees that reading too. The baselines
// are kept even if the ledger did not change.
void Poller::stepUsage(const std::vector<ProcessEnergy>& samples, const BatterySnapshot& snapshot, Date now) {
  const std::optional<UsageLedger> before = state_.usage;
  auto [ledger, baselines] = UsageLedger::step(state_.usage, usageBaselines_, samples, snapshot, now);
  state_.usage = std::move(ledger);
  usageBaselines_ = std::move(baselines);
  const auto& after = state_.usage;
  if (!before && !after) return;
  if (before && after && *before == *after) return;
  // A new start or closing time is saved at once; mere growth within a stretch waits for the
  // spacing.
  const bool opensOrCloses = !before || !after || before->since != after->since || before->closedAt != after->closedAt;
  if (opensOrCloses || now - usageSavedAt_ >= usageSaveSpacing) saveUsageNow(now);
}

void Poller::quitApp(const std::string& bundleId) {
  const auto front = background().frontmost();
  EnergyRanking::Row row;
  row.name = bundleId;
  row.bundleId = bundleId;
  if (!RowAction::quitAllowed(row, front)) return;
  auto sources = services_.background;
  inBackground(
      [sources, bundleId]() -> std::function<void(Poller&)> {
        if (sources) sources->terminate(bundleId);
        return nullptr;
      },
      nullptr);
  log_->info("energy row: quit {}", Log::priv(bundleId));
}
