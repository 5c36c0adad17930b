#include "run/TidecapApp.hpp"

#include <algorithm>
#include <thread>

#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>

#include "dashboard/BatterySettings.hpp"
#include "dashboard/DashboardWindow.hpp"
#include "dashboard/model/PollerDashboardSource.hpp"
#include "loop/QtSignalListener.hpp"
#include "model/AppInfo.hpp"
#include "model/BatteryService.hpp"
#include "model/Calendar.hpp"
#include "notch/NotchOverlay.hpp"
#include "platform/CrossSignal.hpp"
#include "platform/EventKitCalendar.hpp"
#include "platform/IOKitBatterySource.hpp"
#include "platform/Log.hpp"
#include "platform/LoginItem.hpp"
#include "platform/Notifier.hpp"
#include "platform/PowerSourceWatcher.hpp"
#include "platform/Roots.hpp"
#include "platform/SharedDefaults.hpp"
#include "platform/SystemInfo.hpp"
#include "platform/ThermalEvents.hpp"
#include "platform/ThermalZones.hpp"
#include "platform/TidecapBridge.hpp"
#include "platform/Updater.hpp"
#include "platform/dbus/LogindSleepWatch.hpp"
#include "poller/PlatformServices.hpp"
#include "poller/Poller.hpp"
#include "poller/ThermalWatch.hpp"
#include "poller/WakeDetector.hpp"
#include "settings/CaptureView.hpp"
#include "settings/OnboardingWindow.hpp"
#include "settings/ReportExport.hpp"
#include "settings/SettingsWindow.hpp"
#include "settings/SettingsWiring.hpp"
#include "shell/Activation.hpp"
#include "shell/InstanceServer.hpp"
#include "shell/PanelHost.hpp"
#include "shell/Shell.hpp"
#include "shell/model/Intents.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/MenuLook.hpp"
#include "visual/views/ScreenFit.hpp"

namespace {

/// Whether the kernel lists any thermal zone.
bool hasThermalZones(const std::filesystem::path& sysfs) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(sysfs / "class" / "thermal", error), end; !error && it != end;
       it.increment(error))
    if (it->path().filename().string().rfind("thermal_zone", 0) == 0) return true;
  return false;
}

}  // namespace

// What the application holds beside its screens: the services the poller is built from, the
// instance socket and the observers.
struct TidecapApp::Parts {
  Parts(TidecapApp& app, const Platform& platform)
      : settings(suite),
        notifier(platform.notifications, suite),
        alerts(notifier),
        calendar(std::make_shared<FolderCalendarSource>(calendarFolder(), platform.storeRoot, Calendar::current(),
                                                        platform.calendarReader, platform.calendarBounds)),
        instances([&app](const InstanceChannel::Request& request) { app.handle(request); },
                  [&app](const InstanceChannel::Request::Intent& intent) { return app.answerIntent(intent); }) {}

  SettingsSuite& suite = SharedDefaults::suite();
  SuitePollerSettings settings;
  Notifier notifier;
  NotifierAlerts alerts;
  std::shared_ptr<BackgroundSources> background;
  std::shared_ptr<FolderCalendarSource> calendar;
  InstanceServer instances;
  std::unique_ptr<PollerDashboardSource> dashboardSource;

  // The observers, made once the poller exists.
  std::unique_ptr<QtSignalListener> controlRequests;
  std::unique_ptr<PowerSourceWatcher> powerSource;
  std::unique_ptr<QSocketNotifier> powerSourceEvents;
  std::unique_ptr<SettingsWatcher> settingsFile;
  std::unique_ptr<QSocketNotifier> settingsEvents;
  std::optional<ThermalWatch> thermal;
  std::unique_ptr<QSocketNotifier> thermalEvents;
  std::unique_ptr<LogindSleepWatch> sleepWatch;
  std::optional<WakeDetector> wake;
};

