#pragma once
// The icons that applications' desktop entries name, by desktop-file id: what the energy
// rows show beside an application (an owner's identifier is its desktop-file id).
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace DesktopEntries {

/// The data folders in the order their entries take precedence: $XDG_DATA_HOME (else
/// ~/.local/share), then each of $XDG_DATA_DIRS (else /usr/local/share:/usr/share).
std::vector<std::filesystem::path> dataDirs();

/// Icon= of every "<dir>/applications/**.desktop" under `dirs`, by desktop-file id (the path
/// below "applications" with "/" as "-", without ".desktop"); an earlier folder wins. Only
/// the [Desktop Entry] group counts; entries without an icon are left out.
std::map<std::string, std::string> icons(const std::vector<std::filesystem::path>& dirs);

/// The icon of an application: its own entry, else a snap's "<name>_<name>" entry.
std::optional<std::string> iconFor(const std::map<std::string, std::string>& icons, const std::string& id);

}  // namespace DesktopEntries
