#pragma once
// Opens the desktop's power settings: the GNOME, KDE Plasma or Xfce tool of the desktop this
// session names, where it is installed (see PowerSettingsCommand), started detached with an
// argument vector (never through a shell).
#include <functional>
#include <string>
#include <vector>

namespace BatterySettings {

/// The opener for this session's desktop, PATH and XDG data folders; empty where there is no
/// such tool, and then nothing offers it.
std::function<void()> opener();
/// The opener of a fixed command; empty for an empty one.
std::function<void()> openerOf(std::vector<std::string> argv);

}  // namespace BatterySettings
