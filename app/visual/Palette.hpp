#pragma once

#include "visual/Colour.hpp"

/// Colour tokens: white or black at an opacity for text and surfaces (made for dark
/// backdrops), opaque sRGB for the backdrops themselves.
namespace Palette {

inline constexpr Colour text = Colour::white(0.92);
inline constexpr Colour textSecondary = Colour::white(0.62);
inline constexpr Colour textTertiary = Colour::white(0.55);
inline constexpr Colour onAccent = Colour::black(0.80);
inline constexpr Colour cardFill = Colour::white(0.06);
inline constexpr Colour cardEdge = Colour::white(0.07);
inline constexpr Colour fieldFill = Colour::white(0.09);
inline constexpr Colour hairline = Colour::white(0.07);
inline constexpr Colour backdropTop = Colour::rgb255(26, 21, 48);
inline constexpr Colour backdropBottom = Colour::rgb255(12, 11, 22);
inline constexpr Colour windowTop = Colour::rgb255(14, 13, 24);
inline constexpr Colour windowBottom = Colour::rgb255(9, 8, 15);

}  // namespace Palette
