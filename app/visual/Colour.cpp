/*
 * Mixes colours and rounds their components to whole numbers out of 255.
 */
#include "visual/Colour.hpp"

#include <algorithm>
#include <cmath>

namespace {

int to255(double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

}  // namespace

Colour Colour::mix(const Colour& from, const Colour& to, double t) {
  // The negated test also catches a NaN `t`, which then gives `from`.
  if (!(t > 0)) return from;
  if (t >= 1) return to;
  const double opacity = from.opacity + (to.opacity - from.opacity) * t;
  if (opacity <= 0) return clear();
  const auto channel = [&](double a, double b) {
    // Halfway from opaque red to clear, opacity is 0.5 and red is 0.5 / 0.5 = 1.
    return (a * from.opacity + (b * to.opacity - a * from.opacity) * t) / opacity;
  };
  return {channel(from.red, to.red), channel(from.green, to.green), channel(from.blue, to.blue), opacity};
}

int Colour::red255() const { return to255(red); }
int Colour::green255() const { return to255(green); }
int Colour::blue255() const { return to255(blue); }
int Colour::opacity255() const { return to255(opacity); }
