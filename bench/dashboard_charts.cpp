/*
 * Times the chart models on made-up data pinned to one moment in Berlin time, so that each run
 * gets the same input; samples, projection and days are built before the loops, which leaves only
 * the make calls timed.
 */
#include <benchmark/benchmark.h>

#include "dashboard/model/HealthChartModel.hpp"
#include "dashboard/model/HighChargeChartModel.hpp"
#include "model/Formatting.hpp"

// The chart models the Health and Habits tabs compute on every update: the health chart over
// the 1000 kept samples (each range), and the high-charge chart of a 31-day month.

namespace {

const Calendar& berlin() {
  static const Calendar calendar = Calendar::gregorian("Europe/Berlin");
  return calendar;
}

const Date kNow = *Calendar::gregorian("Europe/Berlin").date(2026, 8, 31, 10);

std::vector<HealthTrend::Sample> samples() {
  std::vector<HealthTrend::Sample> out;
  // Counts down so that the oldest day comes first and the last sample falls on kNow's own day.
  for (int i = 999; i >= 0; --i) {
    // Integer division drops one unit per four days back: 4751 at i = 999, 5000 at i = 0.
    const long long full = 5000 - i / 4;
    out.push_back({Formatting::day(berlin().addingDays(kNow, -i), berlin()), full, 5000, 1000 - i,
                   i > 500 ? std::nullopt : std::optional<long long>(full + 40)});
  }
  return out;
}

void HealthChart(benchmark::State& state) {
  const auto s = samples();
  const auto projection = HealthTrend::projection(s, kNow, berlin());
  // The Arg values 0, 1 and 2 must stay valid HealthRange values, as the cast checks nothing.
  const auto range = static_cast<HealthRange>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(HealthChartModel::make(s, projection, range, kNow, berlin()));
  state.SetLabel(title(range));
}
BENCHMARK(HealthChart)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void HighChargeChart(benchmark::State& state) {
  std::vector<HighChargeLedger::Day> days;
  for (int d = 1; d <= 31; ++d)
    days.push_back({Formatting::day(*berlin().date(2026, 8, d, 12), berlin()), 40.0 + d, 20, 300.0 + 7 * d, 1440});
  for (auto _ : state) benchmark::DoNotOptimize(HighChargeChartModel::make(days, kNow, berlin()));
}
BENCHMARK(HighChargeChart)->Unit(benchmark::kMicrosecond);

}  // namespace
