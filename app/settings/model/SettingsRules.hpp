#pragma once
// The rules of the settings window and of onboarding that need no screen: which choice a
// picker shows for what is stored, the tab groups, footers and hints, how tall the alerts
// form is, and what onboarding offers on each step. The windows draw what these decide.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ledgers/DepartureLedger.hpp"
#include "ledgers/Plans.hpp"
#include "model/Attention.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/DetailLevel.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/MenuBarStyle.hpp"
#include "model/Onboarding.hpp"
#include "model/SettingsTab.hpp"
#include "platform/LoginItem.hpp"
#include "rules/BatteryAlert.hpp"
#include "rules/Compatibility.hpp"

namespace SettingsRules {

/// The tab a stored "settings.tab" value selects: general for nothing or an unknown value.
SettingsTab selectedTab(const std::optional<std::string>& stored);

/// The menu-bar picker's choice: a stored style that names one; otherwise the older flag
/// decides (unset or true: percent; false: icon).
MenuBarStyle menuBarSelection(const std::optional<std::string>& style, std::optional<bool> showPercent);

/// One group of the alerts tab: its title and its kinds, in order.
struct AlertGroup {
  std::string title;
  std::vector<BatteryAlert::Kind> kinds;
};
/// The six groups in the tab's order.
std::vector<AlertGroup> alertGroups();
/// The form's height: the screen's visible height less 160, at most 640, 640 without a
/// screen, and never under 200 so a tiny screen still shows a few rows.
int alertsFormHeight(std::optional<int> visibleHeight);
/// The settings window's height: what the shown tab needs, but no taller than the screen's
/// visible height less the window's title bar (and never under 200), so the tab scrolls
/// instead of running off the screen. Without a screen, what the tab needs.
int settingsWindowHeight(int content, std::optional<int> visibleHeight);
/// The picker's choice for a stored level; nothing when it is not one of the offered levels.
std::optional<int> lowBatteryChoice(std::optional<int> stored);

/// The footer of the full-charge defaults.
struct FullChargeFooter {
  std::string text;
  bool warning = false;  // with the warning symbol
};
FullChargeFooter fullChargeFooter(bool unplug, bool whenFull, bool timer);
/// The stepper's hours, kept to 1…24.
int clampHours(int hours);

/// The hint under the trip words: help when at least one word results; otherwise whether
/// all-day events alone count or nothing does.
std::string keywordsHint(std::string_view keywords, bool allDay);

/// The smart section's learned text.
std::string smartLearned(const DepartureLedger& departures, Date now, const Calendar& calendar, DetailLevel level);
/// The smart section's second text: the plan's detail once a top-up is planned; nothing
/// without plans, a reading, or while smart top-up is off or learning.
std::optional<std::string> smartPlanLine(const std::optional<Plans>& plans, const std::optional<BatterySnapshot>& snapshot,
                                         Date now, const Calendar& calendar, DetailLevel level);
/// The calendar section's footer: the trip plan's detail; nothing without plans, a reading,
/// or while the trip is off, not asked or without access.
std::optional<std::string> tripFooter(const std::optional<Plans>& plans, const std::optional<BatterySnapshot>& snapshot,
                                      Date now, const Calendar& calendar, DetailLevel level);

/// Calendar access as the settings show it.
enum class CalendarStatus { notDetermined, denied, fullAccess };
/// The rows under the calendar switch while it is on.
struct CalendarRows {
  bool allowRow = false;
  bool deniedRow = false;
};
CalendarRows calendarRows(CalendarStatus status);

/// The answer to the notification-permission request, as onboarding keeps it.
enum class NotificationAnswer { notAsked, allowed, denied };

/// The colour of an onboarding step.
Attention::Tone onboardingAccent(Onboarding::Step step, const Compatibility::Report& report, const LimitState& limit);

/// The optional extra action of an onboarding step.
enum class StepAction { turnLimitOn, askNotifications };
std::optional<StepAction> onboardingStepAction(Onboarding::Step step, const LimitState& limit,
                                               const LimitAvailability& control,
                                               const Compatibility::Report& report, NotificationAnswer notifications);
/// The check step's first line: whether the battery's charge threshold lets the limit be switched
/// from here (a tick), and the words that say so or what stands in the way.
struct ThresholdLine {
  bool ok = false;
  std::string value;
  bool operator==(const ThresholdLine&) const = default;
};
ThresholdLine thresholdLine(const LimitState& limit, const Compatibility::Report& report);
/// A threshold that reads but may not be written: the check step and the last step offer the
/// page that tells how to allow it, and the last step reminds of it.
bool limitReadOnly(const LimitState& limit, const Compatibility::Report& report);
/// The check step shows the battery-settings link only with the limit off on a machine that
/// can switch it.
bool showsBatterySettingsLink(const LimitState& limit, const Compatibility::Report& report);

/// What finishing onboarding asks of the login item: nothing, or the state to set.
std::optional<bool> loginItemChange(LoginItem::Status status, bool openAtLogin);

}  // namespace SettingsRules
