#include "dashboard/model/ScreenFill.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace ScreenFill {

namespace {
constexpr int alphaOf(std::uint32_t p) { return int(p >> 24); }
constexpr int distance(std::uint32_t a, std::uint32_t b) {
  return std::abs(int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF)) + std::abs(int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF)) +
         std::abs(int(a & 0xFF) - int(b & 0xFF));
}
}  // namespace

std::optional<Result> find(std::span<const std::uint32_t> pixels) {
  constexpr int n = side * side;
  if (pixels.size() != std::size_t(n)) return std::nullopt;
  std::vector<std::uint8_t> visited(n, 0);
  // Every pixel is pushed at most once, so a stack of n entries never overflows.
  std::vector<std::int32_t> stack(n);
  std::size_t top = 0;
  const int centre = side / 2;
  visited[centre * side + centre] = 1;  // the seed is part of the screen without any test
  stack[top++] = centre * side + centre;
  int count = 0;
  int minX = centre, maxX = centre, minY = centre, maxY = centre;
  const auto look = [&](int at, std::uint32_t here) {
    if (visited[at]) return;
    const std::uint32_t there = pixels[at];
    if (alphaOf(there) < minimumAlpha || distance(there, here) > maximumDistance) return;
    visited[at] = 1;
    stack[top++] = at;
  };
  while (top > 0) {
    const int at = stack[--top];
    const int x = at % side, y = at / side;
    ++count;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
    const std::uint32_t here = pixels[at];
    // Right, left, down, up; neighbours outside the picture are skipped.
    if (x + 1 < side) look(at + 1, here);
    if (x > 0) look(at - 1, here);
    if (y + 1 < side) look(at + side, here);
    if (y > 0) look(at - side, here);
  }
  if (count <= smallestRegion) return std::nullopt;

  Result result;
  result.count = count;
  result.mask.assign(n, 0);
  // The region grown by one pixel: a pixel is inside when it or a direct neighbour is in it.
  // Only rows and columns next to the region's box can be inside.
  const int x0 = std::max(0, minX - 1), x1 = std::min(side - 1, maxX + 1);
  const int y0 = std::max(0, minY - 1), y1 = std::min(side - 1, maxY + 1);
  for (int y = y0; y <= y1; ++y) {
    const std::uint8_t* row = &visited[y * side];
    const std::uint8_t* above = y > 0 ? row - side : nullptr;
    const std::uint8_t* below = y < side - 1 ? row + side : nullptr;
    std::uint32_t* out = &result.mask[y * side];
    for (int x = x0; x <= x1; ++x) {
      const bool inside = row[x] || (x > 0 && row[x - 1]) || (x < side - 1 && row[x + 1]) || (above && above[x]) ||
                          (below && below[x]);
      if (inside) out[x] = 0xFFFFFFFFu;
    }
  }
  result.box = {minX / double(side), minY / double(side), (maxX - minX + 1) / double(side),
                (maxY - minY + 1) / double(side)};
  return result;
}

}  // namespace ScreenFill
