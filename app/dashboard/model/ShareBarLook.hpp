#pragma once

/// The share bar of an energy row: a 5-point capsule track with a fill of `fraction` of its
/// width, never thinner than 4 points when anything is drawn, and a glow once past half.
namespace ShareBarLook {

inline constexpr double kHeight = 5;
inline constexpr double kLeastFill = 4;
inline constexpr double kGlowRadius = 5;

/// The fill's width in a track `width` points wide: the whole track from 1 on, none at 0 or
/// below (or for a fraction that is not a number), else the share but at least 4 points.
double fillWidth(double fraction, double width);
/// The glow's opacity: 0.5 above half a bar, else none.
double glowOpacity(double fraction);

}  // namespace ShareBarLook
