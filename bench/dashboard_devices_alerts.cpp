// The Devices and Alerts tabs: deriving a device picture's art, making each tab to its first
// painted screen, and the CPU one intro of twelve device pictures takes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "app/dashboard/PageRig.hpp"
#include "dashboard/AlertsPage.hpp"
#include "dashboard/DeviceArt.hpp"
#include "dashboard/DevicesPage.hpp"
#include "visual/views/BundledFonts.hpp"

namespace {

// The static's initialiser runs on the first call only, so every benchmark can call this first and
// they all share one QApplication. The platform variable is set before the application is built,
// because Qt reads it then; the 0 keeps a value the caller has already set.
void ensureApp() {
  static std::unique_ptr<QApplication> app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps references to argc and argv for its whole life, so they are static and
    // outlast this lambda.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    auto a = std::make_unique<QApplication>(argc, argv);
    BundledFonts::install();
    return a;
  }();
}

/// A tablet-like picture whose flat screen covers most of it (about 210 000 pixels).
QImage largeScreenPicture() {
  QImage image(512, 512, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath body;
  body.addRoundedRect(QRectF(16, 8, 480, 496), 36, 36);
  p.fillPath(body, QColor(170, 174, 186));
  // Leaves a 16-pixel frame of the body on each side; 448 by 464 gives 207 872 screen pixels.
  p.fillRect(QRectF(32, 24, 448, 464), QColor(20, 22, 30));
  return image;
}

void BM_DeviceArtMake(benchmark::State& state) {
  ensureApp();
  const QImage picture = largeScreenPicture();
  for (auto _ : state) {
    auto art = DeviceArt::make(picture);
    benchmark::DoNotOptimize(art);
  }
}
BENCHMARK(BM_DeviceArtMake)->Unit(benchmark::kMillisecond);

DeviceBattery device(int i, double secondsAgo) {
  DeviceBattery d;
  d.id = "device-" + std::to_string(i);
  d.name = "Device " + std::to_string(i);
  static const char* models[] = {"iPhone15,2", "iPad13,1", "Watch6,1"};
  d.model = models[i % 3];
  // The remainder is taken before the 7 is added, so the result stays within 7 to 99 for any i
  // from 0 up: i = 7 gives 7 + 77 = 84.
  d.percent = 7 + 11 * i % 93;
  d.charging = i % 2 == 0;
  d.health = 80 + i;
  d.seenAt = Date(PageRig::kNow - secondsAgo);
  return d;
}

/// Twelve tiles: this computer, eight devices and three accessories.
void twelveTiles(PageRig& rig) {
  // Each device was seen 400 s before the one ahead of it, from 0 to 2800 s ago.
  for (int i = 0; i < 8; ++i) rig.data.devices.push_back(device(i, i * 400.0));
  for (int i = 0; i < 3; ++i) {
    AccessoryBattery a;
    a.id = "accessory-" + std::to_string(i);
    static const char* names[] = {"Mouse", "Keyboard", "Earbuds"};
    a.name = names[i];
    a.percent = 30 + 20 * i;
    rig.data.accessories.push_back(a);
  }
}

// Each pass builds a new window and page, so nothing made by the page's constructor carries over.
// The timed part runs from there to the grabbed image.
template <class Page>
void firstScreen(benchmark::State& state, PageRig& rig, DashboardEnvironment environment) {
  for (auto _ : state) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(36, 30, 36, 28);
    // The window is the page's parent and deletes it, so the raw new needs no matching delete.
    column->addWidget(new Page(rig.inputs(true), {rig.actions, environment}, &window));
    window.resize(760, 520);
    window.show();
    // grab renders the widgets at once, with no need to run the event loop for a paint.
    QImage frame = window.grab().toImage();
    benchmark::DoNotOptimize(frame);
    state.PauseTiming();
    window.hide();
    // Only the hide is left out of the time. The window and its page are destroyed at the end of
    // the pass, after timing has resumed.
    state.ResumeTiming();
  }
}

