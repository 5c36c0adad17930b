#include <benchmark/benchmark.h>

#include "model/BatterySnapshot.hpp"

// Coding one reading, the unit of every minute tick and live tick.
static void BM_SnapshotJsonRoundTrip(benchmark::State& state) {
  BatterySnapshot s;
  s.at = Date(1'780'000'000);
  s.percent = 80;
  s.limit = LimitState::on(80);
  s.adapter = Adapter(96, "pd", false, "USB-C", "A1", std::nullopt, 100);
  for (auto _ : state) {
    Json j = s;
    benchmark::DoNotOptimize(j.get<BatterySnapshot>());
  }
}
BENCHMARK(BM_SnapshotJsonRoundTrip);
