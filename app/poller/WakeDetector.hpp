#pragma once
// Notices that the system slept and woke when no sleep signal arrives: the time spent
// suspended (CLOCK_BOOTTIME minus CLOCK_MONOTONIC) has grown since the last look.
#include <functional>
#include <optional>

#include "platform/Scheduler.hpp"

class WakeDetector {
 public:
  /// How often it looks, and how much more suspended time counts as a sleep.
  static constexpr double interval = 10;
  static constexpr double threshold = 2;

  /// `suspended` gives the seconds spent suspended since boot (nothing when unknown).
  WakeDetector(Scheduler& scheduler, std::function<std::optional<double>()> suspended, std::function<void()> onWake);
  ~WakeDetector();
  WakeDetector(const WakeDetector&) = delete;
  WakeDetector& operator=(const WakeDetector&) = delete;

  /// This system's suspended seconds since boot.
  static std::optional<double> systemSuspendedSeconds();

 private:
  Scheduler& scheduler_;
  std::function<std::optional<double>()> suspended_;
  std::function<void()> onWake_;
  std::optional<double> last_;
  Scheduler::TimerId timer_ = 0;
};
