#pragma once
// Polls the machine's thermal level and says when it changes; the system gives no event.
#include <functional>

#include "model/BatterySnapshot.hpp"
#include "poller/Scheduler.hpp"

class ThermalWatch {
 public:
  /// How often the level is read.
  static constexpr double interval = 10;

  /// Reads the level once as the baseline, then every `interval`; calls `onChange` after
  /// each read that differs from the one before.
  ThermalWatch(Scheduler& scheduler, std::function<ThermalLevel()> read, std::function<void()> onChange);
  ~ThermalWatch();
  ThermalWatch(const ThermalWatch&) = delete;
  ThermalWatch& operator=(const ThermalWatch&) = delete;

 private:
  Scheduler& scheduler_;
  std::function<ThermalLevel()> read_;
  std::function<void()> onChange_;
  ThermalLevel last_;
  Scheduler::TimerId timer_ = 0;
};
