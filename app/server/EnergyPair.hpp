#pragma once
// Two samples of the processes' energy, a fixed interval apart, taken off the calling thread
// and waited for with a bound.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

/// Seconds between the two samples of a usage tool.
inline constexpr std::chrono::milliseconds kEnergyInterval{3000};
/// How long a usage tool waits for its two samples before it answers without them.
inline constexpr std::chrono::milliseconds kEnergyWaitBound{10000};

/// Takes `sample()`, sleeps `interval` on the monotonic clock, takes `sample()` again, all on a
/// worker thread, and gives both (earlier, later). Gives nothing when the pair is not there
/// within `bound`: the worker is then told to stop sleeping and left to finish on its own, so a
/// sampler that never answers cannot hold the caller. `sample` must own what it uses.
template <class Sample>
std::optional<std::pair<Sample, Sample>> sampleEnergyPair(std::function<Sample()> sample,
                                                          std::chrono::milliseconds interval = kEnergyInterval,
                                                          std::chrono::milliseconds bound = kEnergyWaitBound) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool cancelled = false;
    std::optional<std::pair<Sample, Sample>> result;
  };
  auto shared = std::make_shared<Shared>();
  std::thread worker([shared, sample = std::move(sample), interval] {
    Sample earlier = sample();
    {
      std::unique_lock lock(shared->mutex);
      shared->changed.wait_for(lock, interval, [&] { return shared->cancelled; });
    }
    Sample later = sample();
    std::lock_guard lock(shared->mutex);
    shared->result.emplace(std::move(earlier), std::move(later));
    shared->changed.notify_all();
  });

  std::unique_lock lock(shared->mutex);
  const bool done = shared->changed.wait_for(lock, bound, [&] { return shared->result.has_value(); });
  if (!done) {
    shared->cancelled = true;
    shared->changed.notify_all();
    lock.unlock();
    worker.detach();
    return std::nullopt;
  }
  auto result = std::move(shared->result);
  lock.unlock();
  worker.join();
  return result;
}
