#pragma once
// The colours of the dashboard window's background: the window gradient, lighter where
// transparency is allowed, and a soft glow of the accent a third of the way across the top.
#include "visual/Accent.hpp"

struct WindowBackdropLook {
  /// The glow's centre in unit coordinates of the window, and its radii in points.
  static constexpr double kGlowCentreX = 0.32;
  static constexpr double kGlowCentreY = 0;
  static constexpr double kGlowStartRadius = 10;
  static constexpr double kGlowEndRadius = 520;
  Colour top;
  Colour bottom;
  Colour glow;
  /// `opaque` is the reduce-transparency setting.
  static WindowBackdropLook of(const Accent& accent, bool opaque);
  bool operator==(const WindowBackdropLook&) const = default;
};
