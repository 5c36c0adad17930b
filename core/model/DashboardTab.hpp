#pragma once
// The tabs of the dashboard window, in their order. The raw value is also the tab's id.
#include <array>
#include <optional>
#include <string_view>

enum class DashboardTab { now, health, habits, energy, accessories, alerts };
inline constexpr std::array<DashboardTab, 6> kAllDashboardTabs{DashboardTab::now,    DashboardTab::health,
                                                               DashboardTab::habits, DashboardTab::energy,
                                                               DashboardTab::accessories, DashboardTab::alerts};

std::string_view rawValue(DashboardTab tab);
/// Exact, case-sensitive match of the raw value.
std::optional<DashboardTab> dashboardTabFromRaw(std::string_view raw);
