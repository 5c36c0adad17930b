#pragma once
// The known AI coding agents, the test that claims one process for an agent, and the
// walk up the parent chain that lends a process the agent of its nearest matching ancestor.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "rules/ProcessEnergy.hpp"

struct Agent {
  /// Display name; also `ProcessEnergy::agent` and the name of the agent's energy row.
  std::string name;
  /// Identifiers of the agent's desktop application, compared whole.
  std::vector<std::string> bundleIds;
  /// Fragments of an executable path.
  std::vector<std::string> paths;
  /// Executable file names, compared whole.
  std::vector<std::string> processes;
  /// Fragments of a command-line argument; consulted only for interpreter processes.
  std::vector<std::string> arguments;
  /// Carried in the catalog; no rule reads it.
  bool verified = false;

  /// Whether this agent claims the process: bundle identifier, path fragment, executable
  /// name, then (interpreters only) an argument fragment.
  bool matches(const ProcessEnergy& process) const;

  bool operator==(const Agent&) const = default;
};

namespace AgentCatalog {
/// Every known agent, in catalog order (earlier entries win a process two would claim).
const std::vector<Agent>& all();
/// The first catalog entry of exactly this name.
std::optional<Agent> named(std::string_view name);
}  // namespace AgentCatalog

namespace Agents {
/// "node", "bun", "deno", and any name that begins with "python" (case-sensitive).
bool isInterpreter(std::string_view process);
/// The first agent of `catalog` that claims the process.
std::optional<Agent> match(const ProcessEnergy& process, const std::vector<Agent>& catalog);
/// Process id to agent name for every process that is an agent's or descends from one
/// through processes of the same list; the nearest matching ancestor (itself included) wins.
std::unordered_map<std::int32_t, std::string> assign(const std::vector<ProcessEnergy>& processes,
                                                     const std::vector<Agent>& catalog);
/// The same walk, with the agent that claims the process at each index of `processes` told by
/// `claims` (nothing for none): for a caller that already knows it from an earlier snapshot.
std::unordered_map<std::int32_t, std::string> assign(const std::vector<ProcessEnergy>& processes,
                                                     const std::function<const Agent*(std::size_t)>& claims);
}  // namespace Agents
