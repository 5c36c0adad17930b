// The dashboard window, offscreen, over a year of ledgers (365 health days, 500 alerts,
// 400 unplugged stretches, a full history): opening the window to a painted Now page,
// switching tabs, a live tick of the Now page, the memory an open window adds, and a
// minute of the Now page while charging (its moving dashes and 30 live ticks).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/dashboard/FakeDashboardSource.hpp"
#include "app/dashboard/model/DashboardFixtures.hpp"
#include "dashboard/DashboardWindow.hpp"
#include "dashboard/NowPage.hpp"
#include "visual/views/BundledFonts.hpp"

namespace {

std::filesystem::path settingsFile() {
  static const auto dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("zerith-bench-dashboard-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir / "standard.json";
}

DashboardData year(int percent = 62) {
  auto data = fixtures::yearOf(fixtures::pluggedReading(percent));
  Insight tip;
  tip.kind = InsightKind::chargerSlower;
  tip.line = {"A faster charger is on file", "The 140 W charger you used last week fills the battery in half the time."};
  tip.action = "Got it";
  data.insight = tip;
  return data;
}

/// Runs the loop until the window's changes are painted into its backing store (updates are
/// requested without delay, see main).
void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

struct Open {
  FakeDashboardSource source;
  SettingsSuite frames{settingsFile()};
  DashboardEnvironment environment;
  std::unique_ptr<DashboardWindow> window;
  Open() {
    source.current = year();
    window = std::make_unique<DashboardWindow>(source, frames, environment);
  }
  void show(DashboardTab tab) {
    window->show(tab, std::nullopt);
    settle();
  }
};

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

void BM_OpenWindowMemory(benchmark::State& state) {
  // Runs first, in a process that has drawn nothing yet: the figure includes the glyph
  // caches and the style a first window sets up. The window stays open.
  static std::unique_ptr<Open> kept;
  long added = 0;
  for (auto _ : state) {
    const long before = residentKiB();
    kept = std::make_unique<Open>();
    kept->show(DashboardTab::now);
    added = residentKiB() - before;
    benchmark::DoNotOptimize(added);
  }
  state.counters["addedMiB"] = static_cast<double>(added) / 1024.0;
}
BENCHMARK(BM_OpenWindowMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WindowToPaintedNowPage(benchmark::State& state) {
  for (auto _ : state) {
    Open open;
    open.show(DashboardTab::now);
    state.PauseTiming();
    open.window.reset();
    settle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowToPaintedNowPage)->Unit(benchmark::kMillisecond);

void BM_TabSwitch(benchmark::State& state) {
  Open open;
  open.show(DashboardTab::now);
  auto* sidebar = open.window->window()->dashboard()->sidebar();
  bool toNow = false;
  for (auto _ : state) {
    // Alternating: to an empty page, then back to a freshly made Now page.
    sidebar->pageButton(toNow ? DashboardTab::now : DashboardTab::health)->click();
    settle();
    toNow = !toNow;
  }
}
BENCHMARK(BM_TabSwitch)->Unit(benchmark::kMillisecond);

/// The reading of live tick number `tick`: another percent and other watts.
void liveTick(DashboardData& data, int tick) {
  data.snapshot.at = Date(fixtures::kNow + 2.0 * tick);
  data.now = data.snapshot.at;
  data.snapshot.percent = 60 + tick % 10;
  data.snapshot.batteryPowerMilliW = 30'000 + 100 * (tick % 20);
}

void BM_NowLiveTick(benchmark::State& state) {
  // Argument 1: painted as the screen would be; 0: what the host and the page cost alone.
  const bool painted = state.range(0) == 1;
  Open open;
  open.show(DashboardTab::now);
  auto data = *open.source.current;
  int tick = 0;
  for (auto _ : state) {
    liveTick(data, ++tick);
    open.source.publish(data);
    if (painted) settle();
  }
}
BENCHMARK(BM_NowLiveTick)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_NowModelOfAYear(benchmark::State& state) {
  const auto data = year();
  for (auto _ : state) benchmark::DoNotOptimize(NowModel::of(data));
}
BENCHMARK(BM_NowModelOfAYear)->Unit(benchmark::kMicrosecond);


double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_NowMinuteCharging(benchmark::State& state) {
  // A minute of the moving dashes at their 30 frames a second, and a live tick every 2 s:
  // the dashes repaint only their strips.
  Open open;
  double seconds = 0;
  open.environment.clock = [&seconds] { return seconds; };
  open.window = std::make_unique<DashboardWindow>(open.source, open.frames, open.environment);
  open.show(DashboardTab::now);
  auto* page = dynamic_cast<NowPage*>(open.window->window()->dashboard()->page());
  auto data = *open.source.current;
  double cpu = 0;
  for (auto _ : state) {
    const double start = cpuSeconds();
    for (int frame = 0; frame < 1800; ++frame) {
      seconds += 1.0 / 30;
      // What the dashes' timers do each frame: ask for a repaint, painted in one pass.
      page->flow()->chargerDashes()->update();
      page->flow()->batteryDashes()->update();
      if (frame % 60 == 0) {
        data.snapshot.at = Date(fixtures::kNow + seconds);
        data.now = data.snapshot.at;
        open.source.publish(data);
      }
      QApplication::processEvents();
    }
    cpu = cpuSeconds() - start;
  }
  state.counters["cpuSecondsPerMinute"] = cpu;
}
BENCHMARK(BM_NowMinuteCharging)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("TZ", "UTC", 1);
  // Paint requested updates at the next turn of the loop rather than after 5 ms.
  ::setenv("QT_QPA_UPDATE_IDLE_TIME", "0", 1);
  QApplication app(argc, argv);
  BundledFonts::install();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(settingsFile().parent_path());
  return 0;
}
