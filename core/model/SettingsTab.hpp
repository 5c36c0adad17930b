#pragma once
// The sections of the settings window; the selected one is kept under "settings.tab" as its raw value.
#include <array>
#include <optional>
#include <string_view>

enum class SettingsTab { general, alerts, fullCharge, about };
inline constexpr std::array<SettingsTab, 4> kAllSettingsTabs{SettingsTab::general, SettingsTab::alerts,
                                                             SettingsTab::fullCharge, SettingsTab::about};

/// The settings key of the selected section.
inline constexpr std::string_view kSettingsTabKey = "settings.tab";

std::string_view rawValue(SettingsTab tab);
/// Exact, case-sensitive match of the raw value.
std::optional<SettingsTab> settingsTabFromRaw(std::string_view raw);
