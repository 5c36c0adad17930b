#pragma once
// Finds where a text still names the Mac's platform: the Mac (also "iMac", "MacBook"), macOS,
// Apple silicon, System Settings, System Preferences, their Privacy Settings, or Finder. Case and
// whole words count, so "machine", "Machine", "mac", "macsmc-battery" and "Find an app" are no hit.
#include <optional>
#include <regex>
#include <string>

inline std::optional<std::string> macWord(const std::string& text) {
  static const std::regex words(
      R"(\b(iMac|Mac|MacBook|macOS|OS X|Finder)\b|Apple silicon|System Settings|System Preferences|Privacy Settings)");
  std::smatch hit;
  if (!std::regex_search(text, hit, words)) return std::nullopt;
  return hit.str();
}