TidecapApp::TidecapApp(Platform platform)
    : platform_(std::move(platform)),
      // The profile switch hands its result back from the executor, through the scheduler's inbox.
      switches_(platform_.inhibitor, platform_.profiles, platform_.executor, platform_.scheduler,
                [inbox = platform_.scheduler.inbox()](std::function<void()> work) { inbox->post(std::move(work)); }),
      standard_(SharedDefaults::standardFile(SharedDefaults::currentSuiteInputs())) {
  // The calendar folder's source is read as it is unless a test stands beside it.
  note(Wiring::gaps("TidecapApp::Platform", platform_, &Platform::calendarAround));
  parts_ = std::make_unique<Parts>(*this, platform_);
  // The tray's and every control's tooltips come in the dark look, not the desktop style's pale one.
  MenuLook::applyToTooltips();
  parts_->background = platform_.background ? platform_.background(switches_) : nullptr;
  // The maker's service sites are settings of the standard settings, read once at start.
  BatteryService::setSites(SharedDefaults::serviceSites(standard_));
  parts_->instances.listen(InstanceChannel::currentSocket());

  const std::filesystem::path root = platform_.storeRoot;
  auto makePoller = [this, root] {
    PollerServices services{
        .clock = platform_.clock,
        .scheduler = platform_.scheduler,
        .executor = platform_.executor,
        .limit = platform_.limit,
        .settings = parts_->settings,
        .notifier = parts_->alerts,
        // Readings are stamped by the application's one clock.
        .makeSource = [&clock = platform_.clock](std::function<LimitState()> readLimit) -> std::unique_ptr<BatterySource> {
          return std::make_unique<IOKitBatterySource>(std::move(readLimit), Roots::sysfs(),
                                                      std::shared_ptr<const Clock>(&clock, [](const Clock*) {}));
        },
        .storeRoot = root,
        .calendar = Calendar::current(),
        .osVersion = SystemInfo::osVersion(),
        .darkWakes = nullptr,
        .postSignal = [](std::string_view name) { CrossSignal::post(name); },
        .background = parts_->background,
        .calendarSource = platform_.calendarAround ? platform_.calendarAround(parts_->calendar) : parts_->calendar,
        .mac = {SystemInfo::modelIdentifier(Roots::sysfs()), SystemInfo::machineName(Roots::sysfs()),
                SystemInfo::appleModel(Roots::sysfs())},
    };
    // Linux keeps no running count of dark wakes.
    note(Wiring::gaps("PollerServices", services, &PollerServices::darkWakes));
    return std::make_unique<Poller>(std::move(services));
  };

  if (!platform_.views) {
    AppDelegate::Hooks hooks{
        .makePoller = makePoller,
        .createUpdater = [] { Updater::shared(); },
        .createNotch = nullptr,
        .showOnboarding = nullptr,
        .openDashboard = nullptr,
        .activate = nullptr,
        .requestCalendarAccess = nullptr,
    };
    // Without a display there is nothing to show; a calendar link goes through the poller.
    note(Wiring::gaps("AppDelegate::Hooks", hooks, &AppDelegate::Hooks::createNotch,
                      &AppDelegate::Hooks::showOnboarding, &AppDelegate::Hooks::openDashboard,
                      &AppDelegate::Hooks::activate, &AppDelegate::Hooks::requestCalendarAccess));
    headless_ = std::make_unique<AppDelegate>(std::move(hooks), parts_->suite);
    return;
  }

  BundledFonts::install();
  QApplication::setQuitOnLastWindowClosed(false);
  // Where the desktop has no power settings page, its buttons stay off.
  const auto batterySettings = BatterySettings::opener();
  Shell::Parts shellParts{
      .makePoller = makePoller,
      .shared = parts_->suite,
      .standard = standard_,
      .makePanelContent =
          [this, batterySettings]() -> PanelContent* {
            Panel::Services services;
            services.suite = &parts_->suite;
            services.updater = &Updater::shared();
            if (batterySettings)
              services.openBatterySettings = [batterySettings] { std::thread(batterySettings).detach(); };
            services.findBatterySettings = false;
            services.openAccessPage = SettingsWiring::accessPageOpener();
            services.openSettings = [] {
              Activation::request();
              if (auto& opener = settingsOpener()) opener();
            };
            // The panel's Quit runs the same reaction as the menu's.
            services.quit = [this] { quit("panel"); };
            services.osVersion = [] { return SystemInfo::osVersion(); };
            services.monitors = platform_.energyMonitors;
            const DisplayPreferences display = platform_.display.current();
            services.reduceMotion = display.reduceMotion;
            services.reduceTransparency = display.reduceTransparency;
            // Where the desktop has no power settings page, and where the access page was not shipped.
            note(Wiring::gaps("Panel::Services", services, &Panel::Services::openBatterySettings,
                              &Panel::Services::openAccessPage));
            PanelHost::Hooks hooks{
                .poller = poller(),
                .switches = &switches_,
                .now = [&clock = platform_.clock] { return clock.now(); },
                .showCapture = [this] { showCapture(); },
            };
            note(Wiring::gaps("PanelHost::Hooks", hooks));
            panel_ = new PanelHost(std::move(hooks), std::move(services));
            return panel_;
          },
      .openDashboard = [this](DashboardTab tab, const std::optional<std::string>& selected) { openDashboard(tab, selected); },
      .createNotch =
          [this](Poller& model) {
            notch_ = std::make_unique<NotchOverlay>(model, platform_.scheduler, parts_->suite, Calendar::current());
            notch_->setReduceMotion(platform_.display.current().reduceMotion);
          },
      .showOnboarding =
          [this, batterySettings](Poller& model) {
            auto services = SettingsWiring::onboardingServices(model, batterySettings);
            // Where the desktop has no notification or power settings page.
            note(Wiring::gaps("OnboardingServices", services, &OnboardingServices::openBatterySettings,
                              &OnboardingServices::openAccessPage));
            onboarding_ = std::make_unique<OnboardingWindow>(std::move(services), parts_->suite);
            auto state = SettingsWiring::onboardingState(model);
            const DisplayPreferences display = platform_.display.current();
            state.reduceMotion = display.reduceMotion;
            state.reduceTransparency = display.reduceTransparency;
            onboarding_->show(state);
          },
      .requestCalendarAccess = [](Poller& model) { model.requestCalendarAccess(); },
  };
  note(Wiring::gaps("Shell::Parts", shellParts));
  shell_ = std::make_unique<Shell>(std::move(shellParts));
  note(Wiring::gaps("AppDelegate::Hooks", shell_->delegate().hooks()));

  // The settings window opens from the menu, the panel and "zerith://settings/…" links.
  SettingsActions actions = SettingsWiring::actions(
      poller(), parts_->suite, root, [] { Activation::request(); },
      [this]() -> QWidget* { return settingsWindow_ ? settingsWindow_->window() : nullptr; });
  // Where the desktop has no notification settings, and where the access page was not shipped.
  note(Wiring::gaps("SettingsActions", actions, &SettingsActions::openNotificationSettings,
                    &SettingsActions::openAccessPage));
  settingsWindow_ = std::make_unique<SettingsWindow>(SettingsContext{
      .settings = parts_->suite,
      .scheduler = platform_.scheduler,
      .actions = std::move(actions),
  });
  settingsOpener() = [this] { openSettings(); };
}

