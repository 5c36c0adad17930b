/*
 * Decides which processes belong to an AI coding agent and lends that claim to their descendants.
 * Agent::matches tests one process against one entry, and the catalog overload of assign wraps
 * that test in a callback for the overload that walks the parent links. The first entry that
 * matches wins, so the order of the catalog is part of the result. The walk records both outcomes,
 * found and not found, so a later process can stop at the first ancestor already settled.
 */
#include "rules/AgentCatalog.hpp"

#include <algorithm>
#include <unordered_set>

namespace {

// An empty list matches nothing, but an empty fragment would be found in every text, so no entry
// may hold one.
bool containsAny(const std::string& text, const std::vector<std::string>& fragments) {
  return std::any_of(fragments.begin(), fragments.end(),
                     [&](const std::string& f) { return text.find(f) != std::string::npos; });
}

bool holds(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool Agent::matches(const ProcessEnergy& process) const {
  if (process.bundleId && holds(bundleIds, *process.bundleId)) return true;
  if (containsAny(process.path, paths)) return true;
  if (holds(processes, process.process)) return true;
  // An interpreter's own name says nothing about the agent, but the script path among its
  // arguments does: "node" with an argument holding "/@google/gemini-cli/" is Gemini CLI, while an
  // editor given the same argument is not claimed here.
  if (!arguments.empty() && Agents::isInterpreter(process.process))
    for (const auto& arg : process.args)
      if (containsAny(arg, arguments)) return true;
  return false;
}

namespace AgentCatalog {

const std::vector<Agent>& all() {
  // The values are positional and four neighbouring fields share one type, so reordering the
  // fields of Agent would still compile but shift these lists into the wrong tests.
  static const std::vector<Agent> catalog{
      {"Claude", {"com.anthropic.claudefordesktop"}, {}, {}, {}, true},
      {"Claude Code", {}, {"/@anthropic-ai/claude-code/", "/.local/share/claude/versions/"}, {}, {}, true},
      {"ChatGPT", {"com.openai.chat"}, {}, {}, {}, false},
      {"Codex", {}, {"/@openai/codex/", "/Caskroom/codex/"}, {"codex"}, {}, false},
      {"Cursor", {"com.todesktop.230313mzl4w4u92"}, {}, {}, {}, false},
      {"Cursor CLI", {}, {"/.local/share/cursor-agent/"}, {"cursor-agent"}, {}, false},
      {"Gemini CLI", {}, {}, {"gemini"}, {"/@google/gemini-cli/"}, false},
      {"GitHub Copilot CLI", {}, {}, {}, {"/@github/copilot/"}, false},
      {"Windsurf", {"com.exafunction.windsurf"}, {}, {}, {}, false},
      {"Aider", {}, {}, {"aider"}, {"/bin/aider"}, false},
      {"OpenCode", {}, {"/opencode-ai/"}, {"opencode"}, {}, false},
      {"Amp", {}, {}, {}, {"/@sourcegraph/amp/"}, false},
      {"Qwen Code", {}, {}, {}, {"/@qwen-code/qwen-code/"}, false},
  };
  return catalog;
}

std::optional<Agent> named(std::string_view name) {
  for (const auto& agent : all())
    if (agent.name == name) return agent;
  return std::nullopt;
}

}  // namespace AgentCatalog

namespace Agents {

bool isInterpreter(std::string_view process) {
  return process == "node" || process == "bun" || process == "deno" || process.starts_with("python");
}

std::optional<Agent> match(const ProcessEnergy& process, const std::vector<Agent>& catalog) {
  for (const auto& agent : catalog)
    if (agent.matches(process)) return agent;
  return std::nullopt;
}

std::unordered_map<std::int32_t, std::string> assign(const std::vector<ProcessEnergy>& processes,
                                                     const std::vector<Agent>& catalog) {
  // Hands out pointers into `catalog` instead of using match, which returns a copy; they stay
  // valid because the caller's vector outlives this call.
  return assign(processes, [&](std::size_t i) -> const Agent* {
    for (const auto& agent : catalog)
      if (agent.matches(processes[i])) return &agent;
    return nullptr;
  });
}

std::unordered_map<std::int32_t, std::string> assign(const std::vector<ProcessEnergy>& processes,
                                                     const std::function<const Agent*(std::size_t)>& claims) {
  // pid -> index of its first record
  std::unordered_map<std::int32_t, std::size_t> byPid;
  byPid.reserve(processes.size());
  // try_emplace keeps the first record when a pid occurs twice, so later duplicates never act as a
  // parent.
  for (std::size_t i = 0; i < processes.size(); ++i) byPid.try_emplace(processes[i].pid, i);

  std::unordered_map<std::int32_t, std::string> result;
  // Pids whose walk ended without an agent: walking them again would end the same way.
  std::unordered_set<std::int32_t> none;
  std::unordered_set<std::int32_t> visited;
  std::vector<std::int32_t> chain;
  for (std::size_t start = 0; start < processes.size(); ++start) {
    if (result.contains(processes[start].pid) || none.contains(processes[start].pid)) continue;
    visited.clear();
    chain.clear();
    std::optional<std::size_t> current = start;
    const std::string* found = nullptr;
    while (current) {
      const ProcessEnergy& p = processes[*current];
      if (!visited.insert(p.pid).second) break;  // a loop in the parent links
      if (auto known = result.find(p.pid); known != result.end()) {
        found = &known->second;
        break;
      }
      if (none.contains(p.pid)) break;
      // Added only after the checks above, so the chain holds just the pids that are still
      // undecided.
      chain.push_back(p.pid);
      if (const Agent* claimed = claims(*current)) {
        found = &claimed->name;
        break;
      }
      // Parents 0 and 1 are the system's own root processes, so the walk ends there; a parent that
      // is not in the list ends it as well.
      if (p.parent < 2) break;
      auto parent = byPid.find(p.parent);
      current = parent == byPid.end() ? std::nullopt : std::optional<std::size_t>(parent->second);
    }
    if (found) {
      const std::string name = *found;  // `found` may point into `result`, which grows below
      // The whole chain gets the name: if 30 descends from 20 and 20 from 10, and only 10 is
      // claimed, starting at 30 settles all three. If 20 is claimed too, the walk stops there and
      // 10 is left for its own turn.
      for (auto pid : chain) result.emplace(pid, name);
    } else {
      none.insert(chain.begin(), chain.end());
    }
  }
  return result;
}

}  // namespace Agents
