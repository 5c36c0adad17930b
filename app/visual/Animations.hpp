#pragma once

/// A damped spring as views describe it: `response` is the period of the undamped
/// oscillation in seconds, `dampingFraction` 1 is critical damping. The spring moves a
/// value from 0 to 1; `blendDuration` is kept for completeness (always 0 here).
struct Spring {
  double response = 0.5;
  double dampingFraction = 0.825;
  double blendDuration = 0;

  /// Progress from 0 towards 1 after `seconds` (unit mass, starting at rest); it may
  /// overshoot 1 when under-damped. 0 for times at or before the start.
  double progress(double seconds) const;
  /// Whether the spring is within `tolerance` of 1 and stays there from `seconds` on.
  bool settled(double seconds, double tolerance = 0.001) const;

  bool operator==(const Spring&) const = default;
};

/// Ease in and out (the cubic Bézier 0.42, 0, 0.58, 1) over `duration` seconds.
struct Ease {
  double duration = 0.35;

  /// Progress from 0 to 1 after `seconds`, clamped at both ends.
  double progress(double seconds) const;
  /// The ease-in-ease-out curve at `t` of its length (t clamped to 0…1).
  static double curve(double t);

  bool operator==(const Ease&) const = default;
};

namespace Animations {

/// Moves the battery glyph's level and the share bars of the energy list.
inline constexpr Spring spring{0.7, 0.8, 0};
/// Follows a change of accent.
inline constexpr Ease ease{0.8};

}  // namespace Animations
