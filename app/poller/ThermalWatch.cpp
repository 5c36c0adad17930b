#include "poller/ThermalWatch.hpp"

ThermalWatch::ThermalWatch(Scheduler& scheduler, std::function<ThermalLevel()> read, std::function<void()> onChange,
                           std::unique_ptr<ThermalEvents> events)
    : scheduler_(scheduler),
      read_(std::move(read)),
      onChange_(std::move(onChange)),
      events_(events && events->available() ? std::move(events) : nullptr),
      last_(read_()) {
  if (!events_) timer_ = scheduler_.every(interval, [this] { check(); });
}

ThermalWatch::~ThermalWatch() { scheduler_.cancel(timer_); }

void ThermalWatch::eventsArrived() {
  if (events_ && events_->drain()) check();
}

void ThermalWatch::check() {
  const auto level = read_();
  if (level == last_) return;
  last_ = level;
  onChange_();
}
