/*
 * Walks the session's list of desktops, maps each known one to its candidate tools and returns the
 * first tool that the given `Finder` can locate, with its arguments. `installed` builds the usual
 * finder, which tries PATH first and desktop entries second. Both routes accept only absolute
 * paths to executable regular files, so the result does not depend on the working directory.
 */
#include "dashboard/model/PowerSettingsCommand.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/DesktopLaunch.hpp"

namespace PowerSettingsCommand {

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  // The parameter is `unsigned char` because `toupper` is undefined for negative values, which a
  // plain `char` can hold for bytes outside ASCII.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return out;
}

struct Tool {
  // These views point at string literals, which live as long as the program, so a `Tool` can be
  // copied freely.
  std::string_view program;
  std::vector<std::string_view> arguments;
};

/// The tools of one desktop, in the order they are tried.
std::vector<Tool> toolsOf(const std::string& desktop) {
  // The names are compared in capitals; callers must pass the desktop through `upper` first.
  if (desktop == "GNOME") return {{"gnome-control-center", {"power"}}};
  if (desktop == "KDE")
    return {{"systemsettings", {"kcm_powerdevilprofilesconfig"}}, {"systemsettings5", {"powerdevilprofilesconfig"}}};
  if (desktop == "XFCE") return {{"xfce4-power-manager-settings", {}}};
  return {};
}

/// The desktop-file ids a tool is installed under.
std::vector<std::string_view> entriesOf(std::string_view program) {
  if (program == "gnome-control-center") return {"org.gnome.Settings", "gnome-control-center"};
  if (program == "systemsettings") return {"systemsettings", "org.kde.systemsettings"};
  if (program == "systemsettings5") return {"systemsettings5", "kde-systemsettings"};
  if (program == "xfce4-power-manager-settings") return {"xfce4-power-manager-settings"};
  return {};
}

bool executable(const std::filesystem::path& file) {
  std::error_code ec;
  // The execute permission alone would also accept a folder, hence the file test. The `error_code`
  // form makes a missing or unreadable path count as false instead of throwing.
  return std::filesystem::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> findByDesktopEntry(std::string_view name, const std::vector<std::filesystem::path>& folders) {
  for (auto id : entriesOf(name)) {
    const auto entry = DesktopLaunch::find(std::string(id), folders);
    if (!entry) continue;
    const auto argv = DesktopLaunch::command(*entry);
    if (!argv) continue;
    // The entry's own program, by its absolute path, and only the tool it is named for.
    const std::filesystem::path program(argv->front());
    // An entry that starts its tool through a wrapper such as /usr/bin/env fails the name test,
    // and the next id is tried.
    if (program.is_absolute() && program.filename() == name && executable(program)) return program.string();
  }
  return std::nullopt;
}

Finder installed(std::string path, std::vector<std::filesystem::path> folders) {
  // The lambda owns its copies of `path` and `folders`, so the finder may outlive the caller's
  // variables.
  return [path = std::move(path), folders = std::move(folders)](std::string_view name) {
    if (auto found = findOnPath(name, path)) return found;
    return findByDesktopEntry(name, folders);
  };
}

std::string currentDesktop(const char* current, const char* session, const char* desktopSession) {
  for (const char* value : {current, session, desktopSession})
    if (value && *value) return value;
  return {};
}

bool holdsChargeLimit(std::string_view program) {
  // Only the last path component counts, so /usr/bin/systemsettings5 and the bare name give the
  // same answer.
  const std::string name = std::filesystem::path(program).filename().string();
  return name == "systemsettings" || name == "systemsettings5";
}

std::optional<std::vector<std::string>> forDesktop(std::string_view currentDesktop, const Finder& find) {
  std::size_t start = 0;
  while (start <= currentDesktop.size()) {
    // Without a further colon `find` gives `npos`, which `min` cuts to the size. For
    // "ubuntu:GNOME" the pieces are 0 to 6 and 7 to 12; `start` then becomes 13, past the size of
    // 12, and the loop ends.
    const std::size_t end = std::min(currentDesktop.find(':', start), currentDesktop.size());
    const std::string desktop = upper(currentDesktop.substr(start, end - start));
    for (const Tool& tool : toolsOf(desktop)) {
      // A tool that is not found does not end the search: the desktop's next tool is tried, then
      // the next desktop in the list.
      if (auto path = find(tool.program)) {
        std::vector<std::string> argv{*path};
        for (auto a : tool.arguments) argv.emplace_back(a);
        return argv;
      }
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> findOnPath(std::string_view name, std::string_view path) {
  // A name with a slash could lead out of the folder it is joined to, so only bare names are
  // looked up.
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(':', start), path.size());
    const std::string_view dir = path.substr(start, end - start);
    // Skips empty and relative entries, which a shell would resolve against the current folder.
    if (!dir.empty() && dir.front() == '/') {
      const std::filesystem::path candidate = std::filesystem::path(dir) / name;
      if (executable(candidate)) return candidate.string();
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace PowerSettingsCommand
