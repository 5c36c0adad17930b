#pragma once

#include "model/Attention.hpp"
#include "visual/Colour.hpp"

/// The colour pair that follows the tone of what the battery does: `top` starts every
/// accent gradient and colours glows, `bottom` ends the gradient.
struct Accent {
  Colour top;
  Colour bottom;

  static const Accent charging;
  static const Accent holding;
  static const Accent warning;
  static const Accent low;
  static const Accent battery;
  static const Accent calibrating;
  /// The `low` pair under another name: the two compare equal.
  static const Accent alert;

  /// The preset of a tone (init(tone:)).
  static const Accent& of(Attention::Tone tone);

  /// `t` of the way from one pair to another, both colours mixed alike.
  static Accent mix(const Accent& from, const Accent& to, double t);

  bool operator==(const Accent&) const = default;
};

inline constexpr Accent Accent::charging{Colour::rgb255(91, 240, 180), Colour::rgb255(18, 176, 122)};
inline constexpr Accent Accent::holding{Colour::rgb255(108, 210, 255), Colour::rgb255(59, 108, 255)};
inline constexpr Accent Accent::warning{Colour::rgb255(255, 209, 102), Colour::rgb255(255, 138, 61)};
inline constexpr Accent Accent::low{Colour::rgb255(255, 122, 133), Colour::rgb255(229, 48, 74)};
inline constexpr Accent Accent::battery{Colour::rgb255(199, 245, 227), Colour::rgb255(91, 207, 162)};
inline constexpr Accent Accent::calibrating{Colour::rgb255(149, 207, 234), Colour::rgb255(95, 123, 217)};
inline constexpr Accent Accent::alert{Accent::low};
