// On the real event loop: a few checks that the Qt scheduler keeps the scheduler's promises.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <thread>

#include "loop/QtScheduler.hpp"

namespace {

struct QtApp {
  int argc = 1;
  char name[8] = "test";
  char* argv[2] = {name, nullptr};
  QCoreApplication app{argc, argv};
};

/// Runs the event loop until `done` is called, or 5 s as a safety net.
void runUntil(const std::function<void(std::function<void()>)>& start) {
  QEventLoop loop;
  QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
  start([&] { loop.quit(); });
  ASSERT_EQ(loop.exec(), 0) << "the event loop ran into its safety net";
}

}  // namespace

TEST(QtScheduler, TimersFireRepeatAndStopWhenCancelled) {
  QtApp app;
  QtScheduler scheduler;
  int ticks = 0, once = 0;
  bool cancelledFired = false;
  Scheduler::TimerId repeating = 0;
  auto dead = scheduler.after(0.001, [&] { cancelledFired = true; });
  scheduler.cancel(dead);
  scheduler.cancel(dead);  // twice is no error
  runUntil([&](std::function<void()> done) {
    scheduler.after(0.001, [&] { ++once; });
    repeating = scheduler.every(0.005, [&, done] {
      if (++ticks == 3) {
        scheduler.cancel(repeating);
        scheduler.after(0.02, done);  // room for a fourth tick that must not come
      }
    });
  });
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(once, 1);
  EXPECT_FALSE(cancelledFired);
}

TEST(QtScheduler, WorkPostedFromAnotherThreadRunsOnTheLoopThread) {
  QtApp app;
  QtScheduler scheduler;
  const auto loopThread = std::this_thread::get_id();
  std::thread::id ranOn;
  std::thread poster;
  runUntil([&](std::function<void()> done) {
    poster = std::thread([&, done] {
      scheduler.post([&, done] {
        ranOn = std::this_thread::get_id();
        done();
      });
    });
  });
  poster.join();
  EXPECT_EQ(ranOn, loopThread);
}

TEST(QtScheduler, WorkPostedAfterTheSchedulerIsGoneIsDropped) {
  QtApp app;
  bool ran = false;
  {
    QtScheduler scheduler;
    scheduler.post([&] { ran = true; });
  }
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(ran);
}

// A worker keeps the scheduler's inbox, never the scheduler: what it posts once the scheduler is
// gone is dropped.
TEST(QtScheduler, WorkAWorkerPostsThroughTheInboxAfterTheSchedulerIsGoneIsDropped) {
  QtApp app;
  bool ran = false;
  std::shared_ptr<Inbox> inbox;
  {
    QtScheduler scheduler;
    inbox = scheduler.inbox();
  }
  std::thread([&] { inbox->post([&] { ran = true; }); }).join();
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(ran);
}