TidecapApp::~TidecapApp() {
  // A calendar read under way on a worker ends now (its reader killed), so that quit need not
  // wait for it.
  if (parts_->calendar) parts_->calendar->stop();
  // So does a device read or Wi-Fi request (its reader processes ended).
  if (parts_->background) parts_->background->stopDevices();
  // The observers and the screens go before the poller they observe, the poller before the
  // services it was built from.
  settingsOpener() = nullptr;
  switches_.onChange = nullptr;
  platform_.display.watch(nullptr);
  parts_->wake.reset();
  parts_->sleepWatch.reset();
  parts_->thermalEvents.reset();
  parts_->thermal.reset();
  parts_->settingsEvents.reset();
  parts_->settingsFile.reset();
  parts_->powerSourceEvents.reset();
  parts_->powerSource.reset();
  parts_->controlRequests.reset();
  dashboard_.reset();
  parts_->dashboardSource.reset();
  AppDelegate* delegate = shell_ ? &shell_->delegate() : headless_.get();
  if (delegate && delegate->hasModel()) delegate->model().changed = nullptr;
  capture_.reset();
  onboarding_.reset();
  settingsWindow_.reset();
  notch_.reset();
  shell_.reset();
  headless_.reset();
}

Poller& TidecapApp::poller() { return delegate().model(); }

