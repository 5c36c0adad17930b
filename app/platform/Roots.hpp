#pragma once
// The folders the platform layer reads through, each movable by an environment
// variable so tests and the demo can point them at a fake tree.
#include <filesystem>
#include <optional>

namespace Roots {
/// $ZERITH_SYSFS_ROOT, else "/sys": power supplies, thresholds, thermal zones, DMI, DRM.
std::filesystem::path sysfs();
/// $ZERITH_PROC_ROOT, else "/proc": processes, CPU times, command lines.
std::filesystem::path proc();
/// $ZERITH_SYSTEM_ROOT, else "/": the installed system's own files (programs, service units,
/// the package database) that say what is installed.
std::filesystem::path system();
/// $ZERITH_STORE_ROOT when set and not empty: the storage root override.
std::optional<std::filesystem::path> storeOverride();
}  // namespace Roots
