#pragma once

#include "visual/Accent.hpp"

/// The colours of the backdrop: a dark vertical gradient, lighter where transparency is
/// allowed, and a glow of the accent near the top, screen-blended.
struct BackdropLook {
  static constexpr double kGlowCentreX = 0.5;
  static constexpr double kGlowCentreY = 0.12;
  static constexpr double kGlowStartRadius = 4;
  static constexpr double kGlowEndRadius = 230;

  Colour top;
  Colour bottom;
  Colour glow;

  /// `opaque` is the reduce-transparency setting.
  static BackdropLook of(const Accent& accent, bool opaque);

  bool operator==(const BackdropLook&) const = default;
};
