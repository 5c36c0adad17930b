#pragma once
// The application's name and identifiers, in one place.
#include <string_view>

namespace AppInfo {
inline constexpr std::string_view name = "Zerith";
inline constexpr std::string_view bundleId = "com.quorvane.tidecap";
inline constexpr std::string_view testBundleId = "com.quorvane.tidecap.debug";

/// True for a process whose bundle identifier is this application's (release or development build).
constexpr bool isOwnBundle(std::string_view processBundleId) {
  return processBundleId == bundleId || processBundleId == testBundleId;
}
}  // namespace AppInfo
