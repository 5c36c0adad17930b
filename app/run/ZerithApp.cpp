// ZerithApp: the application (`Zerith` with no argument, or with links, becomes this program
// when none runs yet). Takes the storage root's lock, listens on the instance socket, builds the
// poller and, with a display, the shell: status item, panel, menu. Without DISPLAY and
// WAYLAND_DISPLAY (and no QT_QPA_PLATFORM) the poller runs without windows. Runs until SIGTERM,
// SIGINT, SIGHUP or Quit, then runs the quit reaction and exits 0. When another one holds the
// lock, hands it the links (or "reopen") and exits 0, or exits 1 when it does not answer within
// two seconds. A program of its own so that `Zerith --mcp` never loads Qt.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "dashboard/DashboardWindow.hpp"
#include "dashboard/model/PollerDashboardSource.hpp"
#include "loop/QtScheduler.hpp"
#include "loop/QtSignalListener.hpp"
#include "model/AppInfo.hpp"
#include "model/Calendar.hpp"
#include "model/Clock.hpp"
#include "platform/CrossSignal.hpp"
#include "platform/IOKitBatterySource.hpp"
#include "platform/InstanceChannel.hpp"
#include "platform/InstanceLock.hpp"
#include "platform/LimitSwitch.hpp"
#include "platform/Log.hpp"
#include "platform/Notifier.hpp"
#include "platform/PowerSourceWatcher.hpp"
#include "platform/Roots.hpp"
#include "platform/SettingsSuite.hpp"
#include "platform/SharedDefaults.hpp"
#include "platform/StoreRoot.hpp"
#include "platform/SystemInfo.hpp"
#include "platform/TidecapBridge.hpp"
#include "platform/ThermalZones.hpp"
#include "platform/Updater.hpp"
#include "platform/PowerSwitches.hpp"
#include "platform/dbus/BlueZReader.hpp"
#include "platform/dbus/FreedesktopNotifications.hpp"
#include "platform/dbus/LogindInhibitor.hpp"
#include "platform/dbus/LogindSleepWatch.hpp"
#include "platform/dbus/PowerProfilesClient.hpp"
#include "poller/PlatformBackground.hpp"
#include "poller/PlatformServices.hpp"
#include "poller/Poller.hpp"
#include "poller/ThermalWatch.hpp"
#include "poller/ThreadExecutor.hpp"
#include "poller/WakeDetector.hpp"
#include "shell/InstanceServer.hpp"
#include "notch/NotchOverlay.hpp"
#include "server/MCPServer.hpp"
#include "settings/CaptureView.hpp"
#include "settings/OnboardingWindow.hpp"
#include "settings/ReportExport.hpp"
#include "settings/SettingsWindow.hpp"
#include "settings/SettingsWiring.hpp"
#include "dashboard/BatterySettings.hpp"
#include "shell/Activation.hpp"
#include "shell/PanelHost.hpp"
#include "shell/Shell.hpp"
#include "shell/model/Intents.hpp"
#include "visual/views/BundledFonts.hpp"

namespace {

// The quit signals reach the event loop through this pipe: the handler only writes the
// signal's number, the loop reads it.
int quitPipe[2] = {-1, -1};

void onQuitSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const auto written = ::write(quitPipe[1], &number, 1);
  errno = saved;
}

bool catchQuitSignals() {
  if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    if (::sigaction(signal, &action, nullptr) != 0) return false;
  return true;
}

const char* appName() { return AppInfo::name.data(); }

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

/// Whether windows can be shown: a display, or a platform picked on purpose (offscreen).
bool hasViews() { return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM"); }

/// Whether the kernel lists any thermal zone.
bool hasThermalZones(const std::filesystem::path& sysfs) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(sysfs / "class" / "thermal", error), end; !error && it != end;
       it.increment(error))
    if (it->path().filename().string().rfind("thermal_zone", 0) == 0) return true;
  return false;
}

/// What this start asks: its links, or "reopen" without any.
InstanceChannel::Request requestOf(int argc, char** argv) {
  std::vector<std::string> urls(argv + 1, argv + argc);
  return urls.empty() ? InstanceChannel::Request::reopen() : InstanceChannel::Request::open(std::move(urls));
}

