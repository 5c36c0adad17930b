#include <benchmark/benchmark.h>

#include "app/poller/PollerFakes.hpp"
#include "model/Formatting.hpp"

// One tick of the poller over a year of ledgers (365 high-charge days, 1000 health samples,
// 500 alerts, 400 unplugs), with the fakes of the poller's tests in place of the platform.
// Each tick builds the dashboard's data with its plans and asks the widget's throttle; the
// planning variant also has the calendar trip (200 events in the next 48 h) and smart top-up on.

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

/// The trip feature and smart top-up on, with 200 events in the next 48 hours (none a trip
/// today, so every tick looks through all of them without starting a charge), and a departure
/// learned from the year of unplugs.
void planEverything(PollerRig& rig) {
  const Date now = rig.clock.now();
  rig.settings.values["calendar.fullCharge"] = true;
  rig.settings.values["calendar.allDay"] = true;
  rig.settings.values["smartTopUp.on"] = true;
  rig.calendar.access = CalendarAccess::granted;
  // Today is skipped, so the learned departure plans a top-up without starting one.
  SmartTopUp smart;
  smart.skippedDay = Formatting::day(now, kUTC);
  JSONFileStore<SmartTopUp>(rig.file(Poller::smartFile)).save(smart);
  for (int i = 0; i < 200; ++i)
    rig.calendar.stored.push_back({"event-" + std::to_string(i) + "@1", "Meeting " + std::to_string(i), false,
                                   now + 600.0 + i * 860.0, "Work", false});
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

// A tick with nothing to save while the calendar trip and smart top-up are on.
static void BM_TickNothingToSaveWithPlans(benchmark::State& state) {
  PollerRig rig;
  writeYear(rig);
  planEverything(rig);
  auto poller = rig.make();
  for (auto _ : state) {
    rig.clock.advance(0.001);
    poller->tick();
  }
}
BENCHMARK(BM_TickNothingToSaveWithPlans);

// The dashboard's data alone (plans included), as the views ask for it.
static void BM_DashboardData(benchmark::State& state) {
  PollerRig rig;
  writeYear(rig);
  planEverything(rig);
  auto poller = rig.make();
  const BatterySnapshot reading = *poller->state().snapshot;
  for (auto _ : state) benchmark::DoNotOptimize(poller->dashboardData(reading));
}
BENCHMARK(BM_DashboardData);

// The plans alone.
static void BM_Plans(benchmark::State& state) {
  PollerRig rig;
  writeYear(rig);
  planEverything(rig);
  auto poller = rig.make();
  for (auto _ : state) benchmark::DoNotOptimize(poller->plans());
}
BENCHMARK(BM_Plans);
