#pragma once
// The Habits tab (time at high charge this month and last), and the weekly note.
#include <optional>
#include <string>

#include "ledgers/HighChargeLedger.hpp"
#include "ledgers/WeekSummary.hpp"
#include "model/DetailLevel.hpp"
#include "texts/Catalog.hpp"

namespace Meaning {

namespace Habits {
std::string title();
std::string thisMonth();
std::string lastMonth();
std::string above80();
std::string pluggedIn();
std::string chartLabel();
std::string chartAxis();
}  // namespace Habits

std::string chartDayAxis();
std::string weeklyNoteTitle();
std::string weeklyNoteLabel();

/// How the hours above 80 % are counted.
std::string habitsFootnote(DetailLevel level);
/// The month line: hours above 80 % this month, last month's for comparison, and the plugged-in hours.
Line highCharge(const HighChargeLedger::MonthSummary& month, DetailLevel level);
/// "under an hour" below one hour, else "7 hours" (rounded half away from zero).
std::string weeklyHours(double hours);

/// The weekly note of a week; nothing for a week with fewer than three observed days.
std::optional<Line> weeklyNote(const WeekSummary& week, std::optional<int> healthPercent, DetailLevel level);

}  // namespace Meaning
