#pragma once
// Runs slow work (tools, device reads, energy samples) away from the poller's thread. The
// work hands its result back through `Scheduler::post`, never by touching the poller itself.
#include <functional>

class Executor {
 public:
  virtual ~Executor() = default;
  /// Starts `work` on another thread; returns at once.
  virtual void run(std::function<void()> work) = 0;
};
