#pragma once
// Whole numbers from values that may be huge or not a number (figures read from
// files and kernel attributes): a plain cast of such a value is undefined.
#include <cmath>
#include <cstdint>
#include <limits>

namespace Numbers {

/// `value` (already rounded as the caller wants) as an int: beyond the range gives
/// its nearest end, not a number gives `ifNaN`.
inline int clampedInt(double value, int ifNaN = 0) {
  if (std::isnan(value)) return ifNaN;
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

/// The same for a 64-bit integer (whose largest value a double cannot hold exactly).
inline long long clampedLongLong(double value, long long ifNaN = 0) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (std::isnan(value)) return ifNaN;
  if (value < -kTwoTo63 + 1) return std::numeric_limits<long long>::min();
  if (value >= kTwoTo63) return std::numeric_limits<long long>::max();
  return static_cast<long long>(value);
}

/// The same for an unsigned 64-bit integer: below 0 or not a number gives 0.
inline std::uint64_t clampedUInt64(double value) {
  constexpr double kTwoTo64 = 18446744073709551616.0;
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= kTwoTo64) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(value);
}

/// A 64-bit integer as an int, its nearest end when beyond the range.
inline int clampedInt(long long value) {
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

}  // namespace Numbers
