/*
 * Evaluates spring and ease motion as pure functions of elapsed seconds, so the caller keeps the
 * clock and can ask for any moment. The spring is solved in closed form, with separate formulas
 * for under-damped, critical and over-damped motion; the ease inverts its Bézier numerically.
 */
#include "visual/Animations.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

double Spring::progress(double seconds) const {
  if (seconds <= 0) return 0;
  // Also keeps the division below from a zero response: such a spring arrives at once.
  if (response <= 0) return 1;
  const double omega = 2 * std::numbers::pi / response;
  const double zeta = std::max(dampingFraction, 0.0);
  if (zeta < 1) {
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    const double decay = std::exp(-zeta * omega * seconds);
    return 1 - decay * (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
  }
  if (zeta == 1) return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
  const double root = omega * std::sqrt(zeta * zeta - 1);
  const double r1 = -zeta * omega + root;
  const double r2 = -zeta * omega - root;
  return 1 - (r2 * std::exp(r1 * seconds) - r1 * std::exp(r2 * seconds)) / (r2 - r1);
}

bool Spring::settled(double seconds, double tolerance) const {
  if (response <= 0) return true;
  // The envelope of the motion bounds every later distance from 1.
  const double omega = 2 * std::numbers::pi / response;
  const double zeta = std::max(dampingFraction, 0.0);
  if (zeta < 1) {
    // An under-damped curve may cross 1 in mid-swing, so the decaying envelope is tested, not the
    // current distance.
    const double envelope = std::exp(-zeta * omega * seconds) / std::sqrt(1 - zeta * zeta);
    return seconds > 0 && envelope <= tolerance;
  }
  return seconds > 0 && std::abs(1 - progress(seconds)) <= tolerance;
}

double Ease::curve(double t) {
  t = std::clamp(t, 0.0, 1.0);
  // Solve x(s) = t for the curve's parameter s by bisection, then return y(s).
  constexpr double x1 = 0.42, x2 = 0.58, y1 = 0, y2 = 1;
  const auto bezier = [](double a, double b, double s) {
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
  };
  double lo = 0, hi = 1, s = t;
  // x(s) rises steadily, so each halving keeps the solution between `lo` and `hi`.
  for (int i = 0; i < 60; ++i) {
    s = (lo + hi) / 2;
    if (bezier(x1, x2, s) < t) lo = s;
    else hi = s;
  }
  return bezier(y1, y2, s);
}

double Ease::progress(double seconds) const {
  if (duration <= 0) return seconds > 0 ? 1 : 0;
  return curve(seconds / duration);
}
