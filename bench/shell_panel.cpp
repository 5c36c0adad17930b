// The panel's window: from a click on the status item to the panel's first paint, the first
// open and later ones, and the resident memory after start and after 20 opens. Run under a
// display (Xvfb: DISPLAY=:N QT_QPA_PLATFORM=xcb), or offscreen.
#include <benchmark/benchmark.h>

// Before any Qt header: it names a member "signals".
#include "app/poller/PollerFakes.hpp"

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <fstream>
#include <string>

#include "shell/PanelWindow.hpp"
#include "shell/Shell.hpp"
#include "visual/views/BundledFonts.hpp"

namespace {

double residentMB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

/// Counts the paints of the window it watches.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

struct Rig {
  PollerRig poller;
  TempDir dir;
  SettingsSuite shared{dir.path / "defaults.json"};
  SettingsSuite standard{dir.path / "standard.json"};
  std::unique_ptr<Shell> shell;
  PaintCounter counter;

  Rig() {
    shared.set("onboarding.done", true);
    shell = std::make_unique<Shell>(Shell::Parts{
        .makePoller = [this] { return poller.make(); },
        .shared = shared,
        .standard = standard,
        .makePanelContent = nullptr,
        .openDashboard = nullptr,
        .createNotch = nullptr,
        .showOnboarding = nullptr,
        .requestCalendarAccess = nullptr,
    });
    shell->launch();
    shell->panel().installEventFilter(&counter);
  }

  /// Milliseconds from the click to the panel's first paint.
  double openToPaint() {
    const int before = counter.paints;
    QElapsedTimer timer;
    timer.start();
    shell->togglePanel();
    while (counter.paints == before && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return double(timer.nsecsElapsed()) / 1e6;
  }
  void close() {
    shell->panel().hide();
    QElapsedTimer settle;
    settle.start();
    // Past the guard that keeps the closing click from opening the panel again.
    while (settle.elapsed() < 260) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
};

void BM_PanelOpenToFirstPaint(benchmark::State& state) {
  const double atStart = residentMB();
  Rig rig;
  const double afterLaunch = residentMB();
  const double first = rig.openToPaint();
  rig.close();
  double later = 0;
  int opens = 1;
  for (auto _ : state) {
    const double ms = rig.openToPaint();
    state.SetIterationTime(ms / 1000.0);
    later = std::max(later, ms);
    rig.close();
    ++opens;
  }
  while (opens < 20) {
    rig.openToPaint();
    rig.close();
    ++opens;
  }
  const double after20 = residentMB();
  for (int i = 0; i < 20; ++i) {
    rig.openToPaint();
    rig.close();
  }
  state.counters["firstOpenMs"] = first;
  state.counters["slowestLaterOpenMs"] = later;
  state.counters["residentBeforeMB"] = atStart;
  state.counters["residentAfterLaunchMB"] = afterLaunch;
  state.counters["residentAfter20OpensMB"] = after20;
  state.counters["residentAfter40OpensMB"] = residentMB();
}
BENCHMARK(BM_PanelOpenToFirstPaint)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  BundledFonts::install();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
