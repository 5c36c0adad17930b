/*
 * Checks how running processes are attributed to known coding agents. Agents::match() looks at a
 * single process: its bundle identifier, path, name and, for interpreters, the script in its
 * arguments. Agents::assign() uses the parent links to give a process the agent found nearest
 * above it, and returns a map from pid to agent name. A process without an agent has no entry in
 * that map.
 */
#include <gtest/gtest.h>

#include "rules/AgentCatalog.hpp"

namespace {

// An empty path becomes /usr/bin/ plus the process name, so the shells and tools in the tests get
// an ordinary path.
ProcessEnergy proc(std::int32_t pid, std::int32_t parent, std::string process, std::string path = {},
                   std::optional<std::string> bundleId = {}, std::vector<std::string> args = {}) {
  ProcessEnergy p;
  p.pid = pid;
  p.parent = parent;
  p.process = std::move(process);
  p.name = p.process;
  p.path = path.empty() ? "/usr/bin/" + p.process : std::move(path);
  p.bundleId = std::move(bundleId);
  p.args = std::move(args);
  return p;
}

// Turns a missing pid into nullopt, which lets the tests compare it directly.
std::optional<std::string> agentOf(const std::unordered_map<std::int32_t, std::string>& map, std::int32_t pid) {
  auto it = map.find(pid);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

TEST(AgentCatalog, MatchesByIdentifierPathNameAndInterpreterArgument) {
  const auto& catalog = AgentCatalog::all();
  // The count is fixed, so adding an agent to the catalog means changing this number as well.
  ASSERT_EQ(catalog.size(), 13u);
  auto name = [&](const ProcessEnergy& p) {
    auto a = Agents::match(p, catalog);
    return a ? a->name : std::string("-");
  };
  EXPECT_EQ(name(proc(1, 1, "ChatGPT", "/opt/ChatGPT/chatgpt", "com.openai.chat")), "ChatGPT");
  EXPECT_EQ(name(proc(1, 1, "node", "/usr/bin/node", {}, {"node", "/usr/lib/node_modules/@google/gemini-cli/dist/index.js"})),
            "Gemini CLI");
  // The script path names Gemini CLI again, but ruby is not among the interpreters, so its
  // arguments are not considered.
  EXPECT_EQ(name(proc(1, 1, "ruby", "/usr/bin/ruby", {}, {"ruby", "/usr/lib/node_modules/@google/gemini-cli/x"})), "-");
  EXPECT_EQ(name(proc(1, 1, "codex", "/anywhere/codex")), "Codex");
  EXPECT_EQ(name(proc(1, 1, "agent", "/home/a/.local/share/cursor-agent/versions/1/agent")), "Cursor CLI");
  EXPECT_EQ(name(proc(1, 1, "claude", "/home/a/.local/share/claude/versions/1.0/claude")), "Claude Code");
  EXPECT_EQ(name(proc(1, 1, "python3.12", "/usr/bin/python3.12", {}, {"python3", "/home/a/.venv/bin/aider"})), "Aider");

  // A version suffix is accepted, as in python3.12. Case counts, and nodejs is not taken for node.
  EXPECT_TRUE(Agents::isInterpreter("python3.12"));
  EXPECT_TRUE(Agents::isInterpreter("bun"));
  EXPECT_FALSE(Agents::isInterpreter("Python"));
  EXPECT_FALSE(Agents::isInterpreter("nodejs"));

  ASSERT_TRUE(AgentCatalog::named("Claude Code"));
  EXPECT_TRUE(AgentCatalog::named("Claude Code")->bundleIds.empty());
  // The lookup needs the exact display name; the process name "claude" finds nothing.
  EXPECT_EQ(AgentCatalog::named("claude"), std::nullopt);
}

TEST(AgentCatalog, AssignWalksUpThroughShellsAndEditors) {
  // Children stand before their parents here, so the result cannot depend on the order of the
  // list.
  const std::vector<ProcessEnergy> list{
      proc(300, 200, "cargo"),                                  // under a shell under the desktop app
      proc(200, 100, "bash"),
      proc(100, 1, "chatgpt", "/opt/ChatGPT/chatgpt", "com.openai.chat"),
      // An editor (Cursor) runs a terminal in which Codex runs a test: Codex wins below it.
      proc(400, 1, "cursor", "/opt/cursor/cursor", "com.todesktop.230313mzl4w4u92"),
      proc(410, 400, "zsh"),
      proc(420, 410, "codex", "/home/a/.npm/bin/codex"),
      proc(430, 420, "pytest"),
      // A parent missing from the list breaks the chain.
      proc(510, 500, "make"),
      // A loop in the parent links.
      proc(600, 601, "a"),
      proc(601, 600, "b"),
      proc(700, 1, "vim"),
  };
  const auto map = Agents::assign(list, AgentCatalog::all());
  // Process 300 has no match of its own and goes up through 200, the shell, to 100, the desktop
  // app.
  EXPECT_EQ(agentOf(map, 300), "ChatGPT");
  EXPECT_EQ(agentOf(map, 200), "ChatGPT");
  EXPECT_EQ(agentOf(map, 100), "ChatGPT");
  EXPECT_EQ(agentOf(map, 410), "Cursor");
  EXPECT_EQ(agentOf(map, 420), "Codex");
  // From 430 the walk meets Codex at 420 and stops there, before it would reach Cursor at 400.
  EXPECT_EQ(agentOf(map, 430), "Codex");
  EXPECT_EQ(agentOf(map, 510), std::nullopt);
  // 600 and 601 are each other's parent. The walk has to notice this and end without an agent
  // instead of going round forever.
  EXPECT_EQ(agentOf(map, 600), std::nullopt);
  EXPECT_EQ(agentOf(map, 601), std::nullopt);
  // Its parent, 1, is not in the list either, so the chain ends at vim itself, which matches no
  // agent.
  EXPECT_EQ(agentOf(map, 700), std::nullopt);
}

}  // namespace
