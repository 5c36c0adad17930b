#pragma once
// The application's name and identifiers, in one place.
#include <array>
#include <string_view>

namespace AppInfo {
inline constexpr std::string_view name = "Zerith";
inline constexpr std::string_view bundleId = "com.quorvane.tidecap";
inline constexpr std::string_view testBundleId = "com.quorvane.tidecap.debug";

/// The desktop entry the application ships as ("zerith.desktop" without its ending): the
/// "desktop-entry" hint of its notifications, and the application id its processes run
/// under when the desktop starts them from that entry.
inline constexpr std::string_view desktopEntry = "zerith";
/// The name of the application's icon in the icon theme (hicolor), which the desktop entry
/// names: launchers and the notifications that name the entry show it.
inline constexpr std::string_view icon = "zerith";
/// The executables it ships. A process that runs one of them, or runs under the desktop
/// entry's application id, is this application: its bundle identifier is `bundleId`.
inline constexpr std::array<std::string_view, 3> executables{"Zerith", "ZerithApp", "ZerithWidget"};

/// True for a process whose bundle identifier is this application's (release or development build).
constexpr bool isOwnBundle(std::string_view processBundleId) {
  return processBundleId == bundleId || processBundleId == testBundleId;
}
}  // namespace AppInfo
