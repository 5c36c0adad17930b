#pragma once
// A minute of a screen on its own clock, for the screen benchmarks: an offscreen application,
// and the event loop run for a minute of wall time with the CPU seconds and wake-ups it took.
// ZERITH_BENCH_SECONDS shortens the minute for a quick look (the figures stay per minute).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <ctime>

#include "visual/views/BundledFonts.hpp"

namespace loop_minute {

/// Makes the offscreen application once, with the bundled fonts; never destroyed (Qt tears
/// its own globals down at exit).
inline void ensureApplication() {
  static QApplication* app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("TZ", "UTC", 1);
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    auto* made = new QApplication(argc, argv);
    BundledFonts::install();
    return made;
  }();
  (void)app;
}

struct Cost {
  double cpuSecondsPerMinute = 0;
  double wakeUpsPerMinute = 0;  // voluntary context switches of every thread
};

/// Runs the event loop for `seconds` of wall time.
inline void runFor(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

/// Runs the event loop for a minute (or ZERITH_BENCH_SECONDS) and tells what it cost.
inline Cost runMinute() {
  const char* value = std::getenv("ZERITH_BENCH_SECONDS");
  const double asked = value ? std::atof(value) : 0;
  const double seconds = asked > 0 ? asked : 60;
  auto cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
  };
  auto wakes = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_nvcsw);
  };
  const double cpuStart = cpu(), wakeStart = wakes();
  runFor(seconds);
  return {(cpu() - cpuStart) * 60 / seconds, (wakes() - wakeStart) * 60 / seconds};
}

inline void report(benchmark::State& state, const Cost& cost) {
  state.counters["cpuSecondsPerMinute"] = cost.cpuSecondsPerMinute;
  state.counters["wakeUpsPerMinute"] = cost.wakeUpsPerMinute;
}

}  // namespace loop_minute
