/*
 * Gathers candidate folders from the environment and the password database, then picks the storage
 * root by fixed precedence. Gathering and choosing are separate steps, so the choice rests on its
 * inputs and, for relative paths, the current folder; storeRoot joins the two.
 */
#include "platform/StoreRoot.hpp"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "platform/Roots.hpp"

namespace fs = std::filesystem;

namespace {
std::optional<fs::path> homeVariable(const char* name) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset, so HOME="" still leads to the password database.
  if (!value || !*value) return std::nullopt;
  return fs::path(value);
}

std::optional<fs::path> passwordHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives 0 and a null result, so both are tested.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
      !*found->pw_dir)
    return std::nullopt;
  return fs::path(found->pw_dir);
}
}  // namespace

fs::path resolveStoreRoot(const StoreRootInputs& inputs) {
  if (inputs.storeOverride && !inputs.storeOverride->empty()) return fs::absolute(*inputs.storeOverride);
  // A relative XDG_DATA_HOME is invalid and ignored.
  if (inputs.xdgDataHome && inputs.xdgDataHome->is_absolute()) return *inputs.xdgDataHome / "Tidecap";
  const fs::path home = inputs.home && !inputs.home->empty() ? *inputs.home : fs::current_path();
  return fs::absolute(home) / ".local" / "share" / "Tidecap";
}

StoreRootInputs currentStoreRootInputs() {
  StoreRootInputs inputs;
  inputs.storeOverride = Roots::storeOverride();
  inputs.xdgDataHome = homeVariable("XDG_DATA_HOME");
  inputs.home = homeVariable("HOME");
  if (!inputs.home) inputs.home = passwordHome();
  return inputs;
}

const fs::path& storeRoot() {
  // Initialised once; later changes of environment or current folder do not move it.
  static const fs::path root = resolveStoreRoot(currentStoreRootInputs());
  return root;
}
