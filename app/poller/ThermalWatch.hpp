#pragma once
// Follows the machine's thermal level and says when it changes: from the kernel's thermal
// events where the kernel sends them, else by reading the level every `interval`.
#include <functional>
#include <memory>

#include "model/BatterySnapshot.hpp"
#include "platform/ThermalEvents.hpp"
#include "platform/Scheduler.hpp"

class ThermalWatch {
 public:
  /// How often the level is read when no event tells of a change.
  static constexpr double interval = 10;

  /// Reads the level once as the baseline. With `events` that hear the kernel, the level is
  /// read again only when they tell of a change (the owner calls `eventsArrived` when their
  /// `eventsFd` is readable) and no timer runs; without, it is read every `interval`. Calls
  /// `onChange` after each read that differs from the one before.
  ThermalWatch(Scheduler& scheduler, std::function<ThermalLevel()> read, std::function<void()> onChange,
               std::unique_ptr<ThermalEvents> events = nullptr);
  ~ThermalWatch();
  ThermalWatch(const ThermalWatch&) = delete;
  ThermalWatch& operator=(const ThermalWatch&) = delete;

  /// The socket to watch for the kernel's events; -1 when the level is polled.
  int eventsFd() const { return events_ ? events_->fd() : -1; }
  /// Takes the waiting events, and reads the level again when one says a zone changed.
  void eventsArrived();

 private:
  void check();

  Scheduler& scheduler_;
  std::function<ThermalLevel()> read_;
  std::function<void()> onChange_;
  std::unique_ptr<ThermalEvents> events_;
  ThermalLevel last_;
  Scheduler::TimerId timer_ = 0;
};
