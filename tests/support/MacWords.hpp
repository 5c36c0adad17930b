#pragma once
// Finds where a text still names the Mac's platform: the Mac (also "iMac", "MacBook"), macOS,
// Apple silicon, System Settings, System Preferences, their Privacy Settings, Finder or the menu
// bar. Case and whole words count, so "machine", "Machine", "mac", "macsmc-battery" and "Find an
// app" are no hit.
#include <optional>
#include <regex>
#include <string>

inline std::optional<std::string> macWord(const std::string& text) {
  static const std::regex words(
      R"(\b(iMac|Mac|MacBook|macOS|OS X|Finder|[Mm]enu bar)\b|Apple silicon|System Settings|System Preferences|Privacy Settings)");
  std::smatch hit;
  if (!std::regex_search(text, hit, words)) return std::nullopt;
  return hit.str();
}

/// Whether a text that names none of those words still says what only a Mac does: a phone or
/// tablet read over Wi-Fi or on the cable, its "Trust" prompt.
inline bool saysWhatAMacDoes(const std::string& text) {
  static const std::regex facts(R"(over Wi-Fi|on Wi-Fi|on the cable|\btap Trust\b)");
  return std::regex_search(text, facts);
}

// Finds where a text still says what only a Mac has or does: its names for the power saver,
// its keys, its display server, its battery recalibration (and that it "ignores the limit while
// this runs"), and Apple as the maker of any battery (Apple's cover, prices and adapters stay,
// for an Apple model only), and the Mac's own services and tools where a Linux desktop has
// others (iCloud Drive, Spotlight, Photos, caffeinate, Apple's accessories and AirPods), the
// notch its screens have, and the chip as what decides whether the limit can be switched; and
// the labels of what macOS alone tells (its thermal state, its notification permission).
inline std::optional<std::string> macFact(const std::string& text) {
  static const std::regex facts(
      R"(Low Power Mode|\bCommand-|⌘|WindowServer|recalibrat|\bCalibration\b|re-learn(s|ing)? the battery|)"
      R"(ignores the limit while this runs|Apple recommends|Apple rates|)"
      R"(\biCloud\b|\bSpotlight\b|\bPhotos is\b|Documents or Desktop|\bcaffeinate\b|Apple's mice|\bAirPods\b|)"
      R"(\b(in|of) the notch\b|^Chip$|^Thermal state$|^Notifications are off$)");
  std::smatch hit;
  if (!std::regex_search(text, hit, facts)) return std::nullopt;
  return hit.str();
}
