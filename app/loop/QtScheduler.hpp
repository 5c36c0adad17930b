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
  /// Thread-safe; work queued when the scheduler goes is dropped.
  void post(std::function<void()> work) override;
  std::shared_ptr<Inbox> inbox() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<Inbox> inbox_;
};
