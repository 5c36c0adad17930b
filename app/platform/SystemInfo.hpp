#pragma once
// Who this machine is: its model from the firmware's DMI table, the operating system from
// os-release, the kernel from uname; and the compatibility report fed from them.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "rules/Compatibility.hpp"

namespace SystemInfo {

/// "<sysfsRoot>/class/dmi/id/<field>" as text (product_name, sys_vendor, product_serial, …):
/// invalid UTF-8 repaired, spaces, tabs, zero characters and line ends trimmed from both ends.
/// Nothing when unreadable (product_serial needs root), empty, or when `field` is not a plain name.
std::optional<std::string> readDmiString(std::string_view field, const std::filesystem::path& sysfsRoot);
std::optional<std::string> readDmiString(std::string_view field);

/// The assignments of an os-release text (KEY=value, the value optionally in single or double
/// quotes, with \", \\, \$ and \` inside double quotes); comments and malformed lines skipped.
std::map<std::string, std::string> parseOsRelease(std::string_view text);
/// The file's assignments; nothing when it cannot be read.
std::optional<std::map<std::string, std::string>> readOsRelease(const std::filesystem::path& file);

/// What uname reports.
struct Uname {
  std::string sysname;
  std::string release;
  std::string machine;
  bool operator==(const Uname&) const = default;
};
Uname uname();

/// The system's version as shown to the user: PRETTY_NAME, else NAME and VERSION_ID, else the
/// kernel's name and release.
std::string osVersion(const std::optional<std::map<std::string, std::string>>& osRelease, const Uname& kernel);
/// Reads "/etc/os-release" (else "/usr/lib/os-release") and uname.
std::string osVersion();

/// The DMI product name; nothing where the firmware does not say.
std::optional<std::string> model(const std::filesystem::path& sysfsRoot);
/// Vendor and product name, else the product name; nothing where the firmware does not say.
std::optional<std::string> machine(const std::filesystem::path& sysfsRoot);

/// Whether this is an Apple model: the firmware's DMI vendor is Apple's ("Apple Inc." on Intel
/// models), or the device tree names an Apple platform first ("apple,…" on Apple silicon). Only
/// then do Apple's battery cover, prices and pages concern its battery.
bool appleModel(const std::filesystem::path& sysfsRoot);

/// The model identifier: the DMI product name, else "Computer" (`PlatformWords::computerName`).
std::string modelIdentifier(const std::filesystem::path& sysfsRoot);
/// The machine's name: vendor and product name, else the model identifier, else "Computer".
std::string machineName(const std::filesystem::path& sysfsRoot);

/// The compatibility report of this kind of machine. Its processor and system version say
/// nothing about the limit here, so the check is fed a processor and version that stand in no
/// way, and the verdict rests on whether the limit can be switched (`limitSupported`); the
/// version shown is the real one. A limit that this process may only read (`readOnly`) is told
/// apart from one the machine lacks, with the way to let it switch.
Compatibility::Report compatibility(std::optional<bool> limitSupported, std::string realOsVersion,
                                    bool readOnly = false);

}  // namespace SystemInfo