AppDelegate& TidecapApp::delegate() { return shell_ ? shell_->delegate() : *headless_; }

void TidecapApp::launch(const std::vector<std::string>& links) {
  Poller& model = poller();
  // Open at login stays on across a removed or moved installation: an autostart entry whose
  // program is gone starts this Zerith from now on.
  try {
    if (LoginItem::renew(LoginItem::ownCommand()))
      Log::category("settings")->info("the autostart entry named a program that is gone: written again for this one");
  } catch (const std::exception& e) {
    Log::category("settings")->error("the autostart entry could not be written again: {}", e.what());
  }
  // The widget's limit toggle asks through the control request signal.
  parts_->controlRequests =
      std::make_unique<QtSignalListener>(CrossSignal::controlRequest, [this] { poller().handleControlSignal(); });

  // The observers: each posts its reaction, so it runs after the loop's current work.
  Scheduler& scheduler = platform_.scheduler;
  parts_->powerSource = std::make_unique<PowerSourceWatcher>([this, &scheduler] {
    scheduler.post([this] { poller().powerSourceChanged(); });
  });
  if (parts_->powerSource->fd() >= 0) {
    parts_->powerSourceEvents = std::make_unique<QSocketNotifier>(parts_->powerSource->fd(), QSocketNotifier::Read);
    QObject::connect(parts_->powerSourceEvents.get(), &QSocketNotifier::activated,
                     [this] { parts_->powerSource->dispatch(); });
  }
  parts_->settingsFile = std::make_unique<SettingsWatcher>(parts_->suite.file());
  if (parts_->settingsFile->fd() >= 0) {
    parts_->settingsEvents = std::make_unique<QSocketNotifier>(parts_->settingsFile->fd(), QSocketNotifier::Read);
    QObject::connect(parts_->settingsEvents.get(), &QSocketNotifier::activated, [this, &scheduler] {
      if (parts_->settingsFile->changed()) scheduler.post([this] {
        poller().settingsChanged();
        if (shell_) shell_->refresh();
        if (notch_) notch_->settingsChanged();
        if (parts_->dashboardSource) parts_->dashboardSource->settingsChanged();
      });
    });
  }
  // Thermal zones are followed only where the machine has any: without them the state stays
  // nominal. The kernel's thermal events say when to read them again; where it sends none,
  // they are read every few seconds.
  if (hasThermalZones(Roots::sysfs())) {
    auto events = std::make_unique<ThermalEvents>();
    if (events->available())
      Log::category("poller")->info("thermal state followed from the kernel's thermal events");
    else
      Log::category("poller")->info("thermal state read every {:g} s ({})", ThermalWatch::interval, events->failure());
    parts_->thermal.emplace(
        scheduler, [] { return ThermalZones::level(Roots::sysfs()); }, [this] { poller().thermalStateChanged(); },
        std::move(events));
    if (parts_->thermal->eventsFd() >= 0) {
      parts_->thermalEvents = std::make_unique<QSocketNotifier>(parts_->thermal->eventsFd(), QSocketNotifier::Read);
      QObject::connect(parts_->thermalEvents.get(), &QSocketNotifier::activated,
                       [this] { parts_->thermal->eventsArrived(); });
    }
  }
  // Sleep and wake from logind; the sleep reaction runs before the delay lock is let go.
  // Without it (no system bus, or no logind to take the lock) a timer notices a wake from
  // the suspended time (no asleep mark then).
  parts_->sleepWatch = std::make_unique<LogindSleepWatch>([this] { poller().prepareForSleep(); },
                                                          [this] { poller().handleWake(); });
  if (!parts_->sleepWatch->watching() || !parts_->sleepWatch->holdsDelay())
    parts_->wake.emplace(scheduler, &WakeDetector::systemSuspendedSeconds, [this] {
      Log::category("poller")->info("woke (suspended time grew)");
      poller().handleWake();
    });

  if (shell_) {
    QObject::connect(shell_.get(), &Shell::quitRequested, [this] { quit("menu"); });
    shell_->launch();
    // Each change of the poller reaches what is open: the shell (status item and panel), then
    // the other windows; the dashboard joins when it is first made.
    model.changed = [this, shellChanged = model.changed] {
      if (shellChanged) shellChanged();
      pollerChanged();
    };
    // Keep-awake and Low Power Mode change outside the poller: the open panel follows them.
    switches_.onChange = [this] { shell_->refresh(); };
    // The desktop's reduce motion and reduce transparency, followed while running.
    platform_.display.watch([this] { displayChanged(); });
  } else {
    headless_->launch();
  }
  auto early = std::move(early_);
  early_.clear();
  for (const auto& request : early) handle(request);
  // This start's own links run after the launch, like those handed over later.
  if (!links.empty()) handle(InstanceChannel::Request::open(links));
  // Logs what is empty once launched.
  (void)gaps();
}

