#pragma once
// The measures and choices of the notch's drawings, as plain functions: the small battery,
// the moment's row and caption, the device colours and the count-up.
#include <optional>
#include <string>

#include "notch/model/NotchGeometry.hpp"
#include "notch/model/NotchState.hpp"
#include "visual/Accent.hpp"
#include "visual/Colour.hpp"
#include "visual/Rect.hpp"

/// The small battery of moments and the card: a body `width` wide and half as high, the fill
/// inset 2.5 points, and the tip 1.5 points to its right.
struct NotchBatteryLayout {
  Rect body;
  Rect fill;  // empty (0 wide) for no charge
  Rect tip;

  /// `level` is a fraction of full, clamped to 0…1; a level that is not a number is 0. The fill
  /// is never negative, however narrow the body.
  static NotchBatteryLayout of(double level, double width);
  /// The whole glyph's width: body, spacing and tip.
  static double totalWidth(double width) { return width + 1.5 + 2; }

  bool operator==(const NotchBatteryLayout&) const = default;
};

/// A moment's parts inside its shape: the row as high as the notch with the left and right
/// items on either side of it, and the caption below.
struct MomentLayout {
  Rect left;
  Rect right;
  Rect caption;  // with its 14 points of side padding taken off

  static MomentLayout of(const NotchSize& shape, const NotchSize& notch);

  bool operator==(const MomentLayout&) const = default;
};

namespace NotchLooks {

/// The moment's battery: its accent and whether it shows the bolt. Nothing for `hot`, which
/// shows a thermometer.
struct MomentBattery {
  Accent accent;
  bool bolt = false;
  bool operator==(const MomentBattery&) const = default;
};
std::optional<MomentBattery> momentBattery(NotchMoment moment, const NotchContent& content);
/// The number right of the notch at `fill` (fraction of full): the count-up, or for `hot`
/// the heat report's total watts (else its watts when above 0); nothing for `hot` otherwise.
std::optional<std::string> momentNumber(NotchMoment moment, const NotchContent& content, double fill);
/// The line under the row.
std::string momentCaption(NotchMoment moment, const NotchContent& content);

/// The fill a moment shows `elapsed` seconds after it appeared: 0 for 0.15 s, then an ease-out
/// of 1.3 s to `target`; `target` at once with reduce motion.
double momentFill(double elapsed, double target, bool reduceMotion);
inline constexpr double countUpDelay = 0.15;
inline constexpr double countUpDuration = 1.3;
/// The ease-out curve (the cubic Bézier 0, 0, 0.58, 1) at `t` of its length, clamped.
double easeOut(double t);

/// A percentage as the count-up shows it: rounded to a whole number, halves away from zero.
std::string countUpText(double value);

/// The colour of a device's percent: grey when stale, else charging, low (10 % or less),
/// battery (above 20 %) or warning.
Colour deviceColour(const DeviceItem& device);
/// The device's spoken label: name, percent and as-of time, the empty ones left out.
std::string deviceLabel(const DeviceItem& device);

/// The shape's lower corners: 20 while grown, 10 at rest.
double cornerRadius(NotchState::Mode mode);

}  // namespace NotchLooks
