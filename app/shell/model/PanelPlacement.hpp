#pragma once
// Where the panel window opens and how tall it may grow.
#include <optional>

#include "visual/Rect.hpp"

namespace PanelPlacement {

/// The panel's width in points.
inline constexpr double width = 340;
/// Kept free under the panel on its screen.
inline constexpr double screenMargin = 40;
/// The tallest panel when no screen is known.
inline constexpr double fallbackMaxHeight = 760;

/// The panel's frame of `height` (at most the screen's): centred under `anchor` (the status
/// icon or its stand-in), above it when the anchor sits in the lower half of `available` (the
/// screen's available area), always kept inside `available`. Without an anchor, at the top
/// right of `available`.
Rect frame(const std::optional<Rect>& anchor, const Rect& available, double height);

/// The panel's tallest height: the available height of its own screen less the margin, or
/// the fallback without a screen.
double maxHeight(std::optional<double> availableHeight);

}  // namespace PanelPlacement
