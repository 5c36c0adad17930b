#pragma once
// Which program opens the desktop's power settings: the GNOME, KDE Plasma or Xfce tool, by the
// desktops that the session names, when that tool is installed (on PATH, or named by its desktop
// entry). An argument vector, never a shell line.
#include <filesystem>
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

/// Whether the settings tool that `forDesktop` gave (its program, by path or name) holds the
/// battery's charge limit: KDE Plasma's does, and switches it as root; GNOME's holds none before
/// version 48 and only an on/off switch since, Xfce's none. Only where it holds the limit is
/// anything sent there for it.
bool holdsChargeLimit(std::string_view program);

/// A program on the PATH given, as an executable regular file.
std::optional<std::string> findOnPath(std::string_view name, std::string_view path);

/// A program through its desktop entry in the XDG data folders ("applications/<id>.desktop", the
/// ids the tool is installed under): the absolute program of the entry's Exec, when it is an
/// executable regular file. For a session whose PATH lacks the folder the tool is installed in.
std::optional<std::string> findByDesktopEntry(std::string_view name, const std::vector<std::filesystem::path>& folders);

/// Where this session looks: its PATH, then the desktop entries in `folders`.
Finder installed(std::string path, std::vector<std::filesystem::path> folders);

/// The desktops this session names: XDG_CURRENT_DESKTOP, else XDG_SESSION_DESKTOP, else
/// DESKTOP_SESSION (the first that is set and not empty).
std::string currentDesktop(const char* current, const char* session, const char* desktopSession);

}  // namespace PowerSettingsCommand
