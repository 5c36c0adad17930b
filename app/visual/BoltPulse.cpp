/*
 * Derives scale and opacity from one phase, computed from the time since the last state change.
 */
#include "visual/BoltPulse.hpp"

#include <cmath>

#include "visual/Animations.hpp"

bool BoltPulse::apply(bool pulses, double now) {
  if (pulsing_ == pulses) return false;
  pulsing_ = pulses;
  startedAt_ = now;
  return true;
}

double BoltPulse::phase(double now) const {
  const double t = std::fmod(std::max(now - startedAt_, 0.0), 2 * kHalfCycle);
  // At 1.65 s this gives 2.2 - 1.65 = 0.55, halfway back.
  const double forward = t <= kHalfCycle ? t : 2 * kHalfCycle - t;
  return Ease::curve(forward / kHalfCycle);
}

double BoltPulse::scale(double now) const { return running() ? 0.94 + (1.08 - 0.94) * phase(now) : 1; }

double BoltPulse::opacity(double now) const { return running() ? 0.75 + 0.25 * phase(now) : 1; }
