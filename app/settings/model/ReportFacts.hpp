#pragma once
// The facts the health and diagnostics reports show about this machine and this build, and
// the names the diagnostics report must not show.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/AppConfig.hpp"

namespace ReportFacts {

/// Information-file keys of the version and the build number.
inline constexpr std::string_view versionKey = "CFBundleShortVersionString";
inline constexpr std::string_view buildKey = "CFBundleVersion";

/// The version; "1.0" when the information file has none.
std::string appVersionString(const AppConfig::Info& info = AppConfig::builtInfo());
/// The build number; empty when the information file has none.
std::string buildNumberString(const AppConfig::Info& info = AppConfig::builtInfo());
/// The system's name and version, then the kernel's release in parentheses:
/// "Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64)".
std::string osVersionString();
/// The processor's model name from "cpuinfo" under `procRoot`; "Unknown processor" without one.
std::string chip(const std::filesystem::path& procRoot);

/// The names of the user and the machine as this process finds them.
struct Identity {
  std::optional<std::string> prettyHostName;  // PRETTY_HOSTNAME of /etc/machine-info
  std::optional<std::string> hostName;        // gethostname
  std::optional<std::string> loginName;       // the passwd entry of the real user
  std::optional<std::string> userVariable;    // $USER
  std::optional<std::string> homeVariable;    // $HOME
  std::optional<std::string> passwdHome;      // the passwd entry's home
};
Identity currentIdentity();
/// PRETTY_HOSTNAME from the text of a machine-info file (shell-style quoting).
std::optional<std::string> prettyHostName(const std::string& machineInfo);

/// The computers' names, the user's name and the homes to keep out of a report. The user is
/// the login name, else $USER, else the last part of the home: never nothing while there is
/// any of them.
struct Names {
  std::vector<std::string> computers;
  std::string user;
  std::vector<std::string> homes;
  bool operator==(const Names&) const = default;
};
Names privateNames(const Identity& identity);

}  // namespace ReportFacts
