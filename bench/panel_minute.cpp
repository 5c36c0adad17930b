// A minute of the panel on its own clock: the real panel and its timers (the glyph, the mood
// movie behind it, the switches) shown on the offscreen platform, the event loop running for a
// minute of wall time while the live tick hands it a new reading every 2 s. Counters per
// minute: CPU seconds of the whole process, and the times it woke (voluntary context switches).
//   Charging  charging at 64 %: the charging mood's movie, the glyph's bolt, watts changing each tick
//   Resting   held at the 80 % limit: the holding mood's movie; only the reading's time changes
//   Still     resting with reduce motion: no movie, nothing moves
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <memory>
#include <string>

#include "LoopMinute.hpp"
#include "app/panel/PanelFixtures.hpp"
#include "panel/Panel.hpp"
#include "platform/SettingsSuite.hpp"
#include "platform/Updater.hpp"

namespace {

enum class Scene { charging, resting, still };

PanelInputs reading(bool charging, int tick) {
  using namespace PanelFixtures;
  PanelInputs in = inputs(charging ? PanelFixtures::charging() : resting());
  in.snapshot->at = kNow + 2.0 * tick;
  if (charging) {
    in.snapshot->batteryPowerMilliW = 29'000 + 150 * (tick % 7);
    in.snapshot->systemPowerInMilliW = 41'000 + 150 * (tick % 7);
  }
  in.setLimitEnabled = [](bool) {};
  in.open = [](const Route&) {};
  in.startFullCharge = [](const FullChargeRequest&) {};
  in.stopFullCharge = [] {};
  return in;
}

void BM_PanelMinute(benchmark::State& state) {
  loop_minute::ensureApplication();
  const auto scene = static_cast<Scene>(state.range(0));
  const bool charging = scene == Scene::charging;
  const auto dir = std::filesystem::temp_directory_path() / ("zerith-bench-panel-minute-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  loop_minute::Cost cost;
  for (auto _ : state) {
    SettingsSuite suite(dir / "defaults.json");
    Updater updater{false, {}};
    Panel::Services services;
    services.suite = &suite;
    services.updater = &updater;
    services.findBatterySettings = false;
    services.reduceMotion = scene == Scene::still;
    // The energy card's sampler reads an empty process table: this measures the panel, not /proc.
    services.monitors = [dir](PanelEnergyCard::Publish publish) {
      static const SystemClock clock;
      EnergyMonitor::Hooks hooks;
      hooks.publish = std::move(publish);
      hooks.listing = []() -> std::optional<std::string> { return std::string(); };
      return std::make_shared<EnergyMonitor>(std::make_unique<RusageEnergySource>(dir, dir), clock, std::move(hooks));
    };
    auto panel = std::make_unique<Panel>(services);
    panel->setInputs(reading(charging, 0));
    panel->show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();

    // What opening the window sets moving (fades, springs) settles first.
    loop_minute::runFor(2);
    int tick = 0;
    QTimer live;
    live.setInterval(2000);
    QObject::connect(&live, &QTimer::timeout, [&] { panel->setInputs(reading(charging, ++tick)); });
    live.start();
    cost = loop_minute::runMinute();
    live.stop();
    panel->hide();
    panel.reset();
    QApplication::processEvents();
  }
  std::filesystem::remove_all(dir);
  loop_minute::report(state, cost);
}
BENCHMARK(BM_PanelMinute)
    ->ArgName("scene")
    ->Arg(static_cast<int>(Scene::charging))
    ->Arg(static_cast<int>(Scene::resting))
    ->Arg(static_cast<int>(Scene::still))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
