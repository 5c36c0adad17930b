#pragma once
// Runs each piece of slow work on a new detached thread, and keeps count of the work under way,
// so that quit can wait for it before it destroys what the work may still use.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/Executor.hpp"

class ThreadExecutor final : public Executor {
 public:
  ThreadExecutor();
  void run(std::function<void()> work) override;
  /// Waits until no work runs, `seconds` at most; true when none runs. Work still running then
  /// (a call that never returns) is left to itself.
  bool finish(double seconds);
  /// Counts work under way on a thread of another's (a view's sampling loop) until the token it
  /// returns is let go: `finish` waits for it as for the executor's own work.
  std::shared_ptr<void> hold();

 private:
  struct Running {
    std::mutex mutex;
    std::condition_variable idle;
    int count = 0;
  };
  // Shared with the threads, which count themselves out after the executor may be gone.
  std::shared_ptr<Running> running_;
};
