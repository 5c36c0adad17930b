#pragma once
// The page that says how to let Zerith switch the charge limit (only root may write the battery's
// charge threshold until a udev rule allows it). It ships with the programs: the build copies it
// to <build>/share/doc/zerith/ and an installation puts it in <prefix>/share/doc/zerith/, beside
// the udev rule it installs, so it is found from the executable's folder (app/ or widget/ in the
// build, bin/ or libexec/zerith/ in an installation).
#include <filesystem>
#include <optional>
#include <string>

namespace AccessPage {

/// The page's file name, in the repository's docs/ and in share/doc/zerith/.
inline constexpr const char* kFileName = "charge-limit-access.md";

/// The page beside the executable in `executableFolder` (share/doc/zerith/ under the build folder or
/// the installation's prefix, OwnProgram::prefixOf), when it is a regular file there.
std::optional<std::filesystem::path> beside(const std::filesystem::path& executableFolder);
/// The page beside this process's executable.
std::optional<std::filesystem::path> find();
/// The page's absolute path as a text names it, empty where it was not shipped.
std::string where();

}  // namespace AccessPage
