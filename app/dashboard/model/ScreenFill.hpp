#pragma once
// Finds the screen in a device's picture: a flood fill from the centre over pixels that are
// opaque and close in colour to their neighbour, the mask of that region grown by one pixel,
// and the region's box. No drawing library: the picture is a buffer of 32-bit pixels.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "visual/Rect.hpp"

namespace ScreenFill {

/// The picture is this many pixels on each side.
inline constexpr int side = 512;
/// A pixel joins the region at this alpha or more…
inline constexpr int minimumAlpha = 251;
/// …and with red, green and blue together at most this far from the pixel it was reached from.
inline constexpr int maximumDistance = 17;
/// A region of this many pixels or fewer (5 % of the picture) is no screen.
inline constexpr int smallestRegion = 13107;

struct Result {
  /// One pixel per picture pixel, rows top to bottom: 0xFFFFFFFF (opaque white) on the region
  /// grown by one pixel, 0 elsewhere.
  std::vector<std::uint32_t> mask;
  /// The region's box in unit coordinates of the picture, origin top-left, y growing downwards.
  Rect box;
  /// Pixels of the region, the centre included.
  int count = 0;
};

/// `pixels`: side × side premultiplied ARGB values (0xAARRGGBB), rows top to bottom. Nothing
/// for a buffer of another size or a region of `smallestRegion` pixels or fewer.
std::optional<Result> find(std::span<const std::uint32_t> pixels);

}  // namespace ScreenFill