/// Hands the request to the one that holds the lock; it may still be starting, so a missing
/// socket is tried again until the answer time is over. True when it answered.
bool handOver(const InstanceChannel::Request& request) {
  const auto socket = InstanceChannel::currentSocket();
  const auto line = InstanceChannel::encode(request);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(InstanceChannel::answerSeconds);
  while (true) {
    const double left = std::chrono::duration<double>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    const auto reply = InstanceChannel::send(socket, line, left);
    if (reply.status == InstanceChannel::Reply::Status::answered) return true;
    if (reply.status == InstanceChannel::Reply::Status::noAnswer) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool views = hasViews();
  std::unique_ptr<QCoreApplication> application;
  if (views)
    application = std::make_unique<QApplication>(argc, argv);
  else
    application = std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication::setApplicationName(QString::fromUtf8(appName()));
  // Qt applies the user's locale; figures are written with a decimal point whatever it is.
  std::setlocale(LC_NUMERIC, "C");
  auto log = Log::category("poller");

  const auto& root = storeRoot();
  InstanceLock lock = InstanceLock::take(root);
  if (!lock.held()) {
    if (lock.failure()->heldElsewhere) {
      if (handOver(requestOf(argc, argv))) return 0;
      std::fprintf(stderr, "%s is already running on %s and did not answer.\n", appName(), root.c_str());
    } else
      std::fprintf(stderr, "%s: cannot lock the storage root: %s\n", appName(), lock.failure()->reason.c_str());
    return 1;
  }
  if (!catchQuitSignals()) {
    std::fprintf(stderr, "%s: cannot catch the quit signals.\n", appName());
    return 1;
  }
  if (!views) std::fprintf(stderr, "%s: no display (DISPLAY and WAYLAND_DISPLAY are unset): running without windows.\n", appName());

  // Later starts hand over their links from here on; they run once the launch is done.
  std::unique_ptr<Shell> shell;
  std::unique_ptr<AppDelegate> headless;
  std::vector<InstanceChannel::Request> early;
  auto handle = [&](const InstanceChannel::Request& request) {
    if (shell) {
      shell->handle(request);
    } else if (headless && headless->launched()) {
      headless->handle(request);
    } else {
      early.push_back(request);
    }
  };
  // Intents run on this thread over the one poller, once it exists (before that: not running).
  // Asked to, the outcome also shows as a desktop notification.
  std::unique_ptr<FreedesktopNotifications> intentNotifications;
  InstanceServer instances(handle, [&](const InstanceChannel::Request::Intent& intent) {
    std::string answer = Intents::answer(intent, SharedDefaults::suite(), SystemClock().now(), Calendar::current());
    if (intent.notify) {
      if (!intentNotifications) intentNotifications = std::make_unique<FreedesktopNotifications>();
      const Json reply = Json::parse(answer, nullptr, false);
      if (reply.is_object() && reply.contains("text") && reply["text"].is_string())
        intentNotifications->notify({.appName = std::string(AppInfo::name),
                                     .replacesId = 0,
                                     .summary = std::string(AppInfo::name),
                                     .body = reply["text"].get<std::string>(),
                                     .actions = {},
                                     .desktopEntry = "zerith",
                                     .soundName = std::nullopt,
                                     .suppressSound = false,
                                     .expireTimeout = -1});
    }
    return answer;
  });
  instances.listen(InstanceChannel::currentSocket());

  SystemClock clock;
  QtScheduler scheduler;
  ThreadExecutor executor;
  LimitSwitchControl limit(LimitSwitch::shared());
  SettingsSuite& suite = SharedDefaults::suite();
  SuitePollerSettings settings(suite);
  FreedesktopNotifications notificationServer;
  Notifier notifier(notificationServer, suite);
  NotifierAlerts alerts(notifier);
  // What the poller reads and does in the background: accessories, Bluetooth, devices, energy
  // samples, heat looks, the window in front, and Low Power Mode through the profiles daemon.
  LogindInhibitor inhibitor;
  PowerProfilesClient profiles;
  PowerSwitches switches(inhibitor, profiles, [&scheduler](std::function<void()> work) { scheduler.post(std::move(work)); });
  auto background = std::make_shared<PlatformBackground>(std::make_unique<BlueZReader>(), &switches);
  CalendarAccessFile calendarAccess(root);
  EventKitCalendar calendarFolderReader(calendarFolder(), calendarAccess, Calendar::current());
  FolderCalendarSource calendar(calendarFolderReader);

  auto makePoller = [&] {
    return std::make_unique<Poller>(PollerServices{
      .clock = clock,
      .scheduler = scheduler,
      .executor = executor,
      .limit = limit,
      .settings = settings,
      .notifier = alerts,
      .makeSource = [](std::function<LimitState()> readLimit) -> std::unique_ptr<BatterySource> {
        return std::make_unique<IOKitBatterySource>(std::move(readLimit));
      },
      .storeRoot = root,
      .calendar = Calendar::current(),
      .osVersion = SystemInfo::osVersion(),
      .darkWakes = nullptr,
      .postSignal = [](std::string_view name) { CrossSignal::post(name); },
      .background = background,
      .calendarSource = &calendar,
      .mac = {SystemInfo::modelIdentifier(Roots::sysfs()), SystemInfo::machineName(Roots::sysfs())},
    });
  };

  SettingsSuite standard(SharedDefaults::standardFile(SharedDefaults::currentSuiteInputs()));
  // The screens the shell opens; they go before the poller they observe (end of main).
  std::unique_ptr<NotchOverlay> notch;
  std::unique_ptr<SettingsWindow> settingsWindow;
  std::unique_ptr<OnboardingWindow> onboarding;
  std::unique_ptr<PollerDashboardSource> dashboardSource;
  std::unique_ptr<DashboardWindow> dashboard;
  std::unique_ptr<CaptureView> capture;
  // The one dashboard window, made on first use over the poller and kept; its Health tab
  // exports the report through the save dialog.
  auto openDashboard = [&](DashboardTab tab, const std::optional<std::string>& selected) {
    if (!dashboard) {
      dashboardSource = std::make_unique<PollerDashboardSource>(shell->delegate().model(), suite);
      dashboardSource->exportReport = [&](const DashboardData& data) {
        QWidget* parent = dashboard ? dashboard->window() : nullptr;
        // A failure shows the export's own alert (ReportExport::failureAlert) over the window.
        ReportExport::exportHealthReport(data, parent);
      };
      dashboard = std::make_unique<DashboardWindow>(*dashboardSource, standard);
    }
    dashboard->show(tab, selected);
  };
  // The "Reason codes" window, offered by the panel while "debugCapture" is on.
  auto showCapture = [&] {
    if (!capture) {
      Poller& model = shell->delegate().model();
      capture = std::make_unique<CaptureView>(CaptureView::Inputs{
          .reading = [&model] { return model.state().snapshot; },
          .debugInfo = [] { return TidecapBridge::shared().debugInfo(); },
          .tick = [&model] { model.tick(); },
      });
      capture->setWindowTitle(QStringLiteral("Reason codes"));
      capture->setObjectName(QStringLiteral("capture"));
    }
    capture->show();
    capture->raise();
    Activation::apply(*capture);
  };
  if (views) {
    BundledFonts::install();
    QApplication::setQuitOnLastWindowClosed(false);
    shell = std::make_unique<Shell>(Shell::Parts{
        .makePoller = makePoller,
        .shared = suite,
        .standard = standard,
        .makePanelContent =
            [&]() -> PanelContent* {
              Panel::Services services;
              services.suite = &suite;
              services.openSettings = [] {
                Activation::request();
                if (auto& opener = settingsOpener()) opener();
              };
              // The panel's Quit runs the same reaction as the menu's.
              services.quit = [&] { Q_EMIT shell->quitRequested(); };
              return new PanelHost({.poller = shell->delegate().model(),
                                    .switches = &switches,
                                    .now = nullptr,
                                    .showCapture = showCapture},
                                   std::move(services));
            },
        .openDashboard = openDashboard,
        .createNotch =
            [&](Poller& model) { notch = std::make_unique<NotchOverlay>(model, scheduler, suite, Calendar::current()); },
        .showOnboarding =
            [&](Poller& model) {
              onboarding = std::make_unique<OnboardingWindow>(
                  SettingsWiring::onboardingServices(model, BatterySettings::opener()), suite);
              onboarding->show(SettingsWiring::onboardingState(model));
            },
        .requestCalendarAccess = nullptr,
    });
    // The settings window opens from the menu, the panel and "zerith://settings/…" links.
    settingsWindow = std::make_unique<SettingsWindow>(SettingsContext{
        .settings = suite,
        .scheduler = scheduler,
        .actions = SettingsWiring::actions(
            shell->delegate().model(), suite, root, [] { Activation::request(); },
            [&]() -> QWidget* { return settingsWindow ? settingsWindow->window() : nullptr; }),
    });
    settingsOpener() = [&] { settingsWindow->show(SettingsWiring::inputs(shell->delegate().model())); };
  } else {
    headless = std::make_unique<AppDelegate>(
        AppDelegate::Hooks{
            .makePoller = makePoller,
            .createUpdater = [] { Updater::shared(); },
            .createNotch = nullptr,
            .showOnboarding = nullptr,
            .openDashboard = nullptr,
            .activate = nullptr,
            .requestCalendarAccess = nullptr,
        },
        suite);
  }
  AppDelegate& delegate = shell ? shell->delegate() : *headless;
  Poller& poller = delegate.model();

  // The widget's limit toggle asks through the control request signal.
  QtSignalListener controlRequests(CrossSignal::controlRequest, [&] { poller.handleControlSignal(); });

  // The observers: each posts its reaction, so it runs after the loop's current work.
  PowerSourceWatcher powerSource([&] { scheduler.post([&] { poller.powerSourceChanged(); }); });
  std::unique_ptr<QSocketNotifier> powerSourceEvents;
  if (powerSource.fd() >= 0) {
    powerSourceEvents = std::make_unique<QSocketNotifier>(powerSource.fd(), QSocketNotifier::Read);
    QObject::connect(powerSourceEvents.get(), &QSocketNotifier::activated, [&] { powerSource.dispatch(); });
  }
  SettingsWatcher settingsFile(suite.file());
  std::unique_ptr<QSocketNotifier> settingsEvents;
  if (settingsFile.fd() >= 0) {
    settingsEvents = std::make_unique<QSocketNotifier>(settingsFile.fd(), QSocketNotifier::Read);
    QObject::connect(settingsEvents.get(), &QSocketNotifier::activated, [&] {
      if (settingsFile.changed()) scheduler.post([&] {
        poller.settingsChanged();
        if (shell) shell->refresh();
        if (notch) notch->settingsChanged();
        if (dashboardSource) dashboardSource->settingsChanged();
      });
    });
  }
  // Thermal zones are polled only where the machine has any: without them the state stays
  // nominal, and the loop keeps still between readings.
  std::optional<ThermalWatch> thermal;
  if (hasThermalZones(Roots::sysfs()))
    thermal.emplace(
        scheduler, [] { return ThermalZones::level(Roots::sysfs()); }, [&] { poller.thermalStateChanged(); });
  // Sleep and wake from logind; the sleep reaction runs before the delay lock is let go.
  // Without it (no system bus, or no logind to take the lock) a timer notices a wake from
  // the suspended time (no asleep mark then).
  LogindSleepWatch sleepWatch([&] { poller.prepareForSleep(); }, [&] { poller.handleWake(); });
  std::optional<WakeDetector> wake;
  if (!sleepWatch.watching() || !sleepWatch.holdsDelay())
    wake.emplace(scheduler, &WakeDetector::systemSuspendedSeconds, [&] {
      log->info("woke (suspended time grew)");
      poller.handleWake();
    });

  QSocketNotifier quitEvents(quitPipe[0], QSocketNotifier::Read);
  QObject::connect(&quitEvents, &QSocketNotifier::activated, [&] {
    unsigned char number = 0;
    while (::read(quitPipe[0], &number, 1) == 1) {
    }
    quitEvents.setEnabled(false);
    log->info("quit (signal {})", static_cast<int>(number));
    poller.handleQuit();
    QCoreApplication::quit();
  });
  bool quitting = false;
  auto quitFromMenu = [&] {
    if (quitting) return;
    quitting = true;
    quitEvents.setEnabled(false);
    log->info("quit (menu)");
    poller.handleQuit();
    QCoreApplication::quit();
  };

  if (shell) {
    QObject::connect(shell.get(), &Shell::quitRequested, quitFromMenu);
    shell->launch();
    // Each change of the poller reaches what is open: the shell (status item and panel), then
    // the settings and onboarding windows; the dashboard joins when it is first made.
    poller.changed = [&, shellChanged = poller.changed] {
      if (shellChanged) shellChanged();
      if (settingsWindow && settingsWindow->window() && settingsWindow->window()->isVisible())
        settingsWindow->setInputs(SettingsWiring::inputs(poller));
      if (onboarding && onboarding->window()) onboarding->setState(SettingsWiring::onboardingState(poller));
    };
    // Keep-awake and Low Power Mode change outside the poller: the open panel follows them.
    switches.onChange = [&] { shell->refresh(); };
  } else {
    headless->launch();
  }
  for (const auto& request : early) handle(request);
  early.clear();
  // This start's own links run after the launch, like those handed over later.
  if (argc > 1) handle(requestOf(argc, argv));

  log->info("running on {}", root.string());
  QCoreApplication::exec();
  // The screens go before the poller they observe, the poller before the services it was built
  // from (declared after it).
  settingsOpener() = nullptr;
  switches.onChange = nullptr;
  dashboard.reset();
  dashboardSource.reset();
  poller.changed = nullptr;
  capture.reset();
  onboarding.reset();
  settingsWindow.reset();
  notch.reset();
  shell.reset();
  headless.reset();
  return 0;
}