void TidecapApp::handle(const InstanceChannel::Request& request) {
  if (shell_ && shell_->delegate().launched()) {
    shell_->handle(request);
  } else if (headless_ && headless_->launched()) {
    headless_->handle(request);
  } else {
    early_.push_back(request);
  }
}

std::string TidecapApp::answerIntent(const InstanceChannel::Request::Intent& intent) {
  const Platform& platform = platform_;
  // Intents run on this thread over the one poller, once it exists (before that: not running).
  std::string answer = Intents::answer(intent, parts_->suite, platform.clock.now(), Calendar::current());
  if (!intent.notify) return answer;
  // Asked to, the outcome also shows as a desktop notification.
  const Json reply = Json::parse(answer, nullptr, false);
  if (reply.is_object() && reply.contains("text") && reply["text"].is_string())
    platform.notifications.notify({.appName = std::string(AppInfo::name),
                                   .replacesId = 0,
                                   .summary = std::string(AppInfo::name),
                                   .body = reply["text"].get<std::string>(),
                                   .actions = {},
                                   .desktopEntry = std::string(AppInfo::desktopEntry),
                                   .soundName = std::nullopt,
                                   .suppressSound = false,
                                   .expireTimeout = -1});
  return answer;
}

void TidecapApp::quit(std::string_view why) {
  if (quitting_) return;
  quitting_ = true;
  Log::category("poller")->info("quit ({})", why);
  poller().handleQuit();
  QCoreApplication::quit();
}

void TidecapApp::openDashboard(DashboardTab tab, const std::optional<std::string>& selected) {
  if (!shell_) return;
  // The one dashboard window, made on first use over the poller and kept; its Health tab
  // exports the report through the save dialog.
  if (!dashboard_) {
    parts_->dashboardSource = std::make_unique<PollerDashboardSource>(poller(), parts_->suite);
    parts_->dashboardSource->exportReport = [this](const DashboardData& data) {
      QWidget* parent = dashboard_ ? dashboard_->window() : nullptr;
      // A failure shows the export's own alert (ReportExport::failureAlert) over the window.
      ReportExport::exportHealthReport(data, parent);
    };
    note(Wiring::unset("PollerDashboardSource::exportReport", bool(parts_->dashboardSource->exportReport)));
    parts_->dashboardSource->openAccessPage = SettingsWiring::accessPageOpener();
    // Wi-Fi where the device library is missing, and the access page where it was not shipped.
    note(Wiring::gaps("DashboardActions", parts_->dashboardSource->actions(), &DashboardActions::showOnWiFi,
                      &DashboardActions::openAccessPage));
    const DisplayPreferences display = platform_.display.current();
    DashboardEnvironment environment;
    environment.reduceMotion = display.reduceMotion;
    environment.reduceTransparency = display.reduceTransparency;
    if (platform_.energyFeed) environment.energyFeed = platform_.energyFeed;
    // The Energy tab offers no Quit for the application in use.
    environment.frontmost = [background = parts_->background]() -> std::optional<std::string> {
      return background ? background->frontmost() : std::nullopt;
    };
    note(Wiring::gaps("DashboardEnvironment", environment));
    dashboard_ = std::make_unique<DashboardWindow>(*parts_->dashboardSource, standard_, std::move(environment));
  }
  dashboard_->show(tab, selected, shell_->openingFrom());
}

void TidecapApp::openSettings() {
  if (settingsWindow_)
    settingsWindow_->show(SettingsWiring::inputs(poller(), platform_.clock.now()), shell_ ? shell_->openingFrom() : nullptr);
}

