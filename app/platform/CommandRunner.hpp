#pragma once
// Runs one system tool and captures what it prints.
#include <atomic>
#include <optional>
#include <string>
#include <vector>

/// Seconds a timed-out tool gets between the termination request and the kill.
inline constexpr double kCommandTerminationGraceSeconds = 0.5;

/// Runs the executable at `path` (no shell, no search of PATH) with `arguments`, each passed as
/// one argument, and gives its whole standard output as UTF-8 (invalid bytes replaced by U+FFFD)
/// when it exits with status 0; nothing on a launch failure, another status, a signal or the
/// timeout. Standard input and standard error are the null device, so the tool can neither read
/// the caller's input (the protocol stream in `--mcp` mode) nor mix diagnostics into the data.
/// The tool runs in a process group of its own: at the deadline the whole group is asked to
/// terminate and killed `kCommandTerminationGraceSeconds` later, so neither a tool that ignores
/// the request nor a child of it that holds the output open can keep the caller waiting.
/// Logs nothing; callers decide what a failure means to them.
std::optional<std::string> runCommand(const std::string& path, const std::vector<std::string>& arguments,
                                      double timeoutSeconds);
/// `runCommand`, and once `stop` turns true, from any thread, the tool is ended as at the deadline.
std::optional<std::string> runStoppableCommand(const std::string& path, const std::vector<std::string>& arguments,
                                               double timeoutSeconds, const std::atomic<bool>& stop);

/// How a run of a tool ended, for callers that say what went wrong.
struct CommandOutcome {
  enum class End {
    exited,     // ended by itself with status 0: `output` holds what it printed
    notStarted, // no such program, or it could not be started
    failed,     // ended by itself with another status
    crashed,    // ended by a signal it did not get from here
    timedOut,   // ended here at the deadline
    stopped,    // ended here because `stop` turned true
  };
  End end = End::notStarted;
  std::string output;
  bool operator==(const CommandOutcome&) const = default;
};
/// `runStoppableCommand`, saying how the tool ended.
CommandOutcome runCommandOutcome(const std::string& path, const std::vector<std::string>& arguments,
                                 double timeoutSeconds, const std::atomic<bool>& stop);
