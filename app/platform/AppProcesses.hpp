#pragma once
// The running processes of one application (an owner id, as the energy sampler names owners)
// for this user: whether any runs, and asking them to quit.
//
// A process belongs to the user when its /proc entry does; its owner comes from its executable
// and its cgroup (`RusageEnergySource::identify`). The processes asked to quit are the
// application's top ones: those whose parent belongs to another owner, so helpers are left to
// their parent. This process is never asked, nor is another user's.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace AppProcesses {

/// The owner id of a process; nothing for another user's process, the system's, a bare
/// executable or a process that is gone.
std::optional<std::string> ownerOf(const std::filesystem::path& procRoot, std::int32_t pid);

/// This user's processes of `ownerId` whose parent has another owner, by pid;
/// never this process.
std::vector<std::int32_t> topProcesses(const std::filesystem::path& procRoot, const std::string& ownerId);

/// Whether any process of `ownerId` runs for this user.
bool isRunning(const std::filesystem::path& procRoot, const std::string& ownerId);

/// SIGTERM to each of `topProcesses`; the pids asked.
std::vector<std::int32_t> terminate(const std::filesystem::path& procRoot, const std::string& ownerId);

}  // namespace AppProcesses
