#pragma once
// The storage root: the one folder that holds every JSON file of the
// application. Both executables and the MCP server find it through `storeRoot`.
#include <filesystem>
#include <optional>

/// What the storage root is chosen from.
struct StoreRootInputs {
  std::optional<std::filesystem::path> storeOverride;  // $ZERITH_STORE_ROOT
  std::optional<std::filesystem::path> xdgDataHome;    // $XDG_DATA_HOME
  std::optional<std::filesystem::path> home;           // $HOME, else the user's home from the password database
};

/// The override when set; else "$XDG_DATA_HOME/Tidecap" when that is an absolute
/// path; else "<home>/.local/share/Tidecap". A relative override is made
/// absolute against the current folder, so the root does not move later.
std::filesystem::path resolveStoreRoot(const StoreRootInputs& inputs);

/// The inputs of this process, read from its environment.
StoreRootInputs currentStoreRootInputs();

/// The storage root of this process: resolved on first use, then fixed. It does
/// not create the folder.
const std::filesystem::path& storeRoot();
