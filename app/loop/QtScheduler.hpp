#pragma once
// The poller's scheduler on the Qt event loop: timers are QTimers, posted work is a queued
// call. The header is plain C++, so the services never include Qt.
#include <memory>

#include "platform/Scheduler.hpp"

class QtScheduler final : public Scheduler {
 public:
  /// Create on the thread that runs the application's event loop, after the application
  /// object; everything it runs runs there.
  QtScheduler();
  ~QtScheduler() override;
  QtScheduler(const QtScheduler&) = delete;
  QtScheduler& operator=(const QtScheduler&) = delete;

  TimerId every(double seconds, std::function<void()> work) override;
  TimerId after(double seconds, std::function<void()> work) override;
  void cancel(TimerId timer) override;
  /// Thread-safe; work posted after the scheduler is gone is dropped.
  void post(std::function<void()> work) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
