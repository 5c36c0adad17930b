#pragma once
// An energy feed the test drives: each run publishes the measuring state, then whatever the
// test sends, until it is stopped.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "dashboard/EnergyFeed.hpp"

class FakeEnergyFeed : public EnergyFeed {
 public:
  struct Shared {
    std::mutex lock;
    std::condition_variable_any wake;
    const Publish* publish = nullptr;
    int runs = 0;
    bool running = false;
  };

  explicit FakeEnergyFeed(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

  void run(std::stop_token stop, const Publish& publish) override {
    std::unique_lock guard(shared_->lock);
    shared_->publish = &publish;
    ++shared_->runs;
    shared_->running = true;
    shared_->wake.wait(guard, stop, [] { return false; });
    // A page's loop may end after the next page's began: it leaves the newer one in place.
    if (shared_->publish == &publish) {
      shared_->publish = nullptr;
      shared_->running = false;
    }
  }

  /// Publishes `values` as the running loop would; false when no loop runs.
  static bool send(Shared& shared, const Values& values) {
    std::lock_guard guard(shared.lock);
    if (!shared.publish) return false;
    (*shared.publish)(values);
    return true;
  }

 private:
  std::shared_ptr<Shared> shared_;
};
