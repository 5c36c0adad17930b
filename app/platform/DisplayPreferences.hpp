#pragma once
// Reduce motion and reduce transparency as this desktop sets them. Linux has no one switch for
// either; each desktop keeps its own, and the freedesktop settings portal passes on what it
// knows:
// - the portal's own keys, "org.freedesktop.appearance" "reduced-motion" (1: reduced motion)
//   and "contrast" (1: higher contrast);
// - GNOME's "org.gnome.desktop.interface" "enable-animations" (false: no animations) and
//   "org.gnome.desktop.a11y.interface" "high-contrast", through the portal or, without one,
//   the gsettings tool;
// - KDE's animation speed, "AnimationDurationFactor" in the group [KDE] of "kdeglobals"
//   (0: instant), through the portal's "org.kde.kdeglobals.KDE" or the file itself.
// Each is a choice the user made, and none says "reduce" by default: motion is reduced when
// any of them asks for it, transparency when any asks for higher contrast.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

/// What the views follow.
struct DisplayPreferences {
  bool reduceMotion = false;
  bool reduceTransparency = false;
  bool operator==(const DisplayPreferences&) const = default;
};

/// What the desktop's places said; nothing where a place gave no answer.
struct DesktopAppearance {
  std::optional<std::uint32_t> reducedMotion = std::nullopt;     // portal: 1 reduced motion, else none
  std::optional<std::uint32_t> contrast = std::nullopt;          // portal: 1 higher contrast, else none
  std::optional<bool> enableAnimations = std::nullopt;           // GNOME
  std::optional<bool> highContrast = std::nullopt;               // GNOME
  std::optional<double> animationDurationFactor = std::nullopt;  // KDE: 0 for instant
  bool operator==(const DesktopAppearance&) const = default;

  /// Reduce motion when any place asks for it; reduce transparency for higher contrast.
  DisplayPreferences preferences() const;
};

namespace DesktopAppearanceFiles {

/// The portal's and GNOME's namespaces and keys, and KDE's.
inline constexpr std::string_view portalNamespace = "org.freedesktop.appearance";
inline constexpr std::string_view reducedMotionKey = "reduced-motion";
inline constexpr std::string_view contrastKey = "contrast";
inline constexpr std::string_view gnomeInterface = "org.gnome.desktop.interface";
inline constexpr std::string_view enableAnimationsKey = "enable-animations";
inline constexpr std::string_view gnomeAccessibility = "org.gnome.desktop.a11y.interface";
inline constexpr std::string_view highContrastKey = "high-contrast";
inline constexpr std::string_view kdeGlobals = "org.kde.kdeglobals.KDE";
inline constexpr std::string_view animationFactorKey = "AnimationDurationFactor";

/// "AnimationDurationFactor" of the group [KDE] in the text of a "kdeglobals" file; nothing
/// when it is missing or not a number.
std::optional<double> animationFactor(std::string_view kdeglobals);
/// A gsettings boolean as the tool prints it ("true" or "false" and a line feed).
std::optional<bool> gsettingsBoolean(std::string_view output);
/// "<config>/kdeglobals": $XDG_CONFIG_HOME when absolute, else "$HOME/.config".
std::filesystem::path kdeglobals();
/// dconf's database of this user, which changes whenever a GNOME setting does.
std::filesystem::path dconfUser();

}  // namespace DesktopAppearanceFiles

/// The desktop's preferences as the application reads them; tests give a fixed one.
class DisplayPreferencesSource {
 public:
  virtual ~DisplayPreferencesSource() = default;
  virtual DisplayPreferences current() const = 0;
  /// Calls `onChange` on the main thread after each change of `current()`; nothing stops it.
  virtual void watch(std::function<void()> onChange) = 0;
};
