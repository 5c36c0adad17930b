// The record step: folds one reading into the ledgers before the rules run.
#include <algorithm>
#include <cmath>

#include "ledgers/UsualDrain.hpp"
#include "model/Formatting.hpp"
#include "model/TimeLeftPace.hpp"
#include "poller/Poller.hpp"

void Poller::record(const BatterySnapshot& reading, Date now) {
  // A reference, not a copy: state_.snapshot may be replaced only after the steps below have
  // compared it with the new reading.
  const auto& previous = state_.snapshot;
  const auto& calendar = services_.calendar;

  state_.pluggedInAt = ChargerMemory::pluggedInAt(previous, reading, state_.pluggedInAt, now);

  if (reading.adapter && reading.adapter->watts > 0) {
    const auto& adapter = *reading.adapter;
    // For chargerSettle seconds after plugging in, nothing about the charger is remembered. With
    // no plug-in time known, it counts as settled.
    bool settling = state_.pluggedInAt && now - *state_.pluggedInAt < chargerSettle;
    bool worth = true;
    // A charger already remembered since it was plugged in is saved again only when its best
    // wattage grows: with 60 W known, a best of 60 is skipped and 96 is stored. If it is missing
    // from the list, a positive best is enough.
    if (!settling && rememberedCharger_ == adapter.key) {
      auto known = std::find_if(state_.chargers.begin(), state_.chargers.end(),
                                [&](const ChargerMemory::Seen& seen) { return seen.key == adapter.key; });
      worth = known != state_.chargers.end() ? known->watts < adapter.bestWatts : adapter.bestWatts > 0;
    }
    if (!settling && worth) {
      rememberedCharger_ = adapter.key;
      state_.chargers = ChargerMemory::remember(state_.chargers, adapter, now);
      saveChargers();
    }
  }
  // Unplugging clears the key, so the same charger is remembered anew at its next connection, even
  // at an unchanged wattage.
  if (!reading.pluggedIn) rememberedCharger_.reset();

  // Departures, the stretch and the ledger all take lastTick_ as the end of the previous interval,
  // so it moves to now only after all three have run.
  auto departures = DepartureLedger::step(state_.departures, previous, reading, lastTick_, now);
  if (!(departures == state_.departures)) {
    state_.departures = std::move(departures);
    saveDepartures();
  }

  std::optional<bool> previousPluggedIn;
  if (previous) previousPluggedIn = previous->pluggedIn;
  auto stretch = BatteryStretch::step(openStretch_, previousPluggedIn, reading, lastTick_, now);
  openStretch_ = stretch.open;
  // A closed stretch with less than one awake minute is dropped and does not enter the usual rate.
  // In the log, -1.0 means there is no usual rate yet.
  if (stretch.closed && stretch.closed->awakeMinutes >= 1.0) {
    state_.stretches = BatteryStretch::keep(state_.stretches, *stretch.closed);
    saveStretches();
    auto usual = UsualDrain::rate(state_.stretches);
    log_->info("stretch on battery: {} points over {} awake min, usual {:.1f}", stretch.closed->lost,
               static_cast<long long>(stretch.closed->awakeMinutes), usual.value_or(-1.0));
  }

  state_.ledger.book(reading, lastTick_, now, calendar);
  lastTick_ = now;

  learnPaces(reading);

  if (now - ledgerSavedAt_ >= ledgerSaveSpacing) {
    ledgerSavedAt_ = services_.clock.now();
    saveLedger();
  }

  std::optional<HealthTrend::Sample> last;
  if (!state_.health.empty()) last = state_.health.back();
  if (HealthTrend::shouldSample(last, now, calendar) && reading.designCapacity > 0) {
    state_.health.push_back(HealthTrend::Sample::from(reading, calendar));
    // Samples are appended at the back, so erasing from the front drops the oldest and leaves
    // exactly keptSamples.
    if (state_.health.size() > HealthTrend::keptSamples)
      state_.health.erase(state_.health.begin(),
                          state_.health.end() - static_cast<std::ptrdiff_t>(HealthTrend::keptSamples));
    saveHealth();
    if (reading.nominalChargeCapacity > 0 && !services_.settings.boolean(nominalDefinitionKey).value_or(false)) {
      // The flag is set before the removal, so this happens once: a removal that fails is not
      // tried again at the next sample.
      services_.settings.setValue(nominalDefinitionKey, true);
      try {
        milestoneStore_.remove();
      } catch (...) {
        // The milestone check starts afresh anyway once the file is gone; a file that
        // stays only keeps the old baseline.
      }
    }
    if (auto percent = HealthTrend::milestoneInput(state_.health)) checkMilestone(*percent, now);
  }

  // An empty history counts as sampled in the distant past, so the first reading is recorded at
  // once.
  Date lastSample = state_.history.empty() ? distantPast : state_.history.back().at;
  if (now - lastSample >= historySpacing) {
    state_.history.push_back({now, reading.percent, reading.charging});
    if (state_.history.size() > historyKept)
      state_.history.erase(state_.history.begin(),
                           state_.history.end() - static_cast<std::ptrdiff_t>(historyKept));
  }

  checkWeeklyNote(now);
}

void Poller::learnPaces(const BatterySnapshot& reading) {
  struct Entry {
    std::string_view key;
    std::optional<double> (*learn)(std::optional<double>, const BatterySnapshot&);
  };
  static constexpr Entry table[] = {{TimeLeftPace::Stored::batteryKey, &TimeLeftPace::learnBattery},
                                    {TimeLeftPace::Stored::acKey, &TimeLeftPace::learnAC}};
  for (const auto& entry : table) {
    auto stored = services_.settings.real(entry.key);
    auto learned = entry.learn(stored, reading);
    if (!learned) continue;
    // Small drift is not written: with 10 stored, 10.05 is within one percent and skipped, while
    // 10.2 is saved. With nothing stored, the first nonzero value is written.
    bool write = stored ? std::abs(*learned - *stored) > 0.01 * *stored : *learned != 0;
    if (write) services_.settings.setValue(entry.key, *learned);
  }
}
