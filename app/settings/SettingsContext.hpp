#pragma once
// What the settings tabs read and call. They never hold the poller: the application fills
// these from it, and fixtures fill them in tests.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ledgers/CalendarPeek.hpp"
#include "ledgers/DepartureLedger.hpp"
#include "ledgers/Plans.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "platform/LoginItem.hpp"
#include "settings/model/SettingsRules.hpp"

class SettingsSuite;
class Scheduler;

/// The published state the tabs show.
struct SettingsInputs {
  Date now{0};
  Calendar calendar = Calendar::gregorian("UTC");
  std::optional<BatterySnapshot> snapshot;
  DepartureLedger departures;
  std::optional<Plans> plans;
  /// The access state of the poller's last look at the calendar; nothing before the first.
  std::optional<CalendarPeek::Access> calendarAccess;
  /// The calendars the last read with access found, when there was one, and the folder of
  /// calendar folders the reads list.
  std::optional<std::vector<CalendarSeen>> calendars;
  std::string calendarFolder;
  /// The application's own path, for the set-up lines of AI agents; empty when unknown.
  std::string executable;
  /// The short version shown on About.
  std::string version = "1.0";
  std::optional<std::string> siteURL;
  std::optional<std::string> supportEmail;
  std::optional<std::string> supportMailURL;
  /// The updater: whether a controller exists and whether it can check now.
  bool updaterConfigured = false;
  bool updaterCanCheck = false;
  /// The charge limit cannot be switched from here (a threshold only root may write, or none).
  bool limitLocked = false;
};

/// What the tabs do beyond writing settings. An empty function is absent.
struct SettingsActions {
  std::function<LoginItem::Status()> loginStatus;
  /// Throws when the login item cannot be changed.
  std::function<void(bool on)> setLogin;
  std::function<void()> checkForUpdates;
  /// Answers asynchronously whether notifications are refused (no server answers).
  std::function<void(std::function<void(bool denied)>)> checkNotifications;
  /// Opens the desktop's notification settings; absent where none is known.
  std::function<void()> openNotificationSettings;
  /// Opens the page that tells how to allow switching the limit; absent where it was not shipped.
  std::function<void()> openAccessPage;
  std::function<void()> forgetDepartures;
  std::function<SettingsRules::CalendarStatus()> calendarStatus;
  /// Asks for calendar access, then peeks the calendar.
  std::function<void()> requestCalendarAccess;
  /// Grants the calendar access the user refused before (the user asks for it by the button
  /// beside the refusal), then peeks the calendar.
  std::function<void()> allowRefusedCalendar;
  std::function<void(bool force)> peekCalendar;
  /// Brings the application to the front.
  std::function<void()> activate;
  /// The diagnostics report at this moment; absent until reports exist.
  std::function<std::string()> diagnosticsReport;
  /// Shows the report in its sheet; `closed` runs when the sheet goes, by any means.
  std::function<void(const std::string& report, std::function<void()> closed)> showDiagnostics;
  /// Opens an address in the user's browser or mail program.
  std::function<void(const std::string& url)> openURL;
  /// The visible height of the screen the window is on; nothing without one.
  std::function<std::optional<int>()> visibleScreenHeight;
};

/// Everything a tab needs: inputs, actions, the shared settings and the scheduler of its timers.
struct SettingsContext {
  SettingsSuite& settings;
  Scheduler& scheduler;
  SettingsActions actions;
};
