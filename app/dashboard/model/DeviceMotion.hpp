#pragma once
// The device picture's motion and shapes as plain functions: the intro's frame at a moment
// (elapsed time, progress, fill level), the liquid's accent, the caption, the two waves and
// the bubbles of a charging device.
#include <optional>
#include <string>
#include <vector>

#include "visual/Accent.hpp"
#include "visual/Rect.hpp"

namespace DeviceMotion {

/// Frames are at least this far apart while the intro runs.
inline constexpr double frameInterval = 0.05;
/// The liquid rises over this long…
inline constexpr double riseTime = 1.4;
/// …and the picture settles this long after it came on screen.
inline constexpr double settleTime = 1.6;

struct Frame {
  double t = 0;      // seconds of animation time
  double p = 0;      // progress of the rise, 0…1
  double level = 0;  // fill height as a share of the screen, 0…1
  bool motionless = false;
  bool operator==(const Frame&) const = default;
};

/// The frame `sinceShown` seconds after the picture came on screen.
Frame frame(double sinceShown, bool settled, bool reduceMotion, bool still, int percent);
/// Whether frames are drawn at all: not with reduce motion or `still`, not while the window is
/// hidden, not once settled.
bool animates(bool settled, bool reduceMotion, bool still, bool live);
/// The liquid's colours: charging (and fresh) green, 10 % or less low, above 20 % battery, else warning.
const Accent& accent(int percent, bool charging, bool stale);
/// The caption: the level as a whole percentage, then the age after " · ".
std::string caption(double level, const std::optional<std::string>& age);

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

/// Wave height as a share of the screen's height: 0 when still.
double amplitude(bool still);
/// The outline of one wave-topped shape in `frame` (51 points: the bottom-left corner, 49 points
/// of the surface, two periods across the whole width, the bottom-right corner). The surface
/// follows `box` (unit coordinates of `frame`); it is flat above 99.5 %.
std::vector<Point> wave(const Rect& frame, double level, double phase, double amplitude, const Rect& box);
/// Phases of the back and the front wave at animation time `t`, in wave periods.
double backPhase(double t);
double frontPhase(double t);

struct Bubble {
  Point centre;
  double diameter = 0;
  double opacity = 0;
  bool operator==(const Bubble&) const = default;
};
inline constexpr int bubbleCount = 14;
/// The 14 bubbles of a charging picture of `width` × `height` at time `t`; those above the
/// surface are drawn at a quarter of their strength.
std::vector<Bubble> bubbles(double t, double level, const Rect& box, double width, double height);

}  // namespace DeviceMotion
