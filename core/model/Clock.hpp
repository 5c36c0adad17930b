#pragma once
// The one source of "now". Rules, ledgers and the poller take a Clock so that
// tests drive time instead of sleeping.
#include <chrono>

#include "model/Date.hpp"

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date now() const = 0;
};

/// The wall clock.
class SystemClock final : public Clock {
 public:
  Date now() const override {
    using namespace std::chrono;
    return Date(duration<double>(system_clock::now().time_since_epoch()).count());
  }
};

/// A clock that only moves when told to.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(Date start = Date(0)) : now_(start) {}
  Date now() const override { return now_; }
  void set(Date date) { now_ = date; }
  void advance(double seconds) { now_ += seconds; }

 private:
  Date now_;
};
