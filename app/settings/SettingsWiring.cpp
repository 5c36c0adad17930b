/*
 * Connects the settings tabs and the onboarding to the running application. One half reads the
 * poller and the platform into plain values as they are at the time of the call, so it has to be
 * called again to show a later state. The other half wraps what the user can do in closures. Those
 * hold the poller by reference, and the diagnostics report the settings too, so both must outlive
 * the closures.
 */
#include "settings/SettingsWiring.hpp"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <exception>

#include "platform/AppConfig.hpp"
#include "platform/CalendarAccess.hpp"
#include "platform/Log.hpp"
#include "platform/LoginItem.hpp"
#include "platform/AccessPage.hpp"
#include "platform/MachineFacts.hpp"
#include "platform/Roots.hpp"
#include "platform/SettingsSuite.hpp"
#include "platform/Updater.hpp"
#include "platform/dbus/NotificationServerProbe.hpp"
#include "poller/Poller.hpp"
#include "server/MCPServer.hpp"
#include "settings/DiagnosticsSheet.hpp"
#include "settings/model/Diagnostics.hpp"
#include "visual/views/ScreenFit.hpp"

namespace SettingsWiring {

namespace {

/// The desktop's notification settings, when one of the known programs is installed.
std::function<void()> notificationSettingsOpener() {
  // One installed program is enough. With the error_code form of exists, a failed look does not
  // throw but counts as not installed. The search runs once, when the actions are built.
  for (const auto& program : LoginItem::notificationSettingsPrograms()) {
    std::error_code ec;
    if (std::filesystem::exists(program.path, ec)) return [] { LoginItem::openNotificationSettings(); };
  }
  return nullptr;
}

}  // namespace

std::function<void()> accessPageOpener() {
  const auto page = AccessPage::find();
  // Null becomes an empty function, which the tabs take as absent.
  if (!page) return nullptr;
  // fromLocalFile keeps a # or ? in a folder's name as part of the path, where a parsed address
  // would end the path there.
  return [url = QUrl::fromLocalFile(QString::fromStdString(page->string()))] { QDesktopServices::openUrl(url); };
}

SettingsInputs inputs(const Poller& poller, Date now) {
  SettingsInputs in;
  in.now = now;
  in.calendar = Calendar::current();
  in.snapshot = poller.state().snapshot;
  in.departures = poller.state().departures;
  in.plans = poller.plans();
  // Before the first peek both fields stay empty. The list is filled only with full access, so an
  // empty list means that a read found no calendars, and no list means that there was no such
  // read.
  if (const auto& peek = poller.state().calendarPeek) {
    in.calendarAccess = peek->access;
    if (peek->access == CalendarPeek::Access::full) in.calendars = peek->calendars;
  }
  in.calendarFolder = poller.calendarFolder();
  // Agents start the server as Zerith, the program the application starts as.
  in.executable = LoginItem::ownCommand().front();
  in.version = applicationVersion();
  in.siteURL = AppConfig::siteURL();
  in.supportEmail = AppConfig::supportEmail();
  in.supportMailURL = LoginItem::supportMailLink();
  in.updaterConfigured = Updater::shared().controller() != nullptr;
  in.updaterCanCheck = Updater::shared().canCheck();
  in.limitLocked = poller.state().control.is<LimitAvailability::Unavailable>();
  return in;
}

// Loads the stored answer anew on each call, so a grant saved by allowRefusedCalendar shows the
// next time a tab asks.
SettingsRules::CalendarStatus calendarStatus(const std::filesystem::path& storeRoot) {
  switch (CalendarAccessFile(storeRoot).load()) {
    case CalendarAccess::granted:
      return SettingsRules::CalendarStatus::fullAccess;
    case CalendarAccess::refused:
      return SettingsRules::CalendarStatus::denied;
    case CalendarAccess::notAsked:
      break;
  }
  return SettingsRules::CalendarStatus::notDetermined;
}

SettingsActions actions(Poller& poller, const SettingsSuite& settings, const std::filesystem::path& storeRoot,
                        std::function<void()> activate, std::function<QWidget*()> parent) {
  SettingsActions a;
  a.loginStatus = [] { return LoginItem::status(); };
  a.setLogin = [](bool on) { LoginItem::set(on, LoginItem::ownCommand()); };
  // The controller is looked up at each call; without one the call does nothing.
  a.checkForUpdates = [] {
    if (auto* controller = Updater::shared().controller()) controller->checkForUpdates();
  };
  a.checkNotifications = [](std::function<void(bool)> denied) {
    // The probe tells whether a server answered and the tab asks whether notifications are
    // refused, so the value is turned round: answered true gives denied false. onboardingServices
    // passes it on unturned.
    NotificationServerProbe::ask([denied = std::move(denied)](bool answered) { denied(!answered); });
  };
  a.openNotificationSettings = notificationSettingsOpener();
  a.openAccessPage = accessPageOpener();
  a.forgetDepartures = [&poller] { poller.forgetDepartures(); };
  // The path is copied, since the parameter is a reference that may be gone by the time the tab
  // asks.
  a.calendarStatus = [storeRoot] { return calendarStatus(storeRoot); };
  a.requestCalendarAccess = [&poller] { poller.requestCalendarAccess(); };
  // The grant is saved before the peek, and a failed save ends the call without one.
  a.allowRefusedCalendar = [&poller, storeRoot] {
    try {
      CalendarAccessFile(storeRoot).save(CalendarAccess::granted);
    } catch (const std::exception& e) {
      Log::category("settings")->error("calendar access not kept: {}", e.what());
      return;
    }
    Log::category("settings")->info("calendar access allowed after a refusal");
    poller.peekCalendarNow();
  };
  // The flag makes no difference here: either value peeks at once.
  a.peekCalendar = [&poller](bool) { poller.peekCalendarNow(); };
  a.activate = std::move(activate);
  a.diagnosticsReport = [&poller, &settings] { return Diagnostics::diagnosticsReport(poller, settings); };
  // The free area of the screen the settings window stands on or was left on (the primary
  // screen's before it first opens).
  a.visibleScreenHeight = [parent]() -> std::optional<int> {
    // Asked afresh at each call, because the window may not exist yet or may have moved to another
    // screen. Without a window or a known free area the primary screen decides, and without any
    // screen there is no height.
    const QWidget* window = parent ? parent() : nullptr;
    const auto area = window ? ScreenFit::freeArea(*window) : std::nullopt;
    if (area) return static_cast<int>(area->height);
    if (const auto* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry().height();
    return std::nullopt;
  };
  // The last use of `parent`, hence the move. visibleScreenHeight above copied it and has to stay
  // above, or it could capture an emptied function.
  a.showDiagnostics = [parent = std::move(parent)](const std::string& report, std::function<void()> closed) {
    auto* sheet = new DiagnosticsSheet(report, parent ? parent() : nullptr);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // finished comes however the dialog ends, by a button or by closing its window. open() returns
    // at once, so the connection keeps `closed` until then; it must not be empty, since calling an
    // empty function throws.
    QObject::connect(sheet, &QDialog::finished, sheet, [closed = std::move(closed)] { closed(); });
    sheet->open();
  };
  a.openURL = [](const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); };
  return a;
}

OnboardingState onboardingState(const Poller& poller) {
  OnboardingState state;
  state.report = poller.compatibility();
  const auto& now = poller.state();
  // Without a snapshot the limit keeps the default of OnboardingState.
  if (now.snapshot) state.limit = now.snapshot->limit;
  state.control = now.control;
  state.systemName = MachineFacts::systemName();
  return state;
}

OnboardingServices onboardingServices(Poller& poller, std::function<void()> openBatterySettings) {
  OnboardingServices s;
  s.turnLimitOn = [&poller] { poller.setLimit(true); };
  s.requestNotifications = [](std::function<void(bool)> answered) { NotificationServerProbe::ask(std::move(answered)); };
  s.loginStatus = [] { return LoginItem::status(); };
  s.setLogin = [](bool on) { LoginItem::set(on, LoginItem::ownCommand()); };
  s.openBatterySettings = std::move(openBatterySettings);
  s.openAccessPage = accessPageOpener();
  return s;
}

}  // namespace SettingsWiring
