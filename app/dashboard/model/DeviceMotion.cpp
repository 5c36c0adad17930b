/*
 * Computes the device picture's animation from its arguments alone, with no stored state. frame
 * turns elapsed time into a fill level and an animation time; wave takes the level with a phase
 * from backPhase or frontPhase, and bubbles takes both directly.
 */
#include "dashboard/model/DeviceMotion.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/Formatting.hpp"

namespace DeviceMotion {

namespace {
constexpr double twoPi = 2 * std::numbers::pi;
double fraction(double v) { return v - std::floor(v); }
}  // namespace

Frame frame(double sinceShown, bool settled, bool reduceMotion, bool still, int percent) {
  Frame f;
  const bool fixed = reduceMotion || still;
  // A fixed picture wins over a settled one: time stays 0 while progress is 1, so the full level
  // shows at once.
  f.t = fixed ? 0 : settled ? settleTime : std::max(0.0, sinceShown);
  f.p = fixed ? 1 : std::min(f.t / riseTime, 1.0);
  const double rest = 1 - f.p;
  // The rise slows towards its end: for 80 % at half the progress, rest is 0.5 and the level 0.8 ×
  // 0.875 = 0.7.
  f.level = std::clamp(percent, 0, 100) / 100.0 * (1 - rest * rest * rest);
  f.motionless = fixed || settled;
  return f;
}

bool animates(bool settled, bool reduceMotion, bool still, bool live) {
  return !(reduceMotion || still || !live || settled);
}

const Accent& accent(int percent, bool charging, bool stale) {
  // A stale charging reading falls through to its percentage, so 15 gives the warning colour.
  if (charging && !stale) return Accent::charging;
  if (percent <= 10) return Accent::low;
  if (percent > 20) return Accent::battery;
  return Accent::warning;
}

std::string caption(double level, const std::optional<std::string>& age) {
  std::string text = Formatting::percent(static_cast<int>(std::round(level * 100)));
  if (age) text += " \u00B7 " + *age;
  return text;
}

double amplitude(bool still) { return still ? 0 : 0.03; }

std::vector<Point> wave(const Rect& r, double level, double phase, double amplitude, const Rect& box) {
  const double top = r.y + box.y * r.height;
  const double h = box.height * r.height;
  // y grows downwards: with top 10, h 100 and level 0.25 the surface lies at 85.
  const double surface = top + (1 - level) * h;
  const double amp = level > 0.995 ? 0 : h * amplitude;
  std::vector<Point> points;
  points.reserve(51);
  points.push_back({r.x, r.bottom()});
  points.push_back({r.x, surface + amp * std::sin(twoPi * phase)});
  for (int i = 1; i <= 48; ++i)
    points.push_back({r.x + r.width * i / 48.0, surface + amp * std::sin(twoPi * (2.0 * i / 48.0 + phase))});
  points.push_back({r.right(), r.bottom()});
  return points;
}

// This phase falls with time while the front one rises, so the two waves travel in opposite
// directions.
double backPhase(double t) { return 0.3 - 0.6 * t; }
double frontPhase(double t) { return 0.9 * t; }

std::vector<Bubble> bubbles(double t, double level, const Rect& box, double width, double height) {
  std::vector<Bubble> out;
  out.reserve(bubbleCount);
  for (int n = 0; n < bubbleCount; ++n) {
    // Odd-numbered bubbles climb twice as fast as even ones.
    const double s = ((n % 2) + 1) * t * 0.5;
    const double seed = fraction(0.618 * n);
    const double r = fraction(0.37 * n + s);
    // r wraps from 1 to 0, so a bubble climbs from the bottom (u = 1) to the top and starts again.
    const double u = 1 - r;
    Bubble b;
    b.diameter = (n % 3) + 2;
    b.centre.x = ((0.76 * seed + 0.12) * box.width + box.x) * width + 4 * std::sin(twoPi * (s + seed));
    b.centre.y = (box.height * u + box.y) * height;
    // The sine is 0 at both ends of the climb, which hides the jump back to the bottom.
    b.opacity = std::sin((1 - u) * std::numbers::pi) * 0.8 * (u > 1 - level ? 1.0 : 0.25);
    out.push_back(b);
  }
  return out;
}

}  // namespace DeviceMotion
