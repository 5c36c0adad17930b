#pragma once
// Starting an application again from its desktop entry: finding the entry of a desktop-file
// id in the XDG data folders, turning its Exec line into an argument vector by the Desktop
// Entry rules (never through a shell), and starting it detached from this process.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace DesktopLaunch {

/// The folders searched for "applications/": $XDG_DATA_HOME (else ~/.local/share), then
/// $XDG_DATA_DIRS (else /usr/local/share and /usr/share).
std::vector<std::filesystem::path> dataFolders();

/// The entry of a desktop-file id ("org.example.App"; "vendor-app" also as "vendor/app.desktop")
/// in the first folder that has it. Nothing for an id that could leave the folder.
std::optional<std::filesystem::path> find(const std::string& id, const std::vector<std::filesystem::path>& folders);

/// The arguments of the entry's "Exec" in its "[Desktop Entry]" group: quoting and escapes
/// undone, "%f %F %u %U" and the deprecated codes dropped (no files are passed), "%i" as
/// "--icon" and the Icon, "%c" the Name, "%k" the entry's path, "%%" a percent sign. Nothing
/// when there is no Exec, it is malformed (an open quote, an unknown field code) or empty.
std::optional<std::vector<std::string>> command(const std::filesystem::path& entry);

/// The same from the entry's text, `location` standing for "%k".
std::optional<std::vector<std::string>> command(const std::string& text, const std::string& location);

/// Starts `arguments` (the program looked up on PATH when it has no slash) in a session of its
/// own with standard input and output on the null device, not waiting for it. False when it
/// could not be started.
bool start(const std::vector<std::string>& arguments);

}  // namespace DesktopLaunch
