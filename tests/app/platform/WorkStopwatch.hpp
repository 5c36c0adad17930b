#pragma once
// A stopwatch for the calendar reader's tests whose bounds must not depend on the machine's load.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

/// A stopwatch that runs with the work done: `speed` seconds for each second of processor time
/// this process and the readers it started have spent (those ended included), and never slower
/// than the real clock, so that a call on readers that only wait still ends. On a busy machine a
/// call's bound comes after as much work as on an idle one.
inline std::function<double()> workStopwatch(double speed) {
  struct Spent {
    std::mutex lock;
    std::map<std::string, double> readers;  // seconds on a processor, by process
    double since = 0;                       // this process's, at the start
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  };
  auto ownSeconds = [] {
    timespec own{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
    return static_cast<double>(own.tv_sec) + static_cast<double>(own.tv_nsec) * 1e-9;
  };
  auto spent = std::make_shared<Spent>();
  spent->since = ownSeconds();
  return [spent, speed, ownSeconds] {
    const std::lock_guard guard(spent->lock);
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ignored)) {
      std::ifstream children(task.path() / "children");
      std::string pid;
      while (children >> pid) {
        // Nanoseconds on a processor, first of the process's scheduling figures.
        std::ifstream figures("/proc/" + pid + "/schedstat");
        double nanoseconds = 0;
        if (figures >> nanoseconds) spent->readers[pid] = std::max(spent->readers[pid], nanoseconds * 1e-9);
      }
    }
    double work = ownSeconds() - spent->since;
    for (const auto& [pid, seconds] : spent->readers) work += seconds;
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - spent->started).count();
    return std::max(speed * work, real);
  };
}
