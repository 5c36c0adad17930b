// One reload of the desktop widget, as the application's reload signal causes it: read
// "snapshot.json" from the storage root, decode it, rebuild the timeline and repaint the
// small and the medium family offscreen. Target: under 10 ms.
// Run: build-ci/bench/bench_widget_reload --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "model/Clock.hpp"
#include "platform/SettingsSuite.hpp"
#include "visual/views/BundledFonts.hpp"
#include "widget/views/BatteryWidgetView.hpp"
#include "widget/views/WidgetHost.hpp"
#include "widget/views/WidgetServices.hpp"

namespace {

namespace fs = std::filesystem;

/// A fresh snapshot with every line the medium family shows.
WidgetSnapshot snapshot(Date at) {
  WidgetSnapshot s;
  s.at = at;
  s.percent = 78;
  s.limit = 80;
  s.charging = true;
  s.mood = Attention::Tone::holding;
  s.headline = "Charging to the limit of 80%. Full in about 10 minutes.";
  s.health = "92%";
  s.healthLine = "Normal wear.";
  s.highCharge = "6 h";
  s.highChargeLine = "This month. Plugged in for 212 h.";
  return s;
}

struct Fixture {
  fs::path dir = fs::temp_directory_path() / "zerith-bench-widget";
  SystemClock clock;
  SettingsSuite settings{(fs::create_directories(dir), dir / "defaults.json")};
  SnapshotReader::Sources sources = snapshotSources(dir, settings);
  BatteryWidgetView small{BatteryWidgetView::Family::small};
  BatteryWidgetView medium{BatteryWidgetView::Family::medium};
  std::unique_ptr<WidgetHost> smallHost;
  std::unique_ptr<WidgetHost> mediumHost;

  static QApplication& app() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt tears its own globals down first at exit.
    static QApplication* app = new QApplication(argc, argv);
    BundledFonts::install();
    return *app;
  }

  explicit Fixture(QApplication& = app()) {
    std::ofstream(dir / "snapshot.json", std::ios::binary) << Json(snapshot(clock.now() - 600)).dump();
    const auto read = [this] { return SnapshotReader::read(sources); };
    smallHost = std::make_unique<WidgetHost>(small, read, clock);
    mediumHost = std::make_unique<WidgetHost>(medium, read, clock);
    small.show();
    medium.show();
    QCoreApplication::processEvents();
  }
  ~Fixture() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

void paint(QWidget& view, QImage& frame) {
  if (frame.size() != view.size()) frame = QImage(view.size(), QImage::Format_ARGB32_Premultiplied);
  frame.fill(Qt::transparent);
  QPainter painter(&frame);
  view.render(&painter);
  benchmark::DoNotOptimize(frame.bits());
}

/// One reload and repaint: read, decode, timeline, layout, paint. Argument: 0 the small
/// family, 1 the medium one (a widget process shows one of them), 2 both.
void BM_WidgetReload(benchmark::State& state) {
  Fixture f;
  const bool small = state.range(0) != 1;
  const bool medium = state.range(0) != 0;
  QImage smallFrame;
  QImage mediumFrame;
  for (auto _ : state) {
    if (small) f.smallHost->reload();
    if (medium) f.mediumHost->reload();
    // What the event loop does before the frame: deferred deletes, layout requests.
    QCoreApplication::processEvents();
    if (small) paint(f.small, smallFrame);
    if (medium) paint(f.medium, mediumFrame);
  }
  state.counters["timeline"] = static_cast<double>(f.smallHost->timeline().size());
}
BENCHMARK(BM_WidgetReload)
    ->ArgName("family")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

/// The reload without the paint: read, decode, timeline and the views' new contents.
void BM_WidgetRebuild(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.smallHost->reload();
    f.mediumHost->reload();
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_WidgetRebuild)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

/// The paint of both families alone.
void BM_WidgetPaint(benchmark::State& state) {
  Fixture f;
  QImage smallFrame;
  QImage mediumFrame;
  for (auto _ : state) {
    paint(f.small, smallFrame);
    paint(f.medium, mediumFrame);
  }
}
BENCHMARK(BM_WidgetPaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

/// The file read and decoded alone.
void BM_WidgetReadDecode(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) benchmark::DoNotOptimize(SnapshotReader::read(f.sources));
}
BENCHMARK(BM_WidgetReadDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
