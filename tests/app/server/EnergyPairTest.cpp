#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "server/EnergyPair.hpp"

using namespace std::chrono;

TEST(EnergyPair, TakesTwoSamplesAtLeastTheIntervalApartInOrder) {
  auto count = std::make_shared<std::atomic<int>>(0);
  const auto start = steady_clock::now();
  auto pair = sampleEnergyPair<std::pair<int, steady_clock::time_point>>(
      [count] { return std::pair{++*count, steady_clock::now()}; }, milliseconds(120), seconds(30));
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->first.first, 1);
  EXPECT_EQ(pair->second.first, 2);
  EXPECT_GE(pair->second.second - pair->first.second, milliseconds(120));
  EXPECT_GE(pair->first.second, start);
}

// A sampler that never answers gives no pair once the bound has passed; the caller goes on.
TEST(EnergyPair, AHungSamplerCannotHoldTheCaller) {
  struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
  };
  auto gate = std::make_shared<Gate>();
  auto calls = std::make_shared<std::atomic<int>>(0);
  auto pair = sampleEnergyPair<int>(
      [gate, calls] {
        if (++*calls == 2) {  // the second sample hangs until the test lets it go
          std::unique_lock lock(gate->mutex);
          gate->opened.wait(lock, [&] { return gate->open; });
        }
        return calls->load();
      },
      milliseconds(10), milliseconds(300));
  EXPECT_FALSE(pair);
  {
    std::lock_guard lock(gate->mutex);
    gate->open = true;
  }
  gate->opened.notify_all();
}
