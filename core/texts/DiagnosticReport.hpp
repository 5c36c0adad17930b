#pragma once
// The plain-text report a user sends to support: a header of facts, this run's log lines with
// the home folder shortened and every line that names the computer or the user left out, and
// a closing note. Pure: the application gathers the facts and the lines.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/BatterySnapshot.hpp"

namespace DiagnosticReport {

/// The most log lines a report carries.
inline constexpr std::size_t cap = 200;

struct Header {
  std::string app;    // the application's version
  std::string build;  // its build number
  std::string macOS;  // the operating system's version text
  std::string model;  // the machine's model identifier
  std::string macName;
  std::string chip;     // the processor
  std::string limit;    // the wording of `limit`
  std::string control;  // "available" or "unavailable"
  std::string level;    // the detail level's title
  std::string session;  // "yes" or "no"
  bool operator==(const Header&) const = default;
};

/// Who the report must not name.
struct Private {
  /// The computer's names (its pretty name and its host name); empty ones are ignored.
  std::vector<std::string> computers;
  /// The user's login name; empty is ignored.
  std::string user;
  /// The user's home folders, shortened to "~"; empty ones and "/" are ignored.
  std::vector<std::string> homes;
};

/// "on at 80%", "off", or "unknown" when unavailable or without a state.
std::string limit(const std::optional<LimitState>& state);
/// The line with each home folder shortened to "~" where "/" or the end of the path follows;
/// nothing when it still names a computer or the user as a whole word (no letter, digit or "_"
/// right before or after), in any letter case.
std::optional<std::string> redact(const std::string& line, const Private& names);
/// The whole report: the header's lines, an empty line, the last `cap` lines that survive
/// `redact`, an empty line when there was any, and the closing note.
std::string build(const Header& header, const std::vector<std::string>& lines, const Private& names);
/// The system's version text without a leading "macOS ", when it has one.
std::string withoutMacOSPrefix(const std::string& version);

}  // namespace DiagnosticReport
