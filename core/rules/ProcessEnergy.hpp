#pragma once
// One process in one energy snapshot: who owns it, its cumulative energy counter
// and the facts that tie it to the same process in the next snapshot.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ProcessEnergy {
  std::int32_t pid = 0;
  /// Display name of the owner: an app's name, "Linux itself", or the executable's file name.
  std::string name;
  /// Identifier of the owning application, when there is one.
  std::optional<std::string> bundleId;
  /// Energy used since the process started; cumulative, never reset while it lives.
  std::uint64_t energyNanojoules = 0;
  /// Executable file name.
  std::string process;
  /// Parent process id; 0 when the process's start record is unreadable.
  std::int32_t parent = 0;
  /// Process start in microseconds since 1970; 0 when the start record is unreadable.
  std::int64_t startedAt = 0;
  /// Executable path.
  std::string path;
  /// The first command-line arguments of an interpreter, for matching agents only. They can
  /// hold secrets: never log, store or return them; the sampler's snapshots leave them empty.
  std::vector<std::string> args;
  /// The AI coding agent the process belongs to.
  std::optional<std::string> agent;

  bool operator==(const ProcessEnergy&) const = default;
};