void TidecapApp::showCapture() {
  if (!shell_) return;
  // The "Reason codes" window, offered by the panel while "debugCapture" is on.
  if (!capture_) {
    Poller& model = poller();
    CaptureView::Inputs inputs{
        .reading = [&model] { return model.state().snapshot; },
        .debugInfo = [] { return TidecapBridge::shared().debugInfo(); },
        .tick = [&model] { model.tick(); },
    };
    note(Wiring::gaps("CaptureView::Inputs", inputs));
    capture_ = std::make_unique<CaptureView>(std::move(inputs));
    capture_->setWindowTitle(QStringLiteral("Reason codes"));
    capture_->setObjectName(QStringLiteral("capture"));
    // Placed again, inside its screen, once the desktop's frame round it is known.
    new ScreenFit::FrameWatch(
        *capture_, [this] { capture_->setGeometry(ScreenFit::inside(*capture_, capture_->size())); }, capture_.get());
  }
  const bool made = !capture_->isVisible() && !capture_->testAttribute(Qt::WA_Moved);
  // Opened again, where it was left, inside that screen (the primary one where it is gone).
  if (!made && capture_->isHidden()) capture_->setGeometry(ScreenFit::inside(*capture_, capture_->size()));
  capture_->show();
  // First opened in the middle of the screen's free area, and never past its edges.
  if (made) capture_->setGeometry(ScreenFit::centred(*capture_, capture_->size()));
  capture_->raise();
  Activation::apply(*capture_);
}

void TidecapApp::pollerChanged() {
  Poller& model = poller();
  if (settingsWindow_ && settingsWindow_->window() && settingsWindow_->window()->isVisible())
    settingsWindow_->setInputs(SettingsWiring::inputs(model, platform_.clock.now()));
  if (onboarding_ && onboarding_->window()) {
    auto state = SettingsWiring::onboardingState(model);
    const DisplayPreferences display = platform_.display.current();
    state.reduceMotion = display.reduceMotion;
    state.reduceTransparency = display.reduceTransparency;
    onboarding_->setState(state);
  }
  // The capture window shows the reading of now, so a click records what is on screen.
  if (capture_) capture_->refresh();
}

void TidecapApp::displayChanged() {
  const DisplayPreferences display = platform_.display.current();
  if (panel_) {
    panel_->panel().setReduceMotion(display.reduceMotion);
    panel_->panel().setReduceTransparency(display.reduceTransparency);
  }
  if (notch_) notch_->setReduceMotion(display.reduceMotion);
  if (dashboard_) dashboard_->setDisplay(display.reduceMotion, display.reduceTransparency);
  if (onboarding_ && onboarding_->window()) pollerChanged();
}

void TidecapApp::note(std::vector<Wiring::Gap> found) {
  for (auto& gap : found) {
    if (std::find(gaps_.begin(), gaps_.end(), gap) != gaps_.end()) continue;
    Log::category("wiring")->warn("{}", Wiring::describe(gap));
    gaps_.push_back(std::move(gap));
  }
}

std::vector<Wiring::Gap> TidecapApp::gaps() {
  std::vector<Wiring::Gap> now;
  auto add = [&now](std::vector<Wiring::Gap> more) { now.insert(now.end(), more.begin(), more.end()); };
  AppDelegate* delegate = shell_ ? &shell_->delegate() : headless_.get();
  if (delegate && delegate->hasModel() && shell_) {
    Poller& model = delegate->model();
    add(Wiring::unset("Poller::changed", bool(model.changed)));
    add(Wiring::unset("Poller::onNotch", bool(model.onNotch)));
    add(Wiring::unset("Poller::showDashboard", bool(model.showDashboard)));
    add(Wiring::unset("Poller::activate", bool(model.activate)));
    add(Wiring::unset("Poller::settingsOpener", bool(model.settingsOpener)));
    add(Wiring::unset("Poller::panelVisible", bool(model.panelVisible)));
    add(Wiring::unset("PowerSwitches::onChange", bool(switches_.onChange)));
    add(Wiring::unset("settingsOpener", bool(settingsOpener())));
  }
  note(now);
  return gaps_;
}
