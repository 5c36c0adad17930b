#pragma once
// Where the poller's work runs: timers and queued calls on the thread that owns the poller.
// The application builds it on its event loop; tests use a scheduler that fires timers as
// the test moves its clock.
#include <cstdint>
#include <functional>

class Scheduler {
 public:
  /// Names one timer; 0 is never a timer.
  using TimerId = std::uint64_t;

  virtual ~Scheduler() = default;
  /// Runs `work` every `seconds` on the owning thread until cancelled.
  virtual TimerId every(double seconds, std::function<void()> work) = 0;
  /// Runs `work` once, `seconds` from now, on the owning thread, unless cancelled first.
  virtual TimerId after(double seconds, std::function<void()> work) = 0;
  /// Stops a timer; an unknown or finished one is no error.
  virtual void cancel(TimerId timer) = 0;
  /// Queues `work` to run on the owning thread after its current work. Callable from any thread.
  virtual void post(std::function<void()> work) = 0;
};
