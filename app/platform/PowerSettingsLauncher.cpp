/*
 * Picks a settings tool from a fixed table and starts it as a separate process. `open` does the
 * lookup on the calling thread, through `current`, `command` and `onPath`, then moves the argument
 * vector into a detached thread that runs `launch`. A second detached thread, started by `launch`,
 * waits for the child to end.
 */
#include "platform/PowerSettingsLauncher.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/Log.hpp"

extern char** environ;

namespace PowerSettingsLauncher {

namespace {

struct Tool {
  std::string_view desktop;  // as XDG_CURRENT_DESKTOP names it, compared without case
  std::vector<std::string> argv;
};

// Order matters where a desktop has several rows: for KDE, systemsettings is tried before
// systemsettings5.
const std::vector<Tool>& tools() {
  static const std::vector<Tool> table{
      {"GNOME", {"gnome-control-center", "power"}},
      {"Unity", {"gnome-control-center", "power"}},
      {"KDE", {"systemsettings", "kcm_powerdevilprofilesconfig"}},
      {"KDE", {"systemsettings5", "powerdevilprofilesconfig"}},
      {"XFCE", {"xfce4-power-manager-settings"}},
      {"MATE", {"mate-power-preferences"}},
      {"X-Cinnamon", {"cinnamon-settings", "power"}},
      {"Cinnamon", {"cinnamon-settings", "power"}},
      {"Budgie", {"budgie-control-center", "power"}},
      {"LXQt", {"lxqt-config-powermanagement"}},
      {"Pantheon", {"io.elementary.settings", "settings://power"}},
  };
  return table;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::optional<std::vector<std::string>> command(std::string_view currentDesktop,
                                                const std::function<bool(const std::string&)>& installed) {
  // With "ubuntu:GNOME", "ubuntu" matches no row, the prefix up to the colon is dropped, and
  // "GNOME" is tried next. A desktop whose tools are not installed also falls through to the next
  // name.
  while (!currentDesktop.empty()) {
    const auto colon = currentDesktop.find(':');
    const std::string_view name = currentDesktop.substr(0, colon);
    for (const auto& tool : tools())
      if (sameName(tool.desktop, name) && installed(tool.argv.front())) return tool.argv;
    if (colon == std::string_view::npos) break;
    currentDesktop.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

bool onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  // A name with a slash would be a path rather than something to search for, so it is refused.
  if (!path || name.empty() || name.find('/') != std::string::npos) return false;
  std::string_view rest = path;
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string dir(rest.substr(0, colon));
    // An empty PATH entry traditionally means the current directory; it is skipped here.
    if (!dir.empty()) {
      const auto file = std::filesystem::path(dir) / name;
      // X_OK also succeeds on a searchable directory, hence the second test.
      if (::access(file.c_str(), X_OK) == 0 && !std::filesystem::is_directory(file)) return true;
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

std::optional<std::vector<std::string>> current() {
  const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
  if (!desktop) return std::nullopt;
  return command(desktop, onPath);
}

bool launch(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  // The pointers borrow the strings of `argv`, which must stay unchanged until the spawn call
  // returns. The cast only satisfies the C signature.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // Its own session: the tool outlives a panel closing and ignores our terminal's signals.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  // The error number is the return value; `errno` is not used.
  const int error = ::posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (error != 0) {
    Log::category("settings")->warn("could not start {}: error {}", argv.front(), error);
    return false;
  }
  // Reap the tool whenever it ends, without holding up the caller.
  std::thread([pid] {
    int status = 0;
    // Without this wait the ended child would stay a zombie. A signal may interrupt the wait, so
    // EINTR tries again.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

// True means that a tool was found, not that it started: a failed start is only logged by
// `launch`.
bool open() {
  auto argv = current();
  if (!argv) return false;
  // Spawning reads the disk: keep it off the caller's (the event loop's) thread.
  std::thread([argv = std::move(*argv)] { launch(argv); }).detach();
  return true;
}

}  // namespace PowerSettingsLauncher
