#pragma once
// The way into a scheduler's queue for work that may end after the scheduler: a job on a worker
// keeps a shared pointer to the inbox, never a reference to the scheduler. The scheduler closes
// its inbox as it ends; what is posted after that is dropped where it is posted.
#include <functional>
#include <mutex>

class Inbox {
 public:
  /// Queues one piece of work on the owning thread. It runs under the inbox's lock, so it only
  /// queues the work and never runs it.
  using Deliver = std::function<void(std::function<void()>)>;

  explicit Inbox(Deliver deliver);
  Inbox(const Inbox&) = delete;
  Inbox& operator=(const Inbox&) = delete;

  /// Hands `work` to the scheduler while it is open; drops it once closed. Callable from any thread.
  void post(std::function<void()> work);
  /// Closes the inbox for good: when this returns, no delivery is under way and none starts.
  /// The scheduler calls it before anything that its deliveries reach is gone.
  void close();

 private:
  mutable std::mutex mutex_;
  Deliver deliver_;
};
