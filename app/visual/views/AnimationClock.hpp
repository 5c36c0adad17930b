#pragma once

#include <chrono>
#include <functional>

/// Seconds on a monotonic clock, as animations read them. Views take one so tests drive
/// time instead of sleeping.
using AnimationClock = std::function<double()>;

inline AnimationClock steadyAnimationClock() {
  return [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
}
