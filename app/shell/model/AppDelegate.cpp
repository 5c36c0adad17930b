#include "shell/model/AppDelegate.hpp"

#include <exception>

#include "model/Formatting.hpp"
#include "model/MenuBarPlacement.hpp"
#include "model/SettingsTab.hpp"
#include "platform/Log.hpp"

namespace {
AppDelegate* sharedDelegate = nullptr;
}

std::function<void()>& settingsOpener() {
  static std::function<void()> opener;
  return opener;
}

AppDelegate::AppDelegate(Hooks hooks, SettingsSuite& suite) : hooks_(std::move(hooks)), suite_(suite) {
  Formatting::locale() = Formatting::appLocale();
  sharedDelegate = this;
}

AppDelegate::~AppDelegate() {
  if (sharedDelegate == this) sharedDelegate = nullptr;
}

AppDelegate* AppDelegate::shared() { return sharedDelegate; }

Poller& AppDelegate::model() {
  if (!model_) {
    model_ = hooks_.makePoller();
    // The poller's routes (notification actions, links) end in the application's windows.
    model_->showDashboard = [this](DashboardTab tab, const std::optional<std::string>& selected) {
      if (hooks_.openDashboard) hooks_.openDashboard(tab, selected);
    };
    model_->activate = [this] {
      if (hooks_.activate) hooks_.activate();
    };
    model_->settingsOpener = [] {
      if (auto& opener = settingsOpener()) opener();
    };
  }
  return *model_;
}

void AppDelegate::launch() {
  Poller& poller = model();
  if (hooks_.createUpdater) hooks_.createUpdater();
  if (hooks_.createNotch) hooks_.createNotch(poller);
  if (suite_.flag(onboardingDoneKey) != true && hooks_.showOnboarding) hooks_.showOnboarding(poller);
  launched_ = true;
}

void AppDelegate::openURLs(const std::vector<std::string>& urls) {
  for (const auto& url : urls)
    if (const auto route = Route::fromURL(url)) open(*route);
}

void AppDelegate::open(const Route& route, const std::optional<std::string>& alertId) {
  if (const auto* settings = route.as<Route::Settings>()) {
    // Needs no poller: the section is stored in the shared settings, then the window opens.
    try {
      suite_.set(kSettingsTabKey, std::string(rawValue(settings->tab)));
    } catch (const std::exception& e) {
      // The window still opens, at the section it last showed.
      Log::category("shell")->warn("settings section not stored: {}", e.what());
    }
    if (hooks_.activate) hooks_.activate();
    if (auto& opener = settingsOpener()) opener();
    return;
  }
  if (route.is<Route::AllowCalendar>() && hooks_.requestCalendarAccess) {
    if (hooks_.activate) hooks_.activate();
    hooks_.requestCalendarAccess(model());
    return;
  }
  model().openRoute(route, alertId);
}

void AppDelegate::handle(const InstanceChannel::Request& request) {
  if (const auto* open = request.as<InstanceChannel::Request::Open>())
    openURLs(open->urls);
  else if (request.is<InstanceChannel::Request::Reopen>())
    reopen();
}

bool AppDelegate::reopen() {
  if (hooks_.openDashboard) hooks_.openDashboard(DashboardTab::now, std::nullopt);
  return false;
}

void applyFirstPosition(SettingsSuite& standard) {
  const auto saved = standard.value(MenuBarPlacement::key);
  const auto position = MenuBarPlacement::firstPosition(
      saved && saved->is_number() ? std::optional(saved->get<double>()) : std::nullopt);
  if (!position) return;
  try {
    standard.set(MenuBarPlacement::key, *position);
  } catch (const std::exception& e) {
    Log::category("shell")->warn("status item position not stored: {}", e.what());
  }
}
