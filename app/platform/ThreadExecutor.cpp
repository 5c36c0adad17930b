#include "platform/ThreadExecutor.hpp"

#include <chrono>
#include <thread>

ThreadExecutor::ThreadExecutor() : running_(std::make_shared<Running>()) {}

void ThreadExecutor::run(std::function<void()> work) {
  // Counted out however the work ends, and only once what it held is let go: the work goes
  // before the thread lets go of its place.
  std::thread([held = hold(), work = std::move(work)]() mutable {
    auto job = std::move(work);
    job();
  }).detach();
}

std::shared_ptr<void> ThreadExecutor::hold() {
  {
    std::lock_guard lock(running_->mutex);
    ++running_->count;
  }
  // The token keeps the count alive, not the executor: it may be let go after the executor is gone.
  return std::shared_ptr<void>(nullptr, [running = running_](void*) {
    std::lock_guard lock(running->mutex);
    if (--running->count == 0) running->idle.notify_all();
  });
}

bool ThreadExecutor::finish(double seconds) {
  std::unique_lock lock(running_->mutex);
  const auto bound = std::chrono::duration<double>(seconds > 0 ? seconds : 0);
  return running_->idle.wait_for(lock, bound, [this] { return running_->count == 0; });
}