void BM_AlertsTab500FirstScreen(benchmark::State& state) {
  ensureApp();
  PageRig rig;
  for (int i = 0; i < 500; ++i) {
    BatteryAlert a;
    // Cycles through the kinds, so they share the 500 alerts as evenly as possible.
    a.kind = BatteryAlert::allKinds[std::size_t(i) % BatteryAlert::allKinds.size()];
    // Alerts go in newest first, ten minutes apart, and reach back 499 × 600 s, about three and a
    // half days.
    a.at = Date(PageRig::kNow - 600.0 * i);
    a.title = "Alert number " + std::to_string(i);
    a.body = "Something happened to the battery, and this sentence says what it was in a few words.";
    rig.data.events.push_back(a);
  }
  firstScreen<AlertsPage>(state, rig, rig.environment);
}
BENCHMARK(BM_AlertsTab500FirstScreen)->Unit(benchmark::kMillisecond);

void BM_DevicesTab12FirstScreen(benchmark::State& state) {
  ensureApp();
  PageRig rig;
  twelveTiles(rig);
  firstScreen<DevicesPage>(state, rig, rig.environment);
}
BENCHMARK(BM_DevicesTab12FirstScreen)->Unit(benchmark::kMillisecond);

// Counts CPU time over all threads of the process, so work done off the main thread is included
// and time spent asleep is not.
double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

/// One intro of twelve tiles on the real clock: the CPU the process spends from the show until
/// the pictures have settled (1.7 s of wall time), reported as `cpu_ms`.
void BM_DevicesIntroCpu(benchmark::State& state) {
  ensureApp();
  PageRig rig;
  twelveTiles(rig);
  DashboardEnvironment live;  // the steady clock
  int paints = 0;
  double cpu = 0;
  for (auto _ : state) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* page = new DevicesPage(rig.inputs(true), {rig.actions, live}, &window);
    column->addWidget(page);
    window.resize(760, 900);
    // Taken after the page is built, so cpu_ms leaves out construction, which the benchmark's own
    // time does include.
    const double start = processSeconds();
    window.show();
    QEventLoop loop;
    QTimer::singleShot(1700, &loop, &QEventLoop::quit);
    // Timers and paint events are delivered only while this loop runs; without it the intro would
    // not advance.
    loop.exec();
    cpu += processSeconds() - start;
    // The paint counts belong to the tiles, so they are read before the window goes out of scope
    // and deletes them.
    for (auto* tile : page->grid()->tiles()) paints += tile->visual()->paints();
  }
  // Both counters are averages per pass, and the CPU sum is turned from seconds into milliseconds.
  state.counters["cpu_ms"] = cpu * 1000 / double(state.iterations());
  state.counters["paints_per_tile"] = double(paints) / 12 / double(state.iterations());
}
// The count is fixed because each pass waits 1.7 s, so three already take over 5 s.
BENCHMARK(BM_DevicesIntroCpu)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
namespace {
void BM_TmpNoServices(benchmark::State& state) {
  ensureApp();
  PageRig rig;
  twelveTiles(rig);
  // The one difference from BM_DevicesTab12FirstScreen, so comparing the two times shows what the
  // devices' health values cost.
  for (auto& d : rig.data.devices) d.health.reset();
  firstScreen<DevicesPage>(state, rig, rig.environment);
}
BENCHMARK(BM_TmpNoServices)->Unit(benchmark::kMillisecond);
void BM_TmpOneTile(benchmark::State& state) {
  ensureApp();
  PageRig rig;
  // Nothing is added to the rig, so the page shows only what a new PageRig holds.
  firstScreen<DevicesPage>(state, rig, rig.environment);
}
BENCHMARK(BM_TmpOneTile)->Unit(benchmark::kMillisecond);
// Puts twelve visuals straight into a row without DevicesPage, which separates their cost from
// that of the page around them. Nothing is paused here, so hiding and destroying the window count
// too.
void BM_TmpTwelveVisuals(benchmark::State& state) {
  ensureApp();
  PageRig rig;
  for (auto _ : state) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    for (int i = 0; i < 12; ++i) row->addWidget(new DeviceVisual({"", "iphone", 50, true, false, std::nullopt}, 112, Fonts::figure, &window, rig.environment.clock));
    window.show();
    QImage frame = window.grab().toImage();
    benchmark::DoNotOptimize(frame);
  }
}
BENCHMARK(BM_TmpTwelveVisuals)->Unit(benchmark::kMillisecond);
}
