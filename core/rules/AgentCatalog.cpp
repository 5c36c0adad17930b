#include "rules/AgentCatalog.hpp"

#include <algorithm>
#include <unordered_set>

namespace {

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
  if (!arguments.empty() && Agents::isInterpreter(process.process))
    for (const auto& arg : process.args)
      if (containsAny(arg, arguments)) return true;
  return false;
}

namespace AgentCatalog {

const std::vector<Agent>& all() {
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
  std::unordered_map<std::int32_t, const ProcessEnergy*> byPid;
  byPid.reserve(processes.size());
  for (const auto& p : processes) byPid.try_emplace(p.pid, &p);

  std::unordered_map<std::int32_t, std::string> result;
  std::unordered_set<std::int32_t> visited;
  std::vector<std::int32_t> chain;
  for (const auto& p : processes) {
    if (result.contains(p.pid)) continue;
    visited.clear();
    chain.clear();
    const ProcessEnergy* current = &p;
    std::optional<std::string> found;
    while (current) {
      if (!visited.insert(current->pid).second) break;  // a loop in the parent links
      if (auto known = result.find(current->pid); known != result.end()) {
        found = known->second;
        break;
      }
      chain.push_back(current->pid);
      // The catalog is small; matching by pointer avoids copying an Agent per process.
      const Agent* claimed = nullptr;
      for (const auto& agent : catalog)
        if (agent.matches(*current)) {
          claimed = &agent;
          break;
        }
      if (claimed) {
        found = claimed->name;
        break;
      }
      if (current->parent < 2) break;
      auto parent = byPid.find(current->parent);
      current = parent == byPid.end() ? nullptr : parent->second;
    }
    if (found)
      for (auto pid : chain) result.emplace(pid, *found);
  }
  return result;
}

}  // namespace Agents
