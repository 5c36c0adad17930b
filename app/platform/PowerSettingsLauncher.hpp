#pragma once
// Opens the desktop's own power settings: the tool of the desktop named by
// XDG_CURRENT_DESKTOP, found on PATH, started detached with a fixed argument vector
// (no shell). Desktops without a known tool, or without it installed, have none.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PowerSettingsLauncher {

/// The argument vector for the desktops of `currentDesktop` (a colon-separated list, first
/// match wins), taking the first tool that `installed` reports; nothing when none fits.
std::optional<std::vector<std::string>> command(std::string_view currentDesktop,
                                                const std::function<bool(const std::string&)>& installed);

/// The command on this machine: XDG_CURRENT_DESKTOP and the executables on PATH.
std::optional<std::vector<std::string>> current();

/// Whether an executable of that name is on PATH.
bool onPath(const std::string& name);

/// Starts `argv` detached from this process, off the calling thread; the child is reaped
/// when it ends. False when it could not be started (logged).
bool launch(const std::vector<std::string>& argv);

/// Opens the power settings of this desktop; false when there is no tool for it.
bool open();

}  // namespace PowerSettingsLauncher
