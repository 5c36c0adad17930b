// ZerithPoller: the run mode of `Zerith` (with no argument, `Zerith` becomes this program).
// Runs the poller on the platform layer until SIGTERM, SIGINT or SIGHUP, then runs the quit
// reaction and exits 0. Exits 1 when another one already runs on the same storage root (said
// on standard error). It is a program of its own so that `Zerith --mcp` never loads Qt.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "loop/QtScheduler.hpp"
#include "loop/QtSignalListener.hpp"
#include "model/AppInfo.hpp"
#include "model/Calendar.hpp"
#include "model/Clock.hpp"
#include "model/Route.hpp"
#include "platform/CrossSignal.hpp"
#include "platform/IOKitBatterySource.hpp"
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
#include "platform/ThermalZones.hpp"
#include "platform/dbus/FreedesktopNotifications.hpp"
#include "platform/dbus/LogindSleepWatch.hpp"
#include "poller/PlatformServices.hpp"
#include "poller/Poller.hpp"
#include "poller/ThermalWatch.hpp"
#include "poller/ThreadExecutor.hpp"
#include "poller/WakeDetector.hpp"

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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Qt applies the user's locale; figures are written with a decimal point whatever it is.
  std::setlocale(LC_NUMERIC, "C");
  auto log = Log::category("poller");

  const auto& root = storeRoot();
  InstanceLock lock = InstanceLock::take(root);
  if (!lock.held()) {
    if (lock.failure()->heldElsewhere)
      std::fprintf(stderr, "%s is already running on %s.\n", appName(), root.c_str());
    else
      std::fprintf(stderr, "%s: cannot lock the storage root: %s\n", appName(), lock.failure()->reason.c_str());
    return 1;
  }
  if (!catchQuitSignals()) {
    std::fprintf(stderr, "%s: cannot catch the quit signals.\n", appName());
    return 1;
  }

  SystemClock clock;
  QtScheduler scheduler;
  ThreadExecutor executor;
  LimitSwitchControl limit(LimitSwitch::shared());
  SettingsSuite& suite = SharedDefaults::suite();
  SuitePollerSettings settings(suite);
  FreedesktopNotifications notificationServer;
  Notifier notifier(notificationServer, suite);
  NotifierAlerts alerts(notifier);

  Poller poller(PollerServices{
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
  });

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
      if (settingsFile.changed()) scheduler.post([&] { poller.settingsChanged(); });
    });
  }
  ThermalWatch thermal(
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

  // A start-up link names a place to open; one that names none is logged and ignored.
  if (argc == 2) {
    if (const auto route = Route::fromURL(argv[1])) {
      log->info("start-up link {}", route->url());
      poller.openRoute(*route, std::nullopt);
    } else {
      log->warn("start-up link not understood, ignored: {}", argv[1]);
    }
  }

  log->info("running on {}", root.string());
  QCoreApplication::exec();
  return 0;
}
