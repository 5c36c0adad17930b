/*
 * Each benchmark builds its synthetic history before the timed loop, so only the calls on
 * HealthTrend or HighChargeLedger are measured. All dates count back from the fixed kNow in one
 * Berlin calendar, which keeps the input the same on every run. The publish benchmark times four
 * trend calls together, and three of them are also timed alone to show where the time goes.
 */
#include <benchmark/benchmark.h>

#include "ledgers/HealthTrend.hpp"
#include "ledgers/HighChargeLedger.hpp"
#include "model/Formatting.hpp"

// The health and high-charge figures that every publish recomputes: the health trend over its
// 1000 kept samples and the month summary over the high-charge ledger's 400 kept days.

namespace {

const Calendar& berlin() {
  static const Calendar calendar = Calendar::gregorian("Europe/Berlin");
  return calendar;
}

const Date kNow = *Calendar::gregorian("Europe/Berlin").date(2026, 9, 1, 10);

std::vector<HealthTrend::Sample> samples() {
  std::vector<HealthTrend::Sample> out;
  for (int i = 999; i >= 0; --i) {
    // Integer division makes full rise by one every four days, from 4751 at i = 999 to 5000 at i =
    // 0.
    const long long full = 5000 - i / 4;
    // Days run from 1000 days ago up to yesterday, leaving the current day to today(). The 499
    // oldest samples (i above 500) have no last value, so both the empty and the filled case are
    // covered.
    out.push_back({Formatting::day(berlin().addingDays(kNow, -i - 1), berlin()), full, 5000, 1000 - i,
                   i > 500 ? std::nullopt : std::optional<long long>(full + 40)});
  }
  return out;
}

HighChargeLedger ledger() {
  HighChargeLedger l;
  // Unlike the samples, this history ends on the day of kNow itself, at i = 0, and starts 399 days
  // earlier.
  for (int i = 399; i >= 0; --i)
    l.days.push_back({Formatting::day(berlin().addingDays(kNow, -i), berlin()), 120, 30, 480, 900});
  return l;
}

// Continues samples() by one day: its newest entry has cycle count 1000, this one 1001.
HealthTrend::Sample today() { return {Formatting::day(kNow, berlin()), 4990, 5000, 1001, 5030}; }

}  // namespace

// Everything a publish asks of the trend: today's figure, the chart, the window count and the projection.
static void BM_HealthTrendPublish(benchmark::State& state) {
  const auto list = samples();
  const auto now = today();
  for (auto _ : state) {
    benchmark::DoNotOptimize(HealthTrend::displayPercent(now, list));
    benchmark::DoNotOptimize(HealthTrend::smoothed(list));
    benchmark::DoNotOptimize(HealthTrend::daysInWindow(list, kNow, berlin()));
    benchmark::DoNotOptimize(HealthTrend::projection(list, kNow, berlin()));
  }
}
BENCHMARK(BM_HealthTrendPublish)->Unit(benchmark::kMicrosecond);

static void BM_HealthTrendDisplayPercent(benchmark::State& state) {
  const auto list = samples();
  const auto now = today();
  for (auto _ : state) benchmark::DoNotOptimize(HealthTrend::displayPercent(now, list));
}
BENCHMARK(BM_HealthTrendDisplayPercent)->Unit(benchmark::kMicrosecond);

static void BM_HealthTrendSmoothed(benchmark::State& state) {
  const auto list = samples();
  for (auto _ : state) benchmark::DoNotOptimize(HealthTrend::smoothed(list));
}
BENCHMARK(BM_HealthTrendSmoothed)->Unit(benchmark::kMicrosecond);

static void BM_HealthTrendProjection(benchmark::State& state) {
  const auto list = samples();
  for (auto _ : state) benchmark::DoNotOptimize(HealthTrend::projection(list, kNow, berlin()));
}
BENCHMARK(BM_HealthTrendProjection)->Unit(benchmark::kMicrosecond);

static void BM_HighChargeMonthSummary(benchmark::State& state) {
  const auto l = ledger();
  for (auto _ : state) benchmark::DoNotOptimize(l.summary(kNow, berlin()));
}
BENCHMARK(BM_HighChargeMonthSummary)->Unit(benchmark::kMicrosecond);

// The weekly note's summary, once a week.
static void BM_HighChargeWeek(benchmark::State& state) {
  const auto l = ledger();
  for (auto _ : state) benchmark::DoNotOptimize(l.week(kNow, berlin()));
}
BENCHMARK(BM_HighChargeWeek)->Unit(benchmark::kMicrosecond);
