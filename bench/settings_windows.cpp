// The settings window and onboarding, offscreen with the bundled fonts: first show, a tab
// switch, and the write one keystroke in the trip words costs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "app/platform/TempDir.hpp"
#include "app/poller/PollerFakes.hpp"
#include "platform/SettingsSuite.hpp"
#include "settings/FullChargeSettings.hpp"
#include "settings/OnboardingWindow.hpp"
#include "settings/SettingsWindow.hpp"
#include "visual/views/BundledFonts.hpp"

namespace {

// Safe to call at the start of each benchmark, as the application is created once and never
// deleted. The arguments are static because QApplication keeps a reference to `argc` and needs
// `argv` for its whole life. The platform must be set before construction, and a value already in
// the environment wins.
QApplication& app() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* instance = [] {
    auto* a = new QApplication(argc, argv);
    BundledFonts::install();
    return a;
  }();
  return *instance;
}

// Member order matters: the suite needs the directory's path, the scheduler needs the clock, and
// the context needs both suite and scheduler. Destruction runs in reverse, so the directory goes
// last.
struct World {
  TempDir dir;
  SettingsSuite settings{dir.path / "defaults.json"};
  ManualClock clock{Date(1'790'000'000)};
  FakeScheduler scheduler{clock};
  SettingsContext context{settings, scheduler, {}};
  SettingsInputs inputs;
};

void FirstShowOfTheSettingsWindow(benchmark::State& state) {
  app();
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<World>();
    state.ResumeTiming();
    SettingsWindow window(w->context);
    window.show(w->inputs);
    // Grabbing renders the widget at once, so painting is timed without waiting for a paint event.
    benchmark::DoNotOptimize(window.window()->grab());
    state.PauseTiming();
    QCoreApplication::processEvents();
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(FirstShowOfTheSettingsWindow)->Unit(benchmark::kMillisecond);

long residentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  // The second field of statm counts pages: with 4096-byte pages, 1000 resident pages give 1000 *
  // 4 = 4000 KiB. An unreadable file gives 0.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What an open settings window with every tab made adds to the process.
void OpenSettingsWindowResident(benchmark::State& state) {
  app();
  World w;
  {
    // Warm the fonts and styles first, so only the window's own share counts.
    SettingsWindow warm(w.context);
    warm.show(w.inputs);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }
  long added = 0;
  for (auto _ : state) {
    const long before = residentKiB();
    auto window = std::make_unique<SettingsWindow>(w.context);
    window->show(w.inputs);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window->window()->grab());
    // Read while the window is still alive; only the last iteration's difference is reported.
    added = residentKiB() - before;
  }
  state.counters["addedKiB"] = double(added);
}
BENCHMARK(OpenSettingsWindowResident)->Iterations(1)->Unit(benchmark::kMillisecond);

void SettingsTabSwitch(benchmark::State& state) {
  app();
  World w;
  SettingsWindow window(w.context);
  window.show(w.inputs);
  int tab = 0;
  for (auto _ : state) {
    // Runs 1, 2, 3, 0, so consecutive iterations never ask for the same index.
    tab = (tab + 1) % 4;
    window.view()->setCurrentIndex(tab);
    benchmark::DoNotOptimize(window.window()->grab());
  }
}
BENCHMARK(SettingsTabSwitch)->Unit(benchmark::kMillisecond);

void FirstShowOfOnboarding(benchmark::State& state) {
  app();
  for (auto _ : state) {
    // Created inside the timed loop, so making and removing the temporary directory counts too.
    World w;
    OnboardingWindow window({}, w.settings);
    window.show({});
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(window.window()->grab());
  }
}
BENCHMARK(FirstShowOfOnboarding)->Unit(benchmark::kMillisecond);

void TripWordsKeystroke(benchmark::State& state) {
  app();
  World w;
  w.settings.set("calendar.fullCharge", true);
  FullChargeSettings tab(w.context, w.inputs);
  // Found by object name; `findChild` returns null if the editor is renamed, and the loop
  // dereferences it.
  auto* words = tab.findChild<QPlainTextEdit*>("keywords");
  for (auto _ : state) {
    // The text grows by one character per iteration. The loop never runs the event loop, so only
    // work done during the insertion itself is measured.
    words->insertPlainText("x");
  }
}
BENCHMARK(TripWordsKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
