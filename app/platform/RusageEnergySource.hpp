#pragma once
// One snapshot of the energy every other process has used since it started, with who owns
// each process (an application, the system itself, or a bare executable) and its AI agent.
//
// Linux has no per-process energy counter. A process's energy is its processor time
// (utime + stime of /proc/<pid>/stat) times a power per busy core, accumulated sample by
// sample so the counter only grows while the process lives:
// - where the RAPL package counters under <sysfs>/class/powercap are readable, the power per
//   busy core is the package energy used since the previous sample divided by the busy
//   processor time of all cores in that span (/proc/stat), so the package's energy is shared
//   out by processor time, never above `kMostWattsPerBusyCore`;
// - otherwise a constant, `kWattsPerBusyCore`.
//
// Owners are decided per process, once per pid and start time (names read from units and
// processes are made valid UTF-8 as they come in):
// - kernel threads, and processes of systemd's system slice, init scope or the user
//   manager's session, background and init units, are the system ("Linux itself");
// - a process in an application's unit (app-[<launcher>-]<id>-<random>.scope,
//   app-[<launcher>-]<id>[@<random>].service, snap.<name>.<app>...) belongs to that
//   application: its identifier is the desktop-file id, its name the entry's Name=;
// - otherwise daemons and helpers under /usr/libexec, /usr/lib/systemd, /lib/systemd,
//   /usr/sbin and /sbin are the system, and everything else is named after its executable;
// - a process whose executable cannot be read (another user's) is left out unless its unit
//   makes it the system's;
// - this application's own processes (the executable this process runs or one of its siblings,
//   in whatever unit they run, such as a terminal's that started it; else one of its executables
//   outside an application's unit, or its desktop entry's unit) carry its bundle identifier, so
//   the checks that leave it out recognise them.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rules/AgentCatalog.hpp"
#include "rules/ProcessEnergy.hpp"

/// Power of one busy processor core when no package energy counter can be read, in watts.
inline constexpr double kWattsPerBusyCore = 2.0;
/// The most one busy core is taken to draw, in watts: no processor core comes near it.
inline constexpr double kMostWattsPerBusyCore = 100.0;

class RusageEnergySource {
 public:
  /// Who owns a process.
  struct Owner {
    std::string name;                     // display name ("Linux itself" for the system)
    std::optional<std::string> bundleId;  // the application's id; absent for system and bare executables
    std::string process;                  // executable file name; a program run from memory's process name
    std::string path;                     // executable path (empty for kernel threads)
    bool operator==(const Owner&) const = default;
  };

  /// Owner cache entries kept before the cache starts over.
  static constexpr std::size_t kOwnerCacheLimit = 4096;
  /// Most processes one snapshot visits.
  static constexpr std::size_t kListingLimit = 4096;

  explicit RusageEnergySource(std::filesystem::path procRoot, std::filesystem::path sysfsRoot);
  /// Reads $ZERITH_PROC_ROOT and $ZERITH_SYSFS_ROOT.
  RusageEnergySource();

  /// One snapshot, in listing order, of every process with energy above 0, with its agent.
  /// The records carry no arguments. Never fails: an empty list when nothing could be read.
  std::vector<ProcessEnergy> sample();

  /// Who owns the process with this id now; nothing when it cannot be told.
  std::optional<Owner> owner(std::int32_t pid);

  /// The naming rule: the owner's name and identifier for an executable path and the
  /// process's cgroup path (the "0::" line of /proc/<pid>/cgroup). `process` is the name a
  /// process outside an application goes by: its executable's file name, or for a program run
  /// from memory its process name.
  static std::pair<std::string, std::optional<std::string>> identify(const std::string& path, const std::string& cgroup,
                                                                      const std::string& process);
  static std::pair<std::string, std::optional<std::string>> identify(const std::string& path,
                                                                      const std::string& cgroup);
  /// Whether an executable path is this program's: what this process runs (/proc/self/exe), or
  /// one of the program's executables beside it.
  static bool isOwnExecutable(const std::string& path);

 private:
  /// The first `limit` command-line arguments of a process (argument 0 included). Read only
  /// to match agents: they can hold secrets, so they stay in this object and are never logged.
  std::vector<std::string> processArguments(std::int32_t pid, std::size_t limit);

  struct Known {
    std::int64_t startedAt = 0;
    std::optional<Owner> owner;  // nothing: the process is left out
    std::vector<std::string> args;
    std::uint64_t ticks = 0;
    double nanojoules = 0;
    const Agent* claimedBy = nullptr;  // the catalog agent that claims the process itself
    std::int32_t parent = 0;
    std::uint64_t generation = 0;      // the sample that last listed it
  };

  std::optional<Owner> ownerLocked(std::int32_t pid, bool kernelThread, const std::string& comm);
  std::string readCgroup(std::int32_t pid);
  double wattsPerBusyCore();
  std::int64_t bootMicros();

  std::filesystem::path procRoot_;
  std::filesystem::path sysfsRoot_;
  std::mutex lock_;  // sample and owner never overlap on one instance
  std::unordered_map<std::string, Owner> owners_;
  std::unordered_map<std::int32_t, Known> known_;
  std::int32_t me_;
  long ticksPerSecond_;
  std::optional<std::int64_t> bootMicros_;
  // Package energy share: the previous reading, and the last figure.
  std::optional<std::pair<double, std::uint64_t>> lastPackage_;  // joules, busy ticks
  double watts_ = kWattsPerBusyCore;
  std::uint64_t generation_ = 0;
  // The last agent assignment; it holds while no process comes, goes or changes parent.
  std::unordered_map<std::int32_t, std::string> agents_;
};
