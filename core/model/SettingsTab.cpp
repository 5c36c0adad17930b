/*
 * Translates sections to their stored names and back; the reverse lookup walks kAllSettingsTabs,
 * so a section missing from that array is never found.
 */
#include "model/SettingsTab.hpp"

std::string_view rawValue(SettingsTab tab) {
  switch (tab) {
    case SettingsTab::general: return "general";
    case SettingsTab::alerts: return "alerts";
    case SettingsTab::fullCharge: return "fullCharge";
    case SettingsTab::about: return "about";
  }
  return "";
}

std::optional<SettingsTab> settingsTabFromRaw(std::string_view raw) {
  for (auto tab : kAllSettingsTabs)
    if (rawValue(tab) == raw) return tab;
  return std::nullopt;
}
