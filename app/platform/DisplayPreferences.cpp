/*
 * Reduces the answers of several desktops about motion and contrast to two yes-or-no preferences,
 * and holds the parsers and paths that go with those answers. A setting that is missing or cannot
 * be parsed stays empty and so never asks for a reduction. The parsers work on text handed to
 * them, and the path functions just read the environment; neither opens a file.
 */
#include "platform/DisplayPreferences.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// The result is a view into the caller's text and lives no longer than it.
std::string_view trimmedSetting(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::filesystem::path configHome() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config && std::filesystem::path(config).is_absolute())
    return config;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/") / ".config";
}

}  // namespace

DisplayPreferences DesktopAppearance::preferences() const {
  DisplayPreferences p;
  // An empty optional equals no value, so `== false` holds for an explicit false alone;
  // `!enableAnimations` would also be true when nobody answered.
  p.reduceMotion = reducedMotion == 1u || enableAnimations == false ||
                   (animationDurationFactor && *animationDurationFactor <= 0.0);
  p.reduceTransparency = contrast == 1u || highContrast == true;
  return p;
}

namespace DesktopAppearanceFiles {

std::optional<double> animationFactor(std::string_view text) {
  bool inGroup = false;
  std::optional<double> found;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = trimmedSetting(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.starts_with('[')) {
      inGroup = line == "[KDE]";
      continue;
    }
    if (!inGroup || !line.starts_with(animationFactorKey)) continue;
    std::string_view rest = trimmedSetting(line.substr(animationFactorKey.size()));
    if (!rest.starts_with('=')) continue;  // another key with this one's name as its start
    // Copied because strtod needs a terminating null, which a view into the text lacks.
    const std::string value(trimmedSetting(rest.substr(1)));
    if (value.empty()) continue;
    char* stop = nullptr;
    const double number = std::strtod(value.c_str(), &stop);
    // The whole value must be a number: "0.5x" stops early and is skipped, leaving an earlier
    // valid one in place.
    if (stop != value.c_str() + value.size() || !std::isfinite(number)) continue;
    found = number;  // the last one in the file counts, as KDE reads it
  }
  return found;
}

// Unexpected output gives nothing rather than false, since false for "enable-animations" would
// mean reduced motion.
std::optional<bool> gsettingsBoolean(std::string_view output) {
  const std::string_view value = trimmedSetting(output.substr(0, output.find('\n')));
  if (value == "true") return true;
  if (value == "false") return false;
  return std::nullopt;
}

std::filesystem::path kdeglobals() { return configHome() / "kdeglobals"; }

std::filesystem::path dconfUser() { return configHome() / "dconf" / "user"; }

}  // namespace DesktopAppearanceFiles
