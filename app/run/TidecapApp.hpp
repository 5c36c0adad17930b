#pragma once
// The application as `Zerith` runs it: the one poller over this machine's services, the shell
// (status item, panel, menu), the notch overlay, the dashboard, settings, onboarding and
// "Reason codes" windows, the instance socket, and the observers (power source, settings file,
// thermal zones, sleep and wake, the widget's requests, the desktop's display preferences).
// ZerithApp's `main` makes one over the machine; tests make the same one over fixtures, with
// their own clock, scheduler and the few services that reach outside (logind, the power-profiles
// daemon, the notification server).
//
// Every struct of hooks it hands over is checked field by field as it is made (`Wiring::gaps`),
// and the objects' hooks once the screens exist: an empty one is logged and listed by `gaps()`.
// Runs on the thread of the Qt event loop; `launch` once.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dashboard/DashboardPage.hpp"
#include "model/Clock.hpp"
#include "panel/PanelEnergyCard.hpp"
#include "platform/DisplayPreferences.hpp"
#include "platform/EventKitCalendar.hpp"
#include "platform/InstanceChannel.hpp"
#include "platform/NotificationServer.hpp"
#include "platform/PowerSwitches.hpp"
#include "platform/SettingsSuite.hpp"
#include "platform/Wiring.hpp"
#include "poller/BackgroundSources.hpp"
#include "poller/CalendarSource.hpp"
#include "platform/Executor.hpp"
#include "poller/LimitControl.hpp"
#include "platform/Scheduler.hpp"

class AppDelegate;
class CaptureView;
class DashboardWindow;
class NotchOverlay;
class OnboardingWindow;
class PanelHost;
class Poller;
class Shell;
class SettingsWindow;

class TidecapApp {
 public:
  /// What the application is built over. The references outlive it. Work on the executor may
  /// end after it and holds none of them but `profiles` (the Low Power Mode switch), which quit
  /// keeps until that work is over.
  struct Platform {
    const Clock& clock;
    Scheduler& scheduler;
    Executor& executor;
    LimitControl& limit;
    /// logind's "Inhibit" for keep-awake, and the power-profiles daemon for Low Power Mode.
    SleepInhibitor& inhibitor;
    PowerProfiles& profiles;
    /// The desktop's notification server: alerts, and intents that ask to notify.
    NotificationServer& notifications;
    /// The desktop's reduce motion and reduce transparency, for every view.
    DisplayPreferencesSource& display;
    /// The poller's background sources, made once over the power switches.
    std::function<std::shared_ptr<BackgroundSources>(PowerSwitches&)> background;
    /// The Energy tab's sampler and the panel energy card's monitor. Their loops may end after
    /// the views that started them, with the sampler they hold: what a sampler reads must last
    /// until it is let go.
    EnergyFeedFactory energyFeed;
    PanelEnergyCard::MonitorFactory energyMonitors;
    /// The storage root (its lock is held by the caller).
    std::filesystem::path storeRoot;
    /// The calendar reader program (`calendarReaderProgram()`).
    std::filesystem::path calendarReader;
    /// How much of its processor time the calendar reader gives a file's parse and each event.
    CalendarReadBounds calendarBounds{};
    /// What the poller reads the calendar through, given the calendar folder's source; empty:
    /// that source itself. Tests put a calendar that never answers beside the folder's.
    std::function<std::shared_ptr<CalendarSource>(std::shared_ptr<CalendarSource>)> calendarAround = {};
    /// Whether windows can be shown; without, the poller runs alone.
    bool views = true;
  };

  explicit TidecapApp(Platform platform);
  ~TidecapApp();
  TidecapApp(const TidecapApp&) = delete;
  TidecapApp& operator=(const TidecapApp&) = delete;

  /// The launch (poller, notch, onboarding), then the requests that came before it, then
  /// `links` (this start's own), each as a later start's would run.
  void launch(const std::vector<std::string>& links = {});
  /// A later start's request: run now when launched, else right after the launch.
  void handle(const InstanceChannel::Request& request);
  /// The quit reaction, once (the menu's or the panel's Quit, or a quit signal): the poller
  /// saves and ends what it must, then the event loop is asked to end.
  void quit(std::string_view why);

  /// Opens the dashboard at a tab, the settings window, the "Reason codes" window, as the
  /// menu, the panel and links do.
  void openDashboard(DashboardTab tab, const std::optional<std::string>& selected = std::nullopt);
  void openSettings();
  void showCapture();

  Poller& poller();
  AppDelegate& delegate();
  /// The screens; each is none until made (and always none without views).
  Shell* shell() const { return shell_.get(); }
  PanelHost* panel() const { return panel_; }
  NotchOverlay* notch() const { return notch_.get(); }
  DashboardWindow* dashboard() const { return dashboard_.get(); }
  SettingsWindow* settings() const { return settingsWindow_.get(); }
  OnboardingWindow* onboarding() const { return onboarding_.get(); }
  CaptureView* capture() const { return capture_.get(); }
  PowerSwitches& switches() { return switches_; }
  /// The application's standard settings (the status item's position, the dashboard's frame,
  /// "debugCapture", the battery-service sites).
  SettingsSuite& standard() { return standard_; }

  /// Every hook or source left empty so far, in the structs handed over and in the objects'
  /// hooks as they stand now; each is logged once when found.
  std::vector<Wiring::Gap> gaps();

 private:
  struct Parts;
  void note(std::vector<Wiring::Gap> found);
  std::string answerIntent(const InstanceChannel::Request::Intent& intent);
  void pollerChanged();
  void displayChanged();

  Platform platform_;
  std::unique_ptr<Parts> parts_;
  PowerSwitches switches_;
  SettingsSuite standard_;
  std::unique_ptr<NotchOverlay> notch_;
  std::unique_ptr<SettingsWindow> settingsWindow_;
  std::unique_ptr<OnboardingWindow> onboarding_;
  std::unique_ptr<DashboardWindow> dashboard_;
  std::unique_ptr<CaptureView> capture_;
  std::unique_ptr<Shell> shell_;
  std::unique_ptr<AppDelegate> headless_;
  PanelHost* panel_ = nullptr;
  std::vector<InstanceChannel::Request> early_;
  bool quitting_ = false;
  std::vector<Wiring::Gap> gaps_;
};
