// A minute of the dashboard window on its own clock: the real window, Now page and timers on
// the offscreen platform, the event loop running for a minute of wall time while a live tick
// publishes a new reading every 2 s (the poller's live tick while the Now tab is open; only the
// minute's tick while it is not). Counters per minute: CPU seconds of the whole process, and
// the times it woke (voluntary context switches).
//   NowCharging  the Now tab charging at 62 %, the flow's dashes moving, watts changing each tick
//   NowResting   the Now tab held at the 80 % limit on mains that measures no power (the demo
//                battery): nothing moves, only the reading's time changes
//   Minimised    the charging Now tab, its window minimised
//   Hidden       the charging Now tab, its window closed
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>

#include "LoopMinute.hpp"
#include "app/dashboard/FakeDashboardSource.hpp"
#include "app/dashboard/model/DashboardFixtures.hpp"
#include "dashboard/DashboardWindow.hpp"

namespace {

enum class Scene { nowCharging, nowResting, minimised, hidden };

/// The reading of live tick `tick`.
DashboardData reading(Scene scene, const DashboardData& year, int tick) {
  DashboardData data = year;
  data.snapshot.at = Date(fixtures::kNow + 2.0 * tick);
  data.now = data.snapshot.at;
  if (scene != Scene::nowResting) {
    // A charging battery's watts wander from one reading to the next.
    data.snapshot.batteryPowerMilliW = 33'000 + 150 * (tick % 7);
    data.snapshot.systemPowerInMilliW = 47'000 + 150 * (tick % 7);
  }
  return data;
}

void BM_DashboardMinute(benchmark::State& state) {
  loop_minute::ensureApplication();
  const auto scene = static_cast<Scene>(state.range(0));
  const auto dir = std::filesystem::temp_directory_path() / ("zerith-bench-minute-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  BatterySnapshot now = fixtures::pluggedReading(scene == Scene::nowResting ? 80 : 62);
  // Held at the limit on mains that measures nothing (the demo battery): no power flows.
  if (scene == Scene::nowResting) now.systemPowerInMilliW.reset();
  const DashboardData year = fixtures::yearOf(now);
  loop_minute::Cost cost;
  for (auto _ : state) {
    FakeDashboardSource source;
    SettingsSuite frames(dir / "standard.json");
    source.current = reading(scene, year, 0);
    auto window = std::make_unique<DashboardWindow>(source, frames, DashboardEnvironment{});
    window->show(DashboardTab::now, std::nullopt);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    if (scene == Scene::minimised) window->window()->showMinimized();
    if (scene == Scene::hidden) window->window()->close();
    // What opening the window sets moving (fades, springs) settles first.
    loop_minute::runFor(2);

    // The poller ticks every 2 s while a live viewer is on, else once a minute.
    const bool isLive = source.live[Poller::LiveViewer::now];
    int tick = 0;
    QTimer live;
    live.setInterval(isLive ? 2000 : 60'000);
    QObject::connect(&live, &QTimer::timeout, [&] {
      tick += isLive ? 1 : 30;
      source.publish(reading(scene, year, tick));
    });
    live.start();
    cost = loop_minute::runMinute();
    live.stop();
    window.reset();
    QApplication::processEvents();
  }
  std::filesystem::remove_all(dir);
  loop_minute::report(state, cost);
}
BENCHMARK(BM_DashboardMinute)
    ->ArgName("scene")
    ->Arg(static_cast<int>(Scene::nowCharging))
    ->Arg(static_cast<int>(Scene::nowResting))
    ->Arg(static_cast<int>(Scene::minimised))
    ->Arg(static_cast<int>(Scene::hidden))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
