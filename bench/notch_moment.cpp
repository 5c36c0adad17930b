// One notch moment on the real window, in real time: it grows, counts up for 1.45 s,
// shrinks after 3.4 s and is hidden 0.45 s later. Reports the process's CPU time over the
// moment and the frames painted. Run it under an X server (the figures of the offscreen
// platform are not those of a screen):
//   xvfb-run -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb build-ci/bench/bench_notch_moment
// The poller's fakes name a member "signals": they come before any Qt header.
#include "app/notch/model/NotchFakes.hpp"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "loop/QtScheduler.hpp"
#include "notch/NotchOverlay.hpp"
#include "notch/NotchPanel.hpp"
#include "visual/views/BundledFonts.hpp"

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QApplication& application() {
  static int argc = 1;
  static char name[] = "bench-notch";
  static char* argv[] = {name, nullptr};
  // Left to the end of the process: Qt's own clean-up runs after the benchmark's.
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    BundledFonts::install();
    return a;
  }();
  return *app;
}

void OneNotchMoment(benchmark::State& state) {
  application();
  TempDir dir;
  SettingsSuite settings(dir.path / "defaults.json");
  QtScheduler scheduler;
  CountingSource source;
  source.reading = pluggedReading(80);
  source.reading->charging = true;
  // The application keeps one overlay, whose window is made at the first moment.
  NotchOverlay overlay(source, scheduler, settings);
  double cpu = 0;
  int frames = 0;
  bool first = true;
  for (auto _ : state) {
    const double start = cpuSeconds();
    overlay.showMoment(NotchMoment::pluggedIn);
    auto* panel = dynamic_cast<NotchPanel*>(overlay.controller()->window());
    const int framesBefore = first ? 0 : panel->framesPainted();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (!panel->isVisible() && overlay.controller()->pendingJobs() == 0) loop.quit();
    });
    poll.start();
    loop.exec();
    const double used = cpuSeconds() - start;
    if (first) state.counters["first_cpu_ms"] = used * 1000;
    else {
      cpu += used;
      frames += panel->framesPainted() - framesBefore;
    }
    first = false;
  }
  const double later = double(state.iterations() - 1);
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000 / later);
  state.counters["frames"] = benchmark::Counter(double(frames) / later);
}

/// One frame of a moment while it counts up, drawn into an image.
void OneMomentFrame(benchmark::State& state) {
  application();
  double now = 0;
  NotchView view([&] { return now; });
  NotchState s;
  s.mode = NotchState::Mode::moment;
  s.notch = {200, 32};
  s.moment = NotchMoment::pluggedIn;
  Situation situation;
  situation.snapshot = pluggedReading(80);
  situation.snapshot.charging = true;
  s.content = NotchContent::make(situation, Calendar::gregorian("UTC"), DetailLevel::simple, std::nullopt, {});
  s.size = NotchSizes::moment(s.notch, NotchMoment::pluggedIn);
  view.setState(s, NotchController::growSpring);
  view.resize(356, 62);
  QImage image(356, 62, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    now += 0.016;
    if (now > 1.4) now = 0.2;
    image.fill(Qt::transparent);
    view.render(&image);
  }
}

}  // namespace

BENCHMARK(OneMomentFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(OneNotchMoment)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();
