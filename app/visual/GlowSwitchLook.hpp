#pragma once

#include "visual/Accent.hpp"
#include "visual/Animations.hpp"
#include "visual/Rect.hpp"

/// How the glow switch looks: a 46 × 28 capsule track with a 22-point knob, the knob at
/// the trailing end when on. `position` runs from 0 (off) to 1 (on) while the knob slides.
struct GlowSwitchLook {
  static constexpr double kWidth = 46;
  static constexpr double kHeight = 28;
  static constexpr double kKnobInset = 3;
  static constexpr double kSpacing = 12;
  static constexpr double kMinimumGap = 8;
  /// The knob slides with this spring.
  static constexpr Spring kSpring{0.3, 0.75, 0};

  Colour trackTop;
  Colour trackBottom;
  Colour border;
  Colour shadow;
  Rect knob;

  static GlowSwitchLook of(bool on, const Accent& accent, double position);

  bool operator==(const GlowSwitchLook&) const = default;
};
