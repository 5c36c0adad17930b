#include "platform/CommandRunner.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/Utf8.hpp"

extern char** environ;

namespace {

using SteadyClock = std::chrono::steady_clock;

SteadyClock::time_point deadlineAfter(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  seconds = std::min(seconds, 86400.0 * 365);
  return SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

int millisecondsUntil(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return static_cast<int>(std::clamp<long long>(left + 1, 0, 60'000));
}

// Closes a descriptor once, whatever path the call takes.
struct Descriptor {
  int fd = -1;
  ~Descriptor() { reset(); }
  void reset() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

// True once `pid` has ended, without reaping it (its id stays reserved, so the group can still be signalled).
bool hasEnded(pid_t pid) {
  siginfo_t info{};
  while (true) {
    info.si_pid = 0;
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) return info.si_pid != 0;
    if (errno != EINTR) return true;  // nothing to wait for
  }
}

// Waits until `pid` has ended or the deadline passes; true when it ended.
bool waitUntilEnded(pid_t pid, SteadyClock::time_point deadline) {
  auto pause = std::chrono::milliseconds(1);
  while (!hasEnded(pid)) {
    const auto now = SteadyClock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<SteadyClock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  return true;
}

// Reaps `pid` and gives its wait status; nothing when it cannot be collected.
std::optional<int> reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return status;
}

// Reads the pipe to its end or until the deadline (or `stop`); false when the deadline came first.
bool readUntilEnd(int fd, SteadyClock::time_point deadline, std::string& out, const std::atomic<bool>* stop) {
  char buffer[65536];
  while (true) {
    if (stop && stop->load()) return false;
    pollfd p{fd, POLLIN, 0};
    // With a stop to heed, the wait looks at it every 50 ms.
    const int ready = ::poll(&p, 1, stop ? std::min(millisecondsUntil(deadline), 50) : millisecondsUntil(deadline));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return true;  // the pipe cannot be watched: treat as its end
    }
    if (ready == 0) {
      if (SteadyClock::now() >= deadline) return false;
      continue;
    }
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      return true;
    } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
      return true;
    }
  }
}

// Ends the tool's whole group: a termination request, then a kill after the grace period.
// The leader is not reaped yet, so its id still names the group.
void terminateGroup(pid_t pid) {
  ::kill(-pid, SIGTERM);
  waitUntilEnded(pid, deadlineAfter(kCommandTerminationGraceSeconds));
  ::kill(-pid, SIGKILL);
}

CommandOutcome runCommandHeeding(const std::string& path, const std::vector<std::string>& arguments,
                                 double timeoutSeconds, const std::atomic<bool>* stop);

std::optional<std::string> outputOf(CommandOutcome outcome) {
  if (outcome.end != CommandOutcome::End::exited) return std::nullopt;
  return std::move(outcome.output);
}

}  // namespace

std::optional<std::string> runCommand(const std::string& path, const std::vector<std::string>& arguments,
                                      double timeoutSeconds) {
  return outputOf(runCommandHeeding(path, arguments, timeoutSeconds, nullptr));
}

std::optional<std::string> runStoppableCommand(const std::string& path, const std::vector<std::string>& arguments,
                                               double timeoutSeconds, const std::atomic<bool>& stop) {
  return outputOf(runCommandHeeding(path, arguments, timeoutSeconds, &stop));
}

CommandOutcome runCommandOutcome(const std::string& path, const std::vector<std::string>& arguments,
                                 double timeoutSeconds, const std::atomic<bool>& stop) {
  return runCommandHeeding(path, arguments, timeoutSeconds, &stop);
}

namespace {

CommandOutcome runCommandHeeding(const std::string& path, const std::vector<std::string>& arguments,
                                 double timeoutSeconds, const std::atomic<bool>* stop) {
  using End = CommandOutcome::End;
  const auto deadline = deadlineAfter(timeoutSeconds);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {End::notStarted, {}};
  Descriptor readEnd{fds[0]}, writeEnd{fds[1]};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, writeEnd.fd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  writeEnd.reset();
  if (spawned != 0) return {End::notStarted, {}};

  ::fcntl(readEnd.fd, F_SETFL, ::fcntl(readEnd.fd, F_GETFL) | O_NONBLOCK);
  std::string output;
  // Drain the pipe before waiting, so a tool that writes more than the pipe holds cannot block.
  bool inTime = readUntilEnd(readEnd.fd, deadline, output, stop);
  readEnd.reset();
  if (inTime) inTime = waitUntilEnded(pid, deadline);
  if (!inTime) terminateGroup(pid);

  const auto status = reap(pid);
  if (!inTime) return {stop && stop->load() ? End::stopped : End::timedOut, {}};
  if (!status) return {End::failed, {}};
  if (WIFSIGNALED(*status)) return {End::crashed, {}};
  // posix_spawn starts a program it cannot execute all the same: the child ends with 127.
  if (WIFEXITED(*status) && WEXITSTATUS(*status) == 127 && output.empty()) return {End::notStarted, {}};
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) return {End::failed, {}};
  return {End::exited, utf8Repaired(output)};
}

}  // namespace
