/*
 * Maps dashboard tabs to their text ids and back.
 */
#include "model/DashboardTab.hpp"

std::string_view rawValue(DashboardTab tab) {
  switch (tab) {
    case DashboardTab::now: return "now";
    case DashboardTab::health: return "health";
    case DashboardTab::habits: return "habits";
    case DashboardTab::energy: return "energy";
    case DashboardTab::accessories: return "accessories";
    case DashboardTab::alerts: return "alerts";
  }
  return "";
}

std::optional<DashboardTab> dashboardTabFromRaw(std::string_view raw) {
  // Searches the list of all tabs, so a tab missing from that list can't be read back from its id.
  for (auto tab : kAllDashboardTabs)
    if (rawValue(tab) == raw) return tab;
  return std::nullopt;
}
