#include "dashboard/model/ScreenFill.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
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
  const std::uint32_t* px = pixels.data();
  std::vector<std::uint8_t> visited(n, 0);
  std::uint8_t* seen = visited.data();
  // A pixel joins when it is opaque enough and close to the region's pixel it is reached from.
  // Which pixels make the region does not depend on the order they are looked at, so the fill
  // walks rows in runs: each popped pixel grows left and right, and the run's pixels look up
  // and down. Every pixel is pushed at most once, so a stack of n entries never overflows.
  const auto joins = [px](int from, int to) {
    const std::uint32_t there = px[to];
    return alphaOf(there) >= minimumAlpha && distance(there, px[from]) <= maximumDistance;
  };
  const std::unique_ptr<std::int32_t[]> stack(new std::int32_t[n]);  // left uninitialised: only pushed entries are read
  std::size_t top = 0;
  const int centre = side / 2;
  seen[centre * side + centre] = 1;  // the seed is part of the screen without any test
  stack[top++] = centre * side + centre;
  int count = 0;
  int minX = centre, maxX = centre, minY = centre, maxY = centre;
  while (top > 0) {
    const int at = stack[--top];
    const int y = at / side;
    const int row = y * side;
    int left = at - row, right = left;
    while (left > 0 && !seen[row + left - 1] && joins(row + left, row + left - 1)) seen[row + --left] = 1;
    while (right < side - 1 && !seen[row + right + 1] && joins(row + right, row + right + 1)) seen[row + ++right] = 1;
    count += right - left + 1;
    minX = std::min(minX, left);
    maxX = std::max(maxX, right);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
    for (int x = left; x <= right; ++x) {
      const int here = row + x;
      if (y + 1 < side && !seen[here + side] && joins(here, here + side)) {
        seen[here + side] = 1;
        stack[top++] = here + side;
      }
      if (y > 0 && !seen[here - side] && joins(here, here - side)) {
        seen[here - side] = 1;
        stack[top++] = here - side;
      }
    }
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
    const std::uint8_t* above = y > 0 ? row - side : row;
    const std::uint8_t* below = y < side - 1 ? row + side : row;
    std::uint32_t* out = &result.mask[y * side];
    const auto inside = [&](int x, std::uint8_t sides) { return (row[x] | sides | above[x] | below[x]) != 0; };
    if (x0 == 0) out[0] = inside(0, row[1]) ? 0xFFFFFFFFu : 0;
    for (int x = std::max(1, x0); x <= std::min(side - 2, x1); ++x)
      out[x] = inside(x, std::uint8_t(row[x - 1] | row[x + 1])) ? 0xFFFFFFFFu : 0u;
    if (x1 == side - 1) out[side - 1] = inside(side - 1, row[side - 2]) ? 0xFFFFFFFFu : 0;
  }
  result.box = {minX / double(side), minY / double(side), (maxX - minX + 1) / double(side),
                (maxY - minY + 1) / double(side)};
  return result;
}

}  // namespace ScreenFill
