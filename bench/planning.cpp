/*
 * Builds one synthetic ledger and one planning input, then times three calls over them: the next
 * departure alone, the smart top-up decision, and the complete plans. The fixtures are made before
 * each timed loop, so their cost stays out of the figures. Everything is computed from one fixed
 * moment and one calendar, which keeps the data identical from run to run.
 */
#include <benchmark/benchmark.h>

#include "ledgers/DepartureModel.hpp"
#include "ledgers/Plans.hpp"
#include "ledgers/SmartTopUp.hpp"

// The planning that runs on every reading and every plans view, with full ledgers:
// 400 unplugs (the ledger's limit) and 500 alerts (the history's limit).
namespace {

const Calendar& berlin() {
  // Built on first use and then shared; the fixtures call this before any timed loop starts, so
  // the construction is not measured.
  static const Calendar c = Calendar::gregorian("Europe/Berlin");
  return c;
}

// Tuesday 5 May 2026, 7:15 AM in Berlin: inside Tuesday's top-up window.
Date now() { return *berlin().date(2026, 5, 5, 7, 15); }

DepartureLedger fullLedger() {
  DepartureLedger l;
  // Five unplugs a day for 80 days back: a departure around 8:30, a swap, lunch, afternoon, evening.
  const Date first = berlin().addingDays(*berlin().date(2026, 5, 5, 0), -80);
  for (int day = 0; day < 80; ++day) {
    const Date midnight = berlin().addingDays(first, day);
    // Spreads the morning departure over 0 to 10 whole minutes: day 1 gives 7, day 2 gives 14 % 11
    // = 3, so 8:37 and 8:33.
    const double jitter = (day * 7 % 11) * 60.0;
    l.unplugs.push_back({midnight + 8.5 * 3600 + jitter, day % 9 == 0, midnight + 17 * 3600});
    l.unplugs.push_back({midnight + 17.2 * 3600, false, midnight + 17.3 * 3600});  // a swap
    l.unplugs.push_back({midnight + 12 * 3600, false, midnight + 13 * 3600});
    l.unplugs.push_back({midnight + 15 * 3600, false, midnight + 16 * 3600});
    l.unplugs.push_back({midnight + 21 * 3600, false, std::nullopt});
  }
  return l;
}

Plans::Input fullInput() {
  Plans::Input in;
  in.tripOn = true;
  in.includeAllDay = true;
  in.keywords = CalendarTrigger::defaultKeywords;
  in.smartOn = true;
  in.drainOn = true;
  in.ledger = fullLedger();
  in.smart.topUpMinutes = {50, 62, 58, 71, 66};
  in.snapshot.pluggedIn = true;
  in.snapshot.percent = 80;
  in.snapshot.limit = LimitState::on(80);
  const BatteryAlert::Kind kinds[] = {BatteryAlert::Kind::powerSource, BatteryAlert::Kind::fullChargeRestored,
                                      BatteryAlert::Kind::calendarFullCharge, BatteryAlert::Kind::smartFullCharge,
                                      BatteryAlert::Kind::hot};
  // Newest first, an hour apart: the first alert is one hour before `now()`, the last 500 hours
  // before. The five kinds take turns, 100 alerts each.
  for (int i = 0; i < 500; ++i) {
    BatteryAlert a;
    a.kind = kinds[i % 5];
    a.at = now() - 3600.0 * (i + 1);
    a.title = "Alert";
    a.body = "Body of the alert";
    in.events.push_back(a);
  }
  CalendarPeek peek{now() - 600, CalendarPeek::Access::full, {}};
  for (int i = 0; i < 30; ++i)
    peek.events.push_back({"event-" + std::to_string(i) + "@1.0", i % 7 == 3 ? "Meeting with the team" : "Standup",
                           i % 10 == 0, now() + 5400.0 * i, i % 2 ? "Work" : "Holidays in Germany", false});
  in.peek = peek;
  // Matches the id built for `i == 1` above; the two must change together.
  in.dismissed = {"event-1@1.0"};
  return in;
}

void BM_NextDeparture(benchmark::State& state) {
  const auto ledger = fullLedger();
  // `now()` is evaluated inside the loop, so its calendar conversion is part of each measured
  // iteration.
  for (auto _ : state) benchmark::DoNotOptimize(DepartureModel::nextDeparture(ledger, now(), berlin()));
}
BENCHMARK(BM_NextDeparture)->Unit(benchmark::kMicrosecond);

void BM_SmartTopUpDecision(benchmark::State& state) {
  const auto in = fullInput();
  for (auto _ : state)
    benchmark::DoNotOptimize(SmartTopUp::decision(in.smart, in.ledger, in.snapshot, 80, true, now(), berlin()));
}
BENCHMARK(BM_SmartTopUpDecision)->Unit(benchmark::kMicrosecond);

void BM_PlansMake(benchmark::State& state) {
  const auto in = fullInput();
  for (auto _ : state) benchmark::DoNotOptimize(Plans::make(in, now(), berlin()));
}
BENCHMARK(BM_PlansMake)->Unit(benchmark::kMicrosecond);

}  // namespace
