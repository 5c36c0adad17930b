#pragma once
// The real `Zerith` in its run mode as a child process, on a copy of a fixture battery.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/platform/TempDir.hpp"

extern char** environ;

namespace zerith_run {

namespace fs = std::filesystem;

/// One `Zerith` started with no argument (or another program with its arguments); its
/// standard error is read as it comes.
class Running {
 public:
  explicit Running(const std::map<std::string, std::string>& env, std::string path = ZERITH_EXECUTABLE,
                   std::vector<std::string> args = {}) {
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      if (!env.count(entry.substr(0, entry.find('=')))) envText_.push_back(entry);
    }
    for (const auto& [name, value] : env) envText_.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envText_) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv{path.data()};
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    err_ = err[0];
  }
  ~Running() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (err_ >= 0) close(err_);
  }

  pid_t pid() const { return pid_; }

  /// Reads standard error until it holds `text` or `seconds` pass; true when it does.
  bool waitFor(const std::string& text, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (stderrText.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) return false;
    }
    return true;
  }

  /// Waits for the process to end (its standard error read to the end); its exit status, or
  /// -1 when a signal ended it.
  int wait() {
    while (readSome(60'000)) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void signal(int number) const { kill(pid_, number); }

  std::string stderrText;

 private:
  bool readSome(int timeoutMs) {
    pollfd fd{err_, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(err_, buffer, sizeof buffer);
    if (n <= 0) return false;
    stderrText.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  std::vector<std::string> envText_;
  pid_t pid_ = -1;
  int err_ = -1;
};

/// A copy of the charging laptop fixture and an empty storage root in `dir`. No desktop bus:
/// the notifier and every D-Bus observer degrade; no display: no windows. A runtime folder of
/// its own holds the instance socket. The test touches nothing of the machine's.
inline std::map<std::string, std::string> fixtureRun(const TempDir& dir) {
  fs::copy(fs::path(ZERITH_TEST_DATA) / "sysfs" / "charge-laptop", dir.path / "sys", fs::copy_options::recursive);
  fs::create_directories(dir.path / "run");
  fs::permissions(dir.path / "run", fs::perms::owner_all, fs::perm_options::replace);
  return {
      {"XDG_RUNTIME_DIR", (dir.path / "run").string()},
      {"DISPLAY", ""},
      {"WAYLAND_DISPLAY", ""},
      {"QT_QPA_PLATFORM", ""},
      {"ZERITH_SYSFS_ROOT", (dir.path / "sys").string()},
      {"ZERITH_STORE_ROOT", (dir.path / "store").string()},
      {"XDG_CONFIG_HOME", (dir.path / "config").string()},
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir.path / "no-session-bus").string()},
      {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (dir.path / "no-system-bus").string()},
  };
}

}  // namespace zerith_run
