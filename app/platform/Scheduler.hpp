#pragma once
// Where the poller's work runs: timers and queued calls on the thread that owns the poller.
// The application builds it on its event loop; tests use a scheduler that fires timers as
// the test moves its clock.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Inbox.hpp"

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
  /// Queues `work` to run on the owning thread after its current work. Callable from any thread
  /// while the scheduler lives.
  virtual void post(std::function<void()> work) = 0;
  /// The same queue for work that may end after the scheduler (a job on a worker): the job keeps
  /// the inbox, never the scheduler, and what it posts once the scheduler is gone is dropped.
  virtual std::shared_ptr<Inbox> inbox() = 0;
};
