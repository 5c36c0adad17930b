#include <benchmark/benchmark.h>

#include "app/poller/PollerFakes.hpp"
#include "poller/PlatformBackground.hpp"

// Ten minutes on battery with the live tick on: 300 live ticks and 10 minute ticks, with this
// machine's own background sources (every process's energy from /proc, the GPU, accessories
// from sysfs; no Bluetooth daemon) and every background job run as soon as it is started.
// One iteration is those ten minutes; its CPU time is the poller's share of them.

static void BM_TenMinutesOnBatteryLive(benchmark::State& state) {
  PollerRig rig;
  rig.background = std::make_shared<PlatformBackground>(nullptr, nullptr);
  auto reading = *rig.battery->reading;
  reading.pluggedIn = false;
  reading.voltageMilliV = 11800;
  rig.battery->reading = reading;
  auto poller = rig.make();
  poller->setLive(Poller::LiveViewer::now, true);
  std::int64_t samples = 0;
  for (auto _ : state) {
    for (int i = 0; i < 300; ++i) {
      rig.scheduler.advance(Poller::liveInterval);
      while (rig.executor.step()) {
        ++samples;
        rig.scheduler.runPosted();
      }
    }
  }
  state.counters["jobs per 10 min"] =
      benchmark::Counter(static_cast<double>(samples) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TenMinutesOnBatteryLive)->Unit(benchmark::kMillisecond)->Iterations(3);
