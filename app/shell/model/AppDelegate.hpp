#pragma once
// The application's delegate: owns the one poller (made on first use), runs the launch,
// turns "zerith" links into navigation and opens the dashboard when the application is
// started again. Runs on the main thread only. The screens it opens are reached through
// hooks, so it runs (and is tested) without any of them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/DashboardTab.hpp"
#include "model/Route.hpp"
#include "platform/InstanceChannel.hpp"
#include "platform/SettingsSuite.hpp"
#include "poller/Poller.hpp"

/// The process-wide settings opener: set by the status item's label each time it is shown
/// (the newest wins), called by the settings route once the section is stored. Empty until then.
std::function<void()>& settingsOpener();

class AppDelegate {
 public:
  struct Hooks {
    /// Builds the poller (loads the ledgers, first tick, timers). Called once, on first use.
    std::function<std::unique_ptr<Poller>()> makePoller;
    /// Creates the shared updater.
    std::function<void()> createUpdater;
    /// Creates the notch controller for the poller.
    std::function<void(Poller&)> createNotch;
    /// Shows onboarding.
    std::function<void(Poller&)> showOnboarding;
    /// Opens the dashboard at a tab, with an alert to highlight or none.
    std::function<void(DashboardTab, const std::optional<std::string>& alertId)> openDashboard;
    /// Makes the application active: the next window it shows comes to the front with focus.
    std::function<void()> activate;
    /// Asks for calendar access (does not wait).
    std::function<void(Poller&)> requestCalendarAccess;
  };

  /// Sets the texts' locale, then becomes `shared()`. `suite` is the shared settings store.
  AppDelegate(Hooks hooks, SettingsSuite& suite);
  ~AppDelegate();
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  /// The running delegate, or null.
  static AppDelegate* shared();

  /// What it was made with.
  const Hooks& hooks() const { return hooks_; }
  /// The one poller, built on first use.
  Poller& model();
  /// Whether the poller exists yet.
  bool hasModel() const { return model_ != nullptr; }

  /// Poller, updater, notch, then onboarding unless "onboarding.done" is true. Opens nothing else.
  void launch();
  /// Whether `launch` has run.
  bool launched() const { return launched_; }
  /// Each link in turn: a dashboard tab, a settings section or the calendar request; links
  /// that name no route are skipped.
  void openURLs(const std::vector<std::string>& urls);
  /// One route (also the poller's `openRoute`).
  void open(const Route& route, const std::optional<std::string>& alertId = std::nullopt);
  /// A later start's request: its links, or reopen.
  void handle(const InstanceChannel::Request& request);
  /// The application was started again: the dashboard at the Now tab. Always false (the
  /// platform does nothing further).
  bool reopen();

  /// The onboarding flag of the shared store.
  static constexpr std::string_view onboardingDoneKey = "onboarding.done";

 private:
  Hooks hooks_;
  SettingsSuite& suite_;
  std::unique_ptr<Poller> model_;
  bool launched_ = false;
};

/// The first start's status-item position in the application's standard settings: 1.0 is
/// written unless a number above 0 is stored there. Trays order their items themselves; the
/// value is kept for the settings it belongs to.
void applyFirstPosition(SettingsSuite& standard);
