#pragma once
// What the dashboard window shows: which tab, which alert the alerts page highlights, and
// whether the window is on screen. Kept for the life of the process, so the tab and the
// highlight survive closing and reopening the window.
#include <optional>
#include <string>

#include "model/DashboardTab.hpp"

struct DashboardState {
  DashboardTab tab = DashboardTab::now;
  /// The identifier of the alert to highlight.
  std::optional<std::string> selectedEvent;
  /// Shown, not minimised and exposed (a covered window counts as on screen where the system does not tell).
  bool visible = false;
  bool operator==(const DashboardState&) const = default;
};
