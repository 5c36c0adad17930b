#pragma once

#include "visual/Accent.hpp"
#include "visual/Colour.hpp"

/// How a pill button looks in a state: prominent buttons are filled with their accent's
/// gradient (the charging green unless a screen gives another), quiet ones with white glass.
struct PillButtonLook {
  static constexpr double kPaddingX = 14;
  static constexpr double kPaddingY = 6;
  static constexpr double kShadowRadius = 8;
  static constexpr double kShadowOffsetY = 2;

  Colour foreground;
  /// The fill from top to bottom (both the same for a flat fill).
  Colour fillTop;
  Colour fillBottom;
  Colour border;
  Colour shadow;
  /// The opacity of the whole button.
  double opacity = 1;

  static PillButtonLook of(bool prominent, bool enabled, bool pressed, const Accent& accent = Accent::charging);

  bool operator==(const PillButtonLook&) const = default;
};
