// New inputs to a full panel (every section), laid out and painted offscreen: the work of
// one live tick (every 2 s while the panel is open). Target: under 16 ms of CPU, one frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/panel/PanelFixtures.hpp"
#include "panel/Panel.hpp"
#include "platform/SettingsSuite.hpp"
#include "platform/Updater.hpp"
#include "visual/views/BundledFonts.hpp"

namespace {

PanelInputs fullInputs(int percent) {
  using namespace PanelFixtures;
  PanelInputs in = inputs(onBattery());
  in.snapshot->percent = percent;
  in.level = DetailLevel::technical;
  in.setLimitEnabled = [](bool) {};
  in.open = [](const Route&) {};
  in.openCapture = [] {};
  in.startFullCharge = [](const FullChargeRequest&) {};
  in.stopFullCharge = [] {};
  in.errorText.emplace("Couldn’t change the limit. Use the battery settings for now.");
  in.chargerCaption.emplace("This charger is slower than the one you usually use.");
  Plans plans;
  plans.smart = Plans::Smart::window(kNow + 3600, 90);
  in.plans = plans;
  in.keepAwake = KeepAwakeRowModel{KeepAwake::starting(60, kNow - 600), [](std::optional<int>) {}, [] {}, std::nullopt,
                                   std::nullopt};
  in.lowPower = LowPowerRowModel{false, false, std::nullopt, [](bool) {}, std::nullopt};
  for (int i = 0; i < 4; ++i) {
    DeviceItem d;
    d.id = std::to_string(i);
    d.name = "Device " + std::to_string(i);
    d.symbol = "iphone";
    d.percent = 40 + 10 * i;
    in.devices.push_back(d);
  }
  in.sleeps = {SleepDrain::Stretch{kNow - 9 * 3600, kNow - 3600, 78, 66, 14}};
  PanelHeat heat;
  heat.report.watts = 22;
  heat.fixes = {HeatFix::quit("org.example.Editor", "Editor"), HeatFix::lowPower()};
  heat.perform = [](const HeatFix&) {};
  in.heat = heat;
  in.maxHeight = 1400;
  return in;
}

struct Fixture {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "zerith-bench-panel";
  SettingsSuite suite{(std::filesystem::create_directories(dir), dir / "defaults.json")};
  Updater updater{false, {}};
  std::unique_ptr<Panel> panel;

  Fixture() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt tears its own globals down first at exit.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    BundledFonts::install();
    Panel::Services services;
    services.suite = &suite;
    services.updater = &updater;
    services.findBatterySettings = false;
    services.reduceMotion = true;
    // The energy card's sampler reads an empty process table: this measures the panel, not /proc.
    services.monitors = [d = dir](PanelEnergyCard::Publish publish) {
      static const SystemClock clock;
      EnergyMonitor::Hooks hooks;
      hooks.publish = std::move(publish);
      hooks.listing = []() -> std::optional<std::string> { return std::string(); };
      return std::make_shared<EnergyMonitor>(std::make_unique<RusageEnergySource>(d, d), clock, std::move(hooks));
    };
    panel = std::make_unique<Panel>(services);
    panel->setInputs(fullInputs(57));
    panel->show();
    QCoreApplication::processEvents();
  }
  ~Fixture() { panel->hide(); }
};

void paint(Panel& panel, QImage& frame) {
  if (frame.size() != panel.size()) frame = QImage(panel.size(), QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&frame);
  panel.render(&painter);
  benchmark::DoNotOptimize(frame.bits());
}

/// New inputs, layout and paint: one frame of the live tick.
void BM_PanelFrame(benchmark::State& state) {
  Fixture f;
  QImage frame;
  int percent = 57;
  for (auto _ : state) {
    percent = percent == 57 ? 56 : 57;
    f.panel->setInputs(fullInputs(percent));
    // What the event loop does before the frame: layout requests, timers.
    QCoreApplication::processEvents();
    paint(*f.panel, frame);
  }
  state.counters["height"] = f.panel->height();
}
BENCHMARK(BM_PanelFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

/// The inputs and layout alone.
void BM_PanelInputs(benchmark::State& state) {
  Fixture f;
  int percent = 57;
  for (auto _ : state) {
    percent = percent == 57 ? 56 : 57;
    f.panel->setInputs(fullInputs(percent));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }
}
BENCHMARK(BM_PanelInputs)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

/// The paint alone.
void BM_PanelPaint(benchmark::State& state) {
  Fixture f;
  QImage frame;
  for (auto _ : state) {
    QCoreApplication::processEvents();
    paint(*f.panel, frame);
  }
}
BENCHMARK(BM_PanelPaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
