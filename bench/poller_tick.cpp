#include <benchmark/benchmark.h>

#include "app/poller/PollerFakes.hpp"
#include "model/Formatting.hpp"

// One tick of the poller over a year of ledgers (365 high-charge days, 1000 health samples,
// 500 alerts, 400 unplugs), with the fakes of the poller's tests in place of the platform.

namespace {

const Calendar kUTC = Calendar::gregorian("UTC");

/// Writes the year of ledgers into the rig's storage root, ending the day before `now`.
void writeYear(PollerRig& rig) {
  const Date now = rig.clock.now();
  HighChargeLedger ledger;
  for (int i = 365; i >= 1; --i)
    ledger.days.push_back({Formatting::day(kUTC.addingDays(now, -i), kUTC), 120, 30, 480, 900});
  JSONFileStore<HighChargeLedger>(rig.file(Poller::ledgerFile)).save(ledger);

  std::vector<HealthTrend::Sample> health;
  for (int i = 1000; i >= 1; --i)
    health.push_back({Formatting::day(kUTC.addingDays(now, -i), kUTC), 5000 - i / 4, 5000, 1000 - i, 5040 - i / 4});
  JSONFileStore<std::vector<HealthTrend::Sample>>(rig.file(Poller::healthFile)).save(health);

  std::vector<BatteryAlert> events;
  for (int i = 0; i < 500; ++i)
    events.push_back({BatteryAlert::Kind::hot, now - 3600.0 * (i + 1), "Running hot", "Your Mac is hot.", std::nullopt});
  JSONFileStore<std::vector<BatteryAlert>>(rig.file(Poller::eventsFile)).save(events);

  DepartureLedger departures;
  for (int i = 400; i >= 1; --i) {
    const Date at = now - 86400.0 * i + 3600;
    departures.unplugs.push_back({at, false, at + 7200});
  }
  JSONFileStore<DepartureLedger>(rig.file(Poller::departuresFile)).save(departures);
}

}  // namespace

// A minute tick with nothing to save: the clock moves a millisecond per tick.
static void BM_TickNothingToSave(benchmark::State& state) {
  PollerRig rig;
  writeYear(rig);
  auto poller = rig.make();
  for (auto _ : state) {
    rig.clock.advance(0.001);
    poller->tick();
  }
}
BENCHMARK(BM_TickNothingToSave);

// A tick that saves "highcharge.json": ten minutes between ticks.
static void BM_TickSavingTheLedger(benchmark::State& state) {
  PollerRig rig;
  writeYear(rig);
  auto poller = rig.make();
  for (auto _ : state) {
    rig.clock.advance(Poller::ledgerSaveSpacing);
    poller->tick();
  }
}
BENCHMARK(BM_TickSavingTheLedger);
