#include "poller/ThermalWatch.hpp"

ThermalWatch::ThermalWatch(Scheduler& scheduler, std::function<ThermalLevel()> read, std::function<void()> onChange)
    : scheduler_(scheduler), read_(std::move(read)), onChange_(std::move(onChange)), last_(read_()) {
  timer_ = scheduler_.every(interval, [this] {
    const auto level = read_();
    if (level == last_) return;
    last_ = level;
    onChange_();
  });
}

ThermalWatch::~ThermalWatch() { scheduler_.cancel(timer_); }
