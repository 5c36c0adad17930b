// The application's executor: work on threads of its own, and quit's wait for it.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "platform/ThreadExecutor.hpp"

// Quit waits for the work under way, but not for ever: work that does not end is left behind
// once the bound is over, and the wait says so. Work counts as ended once what it held is let go.
TEST(ThreadExecutor, FinishWaitsForTheWorkUnderWayWithinItsBound) {
  ThreadExecutor executor;
  EXPECT_TRUE(executor.finish(0));
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  std::atomic<int> ended{0};
  auto held = std::make_shared<int>(0);
  std::weak_ptr<int> heldByWork = held;
  executor.run([gate, &ended, held = std::move(held)] {
    gate.wait();
    ++ended;
  });
  executor.run([&ended] { ++ended; });
  EXPECT_FALSE(executor.finish(0.05));
  EXPECT_FALSE(heldByWork.expired());
  release.set_value();
  EXPECT_TRUE(executor.finish(60));
  EXPECT_EQ(ended.load(), 2);
  EXPECT_TRUE(heldByWork.expired());
}

// A loop on a thread of another's (a view's sampler) keeps its place in the count while it holds
// its token: quit waits for it as for the executor's own work. The token may outlive the executor.
TEST(ThreadExecutor, FinishWaitsForWhatHoldsItsPlace) {
  ThreadExecutor executor;
  auto held = executor.hold();
  executor.run([] {});
  EXPECT_FALSE(executor.finish(0.05));
  std::thread([held = std::move(held)]() mutable { held.reset(); }).join();
  EXPECT_TRUE(executor.finish(60));

  std::shared_ptr<void> late;
  {
    ThreadExecutor gone;
    late = gone.hold();
    EXPECT_FALSE(gone.finish(0));
  }
  late.reset();
}
