#pragma once
// Opens the desktop's power settings where they hold the battery's charge limit (KDE Plasma's),
// as the tool of the desktop this session names, where it is installed (see
// PowerSettingsCommand), started detached with an argument vector (never through a shell).
#include <functional>
#include <string>
#include <vector>

namespace BatterySettings {

/// The opener for this session's desktop, PATH and XDG data folders; empty where there is no
/// such tool or it holds no charge limit, and then nothing offers it.
std::function<void()> opener();
/// The opener of a fixed command; empty for an empty one.
std::function<void()> openerOf(std::vector<std::string> argv);

}  // namespace BatterySettings
