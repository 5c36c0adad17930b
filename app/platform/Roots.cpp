#include "platform/Roots.hpp"

#include <cstdlib>

namespace {
std::optional<std::filesystem::path> env(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::filesystem::path(value);
}
}  // namespace

namespace Roots {
std::filesystem::path sysfs() { return env("ZERITH_SYSFS_ROOT").value_or("/sys"); }
std::filesystem::path proc() { return env("ZERITH_PROC_ROOT").value_or("/proc"); }
std::filesystem::path system() { return env("ZERITH_SYSTEM_ROOT").value_or("/"); }
std::optional<std::filesystem::path> storeOverride() { return env("ZERITH_STORE_ROOT"); }
}  // namespace Roots
