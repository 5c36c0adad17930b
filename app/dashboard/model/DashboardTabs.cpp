/*
 * Looks up a tab's sidebar symbol, its title and its shortcut digit, keeping no state.
 */
#include "dashboard/model/DashboardTabs.hpp"

#include "texts/MeaningDevices.hpp"
#include "texts/MeaningNow.hpp"

std::string_view symbol(DashboardTab tab) {
  switch (tab) {
    case DashboardTab::now: return "bolt.fill";
    case DashboardTab::health: return "heart.fill";
    case DashboardTab::habits: return "chart.bar.fill";
    case DashboardTab::energy: return "gauge.with.needle.fill";
    case DashboardTab::accessories: return "laptopcomputer.and.iphone";
    case DashboardTab::alerts: return "bell.fill";
  }
  // Reached only by a value outside the cases above. The switch has no default label, so a
  // compiler can warn when a new tab is left out.
  return "bolt.fill";
}

std::string title(DashboardTab tab) {
  switch (tab) {
    case DashboardTab::now: return Meaning::Tabs::now();
    case DashboardTab::health: return Meaning::Tabs::health();
    case DashboardTab::habits: return Meaning::Tabs::habits();
    case DashboardTab::energy: return Meaning::Tabs::energy();
    case DashboardTab::accessories: return Meaning::Devices::title();
    case DashboardTab::alerts: return Meaning::Tabs::alerts();
  }
  return {};
}

// Counts positions in kAllDashboardTabs, so reordering that list renumbers the shortcuts. A tab
// missing from it gives 0, which no position yields.
int shortcutNumber(DashboardTab tab) {
  for (std::size_t i = 0; i < kAllDashboardTabs.size(); ++i)
    if (kAllDashboardTabs[i] == tab) return static_cast<int>(i) + 1;
  return 0;
}
