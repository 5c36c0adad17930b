#pragma once
// The plans card: its title and empty state, the line of each plan (a calendar trip,
// a smart top-up, the background-drain watch) and the calendar settings' labels.
#include <optional>
#include <string>

#include "ledgers/CalendarSeen.hpp"
#include "ledgers/Plans.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/DetailLevel.hpp"
#include "texts/Catalog.hpp"

namespace Meaning {

namespace Plans {
/// "Coming up".
std::string title();
/// The card with nothing planned.
Line empty();
/// The line of one plan feature: the trip, the smart top-up or the drain watch.
std::optional<Line> line(::Plans::Feature feature, const ::Plans& of, const BatterySnapshot& snapshot, Date now,
                         const Calendar& calendar, DetailLevel level);
/// The calendar trip; nothing when the feature is off.
std::optional<Line> trip(const ::Plans::Trip& trip, const BatterySnapshot& snapshot, Date now,
                         const Calendar& calendar, DetailLevel level);
/// The smart top-up; nothing when it is off or a running full charge is not its own.
std::optional<Line> smart(const ::Plans::Smart& smart, const BatterySnapshot& snapshot, Date now,
                          const Calendar& calendar, DetailLevel level);
/// The background-drain watch, titled as its alert setting (defined with the alert settings texts).
Line drain(DetailLevel level);
}  // namespace Plans

namespace Settings {
std::string calendarHeader();
std::string allowCalendar();
std::string calendarDenied();
/// Why the calendar should be read.
std::string calendarNotAsked();
/// The calendar folder's row: its title, what is read (before the folder's path), the button
/// that chooses it and the chooser's title.
std::string calendarFolder();
std::string calendarFolderDetail();
std::string chooseCalendarFolder();
std::string calendarFolderDialog();
/// The list of the calendars read, its empty state, and one calendar: title, where it comes
/// from and how its read went.
std::string calendarsFound();
std::string noCalendarFound();
std::string calendarSeen(const CalendarSeen& seen);
}  // namespace Settings

}  // namespace Meaning
