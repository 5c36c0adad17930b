#include "poller/WakeDetector.hpp"

#include <ctime>

WakeDetector::WakeDetector(Scheduler& scheduler, std::function<std::optional<double>()> suspended,
                           std::function<void()> onWake)
    : scheduler_(scheduler), suspended_(std::move(suspended)), onWake_(std::move(onWake)), last_(suspended_()) {
  timer_ = scheduler_.every(interval, [this] {
    const auto now = suspended_();
    if (!now) return;
    const bool woke = last_ && *now - *last_ > threshold;
    last_ = now;
    if (woke) onWake_();
  });
}

WakeDetector::~WakeDetector() { scheduler_.cancel(timer_); }

std::optional<double> WakeDetector::systemSuspendedSeconds() {
  timespec boot{}, monotonic{};
  if (::clock_gettime(CLOCK_BOOTTIME, &boot) != 0 || ::clock_gettime(CLOCK_MONOTONIC, &monotonic) != 0)
    return std::nullopt;
  const double seconds = static_cast<double>(boot.tv_sec - monotonic.tv_sec) +
                         static_cast<double>(boot.tv_nsec - monotonic.tv_nsec) / 1e9;
  return seconds;
}
