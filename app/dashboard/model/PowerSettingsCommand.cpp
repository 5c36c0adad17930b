#include "dashboard/model/PowerSettingsCommand.hpp"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace PowerSettingsCommand {

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return out;
}

struct Tool {
  std::string_view program;
  std::vector<std::string_view> arguments;
};

/// The tools of one desktop, in the order they are tried.
std::vector<Tool> toolsOf(const std::string& desktop) {
  if (desktop == "GNOME") return {{"gnome-control-center", {"power"}}};
  if (desktop == "KDE")
    return {{"systemsettings", {"kcm_powerdevilprofilesconfig"}}, {"systemsettings5", {"powerdevilprofilesconfig"}}};
  if (desktop == "XFCE") return {{"xfce4-power-manager-settings", {}}};
  return {};
}

}  // namespace

std::optional<std::vector<std::string>> forDesktop(std::string_view currentDesktop, const Finder& find) {
  std::size_t start = 0;
  while (start <= currentDesktop.size()) {
    const std::size_t end = std::min(currentDesktop.find(':', start), currentDesktop.size());
    const std::string desktop = upper(currentDesktop.substr(start, end - start));
    for (const Tool& tool : toolsOf(desktop)) {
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
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(':', start), path.size());
    const std::string_view dir = path.substr(start, end - start);
    if (!dir.empty() && dir.front() == '/') {
      const std::filesystem::path candidate = std::filesystem::path(dir) / name;
      std::error_code ec;
      if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
        return candidate.string();
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace PowerSettingsCommand
