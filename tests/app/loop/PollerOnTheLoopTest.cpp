// The one check of the poller's background work on the real event loop and real threads.
#include <gtest/gtest.h>

#include <thread>

// Before Qt's headers, whose "signals" macro would rewrite the rig's field of that name.
#include "app/poller/BackgroundFakes.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "loop/QtScheduler.hpp"
#include "platform/ThreadExecutor.hpp"

TEST(PollerOnTheLoop, ABluetoothReadOnAWorkerIsAppliedOnTheLoopThread) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QtScheduler scheduler;
  ThreadExecutor executor;
  PollerRig rig;
  auto sources = std::make_shared<FakeSources>();
  sources->bluetoothAnswer = BackgroundSources::BluetoothRead{{AccessoryBattery{"AA", "Buds", 40, false, {}}}, {"Buds"}};
  auto makeSource = [&rig](std::function<LimitState()> limitOf) -> std::unique_ptr<BatterySource> {
    return std::make_unique<FakeSource>(rig.battery, rig.clock, std::move(limitOf));
  };
  QEventLoop loop;
  QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
  std::optional<std::thread::id> appliedOn;
  auto poller = std::make_unique<Poller>(PollerServices{rig.clock, scheduler, executor, rig.limit, rig.settings,
                                                        rig.notifier, makeSource, rig.root.path,
                                                        Calendar::gregorian("UTC"), "Debian", nullptr, nullptr, sources,
                                                        nullptr, PollerServices::Mac{}});
  poller->changed = [&] {
    if (!poller->state().accessories.empty() && !appliedOn) {
      appliedOn = std::this_thread::get_id();
      loop.quit();
    }
  };
  ASSERT_EQ(loop.exec(), 0) << "the read never came back";
  EXPECT_EQ(appliedOn, std::this_thread::get_id());
  EXPECT_EQ(poller->state().pairedNames, std::vector<std::string>{"Buds"});
}
