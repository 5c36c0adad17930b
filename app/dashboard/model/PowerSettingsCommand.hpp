#pragma once
// Which program opens the desktop's power settings: the GNOME, KDE Plasma or Xfce tool, by the
// desktops that XDG_CURRENT_DESKTOP names, when that tool is on PATH. An argument vector, never
// a shell line.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PowerSettingsCommand {

/// Finds a program by name on PATH; nothing when it is not there.
using Finder = std::function<std::optional<std::string>(std::string_view name)>;

/// The program (absolute path first) and its arguments for the desktops of `currentDesktop`
/// (a colon-separated list, case ignored), in the list's order; nothing when none is known or
/// its tool is missing.
std::optional<std::vector<std::string>> forDesktop(std::string_view currentDesktop, const Finder& find);

/// A program on the PATH given, as an executable regular file.
std::optional<std::string> findOnPath(std::string_view name, std::string_view path);

}  // namespace PowerSettingsCommand
