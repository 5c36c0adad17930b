#pragma once
// Values several dashboard pages derive from one `DashboardData`: the situation and its
// accent, the newest weekly note, the battery-service cards, and the colour of a plan row.
#include <optional>
#include <string>
#include <vector>

#include "ledgers/Plans.hpp"
#include "model/Attention.hpp"
#include "model/Situation.hpp"
#include "poller/DashboardData.hpp"
#include "texts/Catalog.hpp"
#include "visual/Accent.hpp"
#include "visual/Colour.hpp"

/// The situation of the data: reading, watchdog verdict, session, calibration verdict, limit availability.
Situation situation(const DashboardData& data);
/// The accent of the data's situation: of the attention's marker when it has one, else of its tone.
Accent accent(const DashboardData& data);
/// The accent of the attention's tone alone: the window's glow and the sidebar's mark.
Accent toneAccent(const DashboardData& data);

/// The newest weekly note as a label and a body.
struct WeeklyNoteText {
  std::string label;
  std::string body;
  bool operator==(const WeeklyNoteText&) const = default;
};
/// The first weekly-note alert of `events` (newest first), at the data's level; none without one.
std::optional<WeeklyNoteText> weeklyNote(const DashboardData& data);

/// The battery-service card of this machine: when the shown health is below 85, or the
/// projection reaches 80 within 6 months. None without a health figure.
std::optional<Meaning::Line> serviceLine(const DashboardData& data);

/// A service card for a paired phone or tablet whose health is at most 84.
struct DeviceService {
  std::string id;
  Meaning::Line line;
  std::string url;
  /// Health below 80.
  bool below = false;
  bool operator==(const DeviceService&) const = default;
};
/// The service cards of the paired phones and tablets, in roster order.
std::vector<DeviceService> deviceServices(const DashboardData& data);

/// (Plans.tint) The colour of a plan row: the charging accent while the trip or smart
/// plan is active, the warning accent when it needs attention, else the secondary text colour.
Colour tint(Plans::Feature feature, const Plans& plans);
