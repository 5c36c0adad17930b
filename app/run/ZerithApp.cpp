// ZerithApp: the application (`Zerith` with no argument, or with links, becomes this program
// when none runs yet). Takes the storage root's lock and runs `TidecapApp` over this machine:
// the poller and, with a display, the shell (status item, panel, menu) and its windows. Without
// DISPLAY and WAYLAND_DISPLAY (and no QT_QPA_PLATFORM) the poller runs without windows. Runs
// until SIGTERM, SIGINT, SIGHUP or Quit, then runs the quit reaction, closes its windows, gives
// the work still running on workers `quitWaitSeconds` to end, and exits 0. When another
// one holds the lock, hands it the links (or "reopen") and exits 0, or exits 1 when it does not
// answer within two seconds. A program of its own so that `Zerith --mcp` never loads Qt.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>

#include "dashboard/EnergyFeed.hpp"
#include "loop/QtScheduler.hpp"
#include "model/AppInfo.hpp"
#include "model/Clock.hpp"
#include "platform/AccessPage.hpp"
#include "platform/EnergyMonitor.hpp"
#include "platform/EventKitCalendar.hpp"
#include "platform/InstanceChannel.hpp"
#include "platform/InstanceLock.hpp"
#include "platform/LimitSwitch.hpp"
#include "platform/Log.hpp"
#include "platform/StoreRoot.hpp"
#include "platform/ThreadExecutor.hpp"
#include "platform/dbus/BlueZReader.hpp"
#include "platform/dbus/DesktopPreferences.hpp"
#include "platform/dbus/FreedesktopNotifications.hpp"
#include "platform/dbus/LogindInhibitor.hpp"
#include "platform/dbus/PowerProfilesClient.hpp"
#include "poller/PlatformBackground.hpp"
#include "poller/PlatformServices.hpp"
#include "run/TidecapApp.hpp"
#include "texts/MeaningCompat.hpp"

namespace {

/// A sampler whose loop quit waits for: it keeps its place in the executor's count while it lives.
class HeldFeed final : public EnergyFeed {
 public:
  HeldFeed(std::unique_ptr<EnergyFeed> feed, std::shared_ptr<void> held) : feed_(std::move(feed)), held_(std::move(held)) {}
  ~HeldFeed() override {
    feed_.reset();  // let go of the count only once the sampler is gone
    held_.reset();
  }
  void run(std::stop_token stop, const Publish& publish) override { feed_->run(std::move(stop), publish); }

 private:
  std::unique_ptr<EnergyFeed> feed_;
  std::shared_ptr<void> held_;
};

/// How long quit waits for work on workers (a tool, a device read) before it leaves it behind.
constexpr double quitWaitSeconds = 3;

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

/// Without windows there is nothing that moves or shows through.
class NoDisplay final : public DisplayPreferencesSource {
 public:
  DisplayPreferences current() const override { return {}; }
  void watch(std::function<void()>) override {}
};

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

  // The screens offer "How to allow it" only where the page ships beside the programs; without
  // it, their words name the udev rule instead.
  Meaning::Compat::setPageShipped(AccessPage::find().has_value());

  // This machine's services.
  SystemClock clock;
  QtScheduler scheduler;
  ThreadExecutor executor;
  LimitSwitchControl limit(LimitSwitch::shared());
  LogindInhibitor inhibitor;
  PowerProfilesClient profiles;
  FreedesktopNotifications notifications;
  std::unique_ptr<DisplayPreferencesSource> display;
  if (views)
    display = std::make_unique<DesktopPreferences>(executor, scheduler);
  else
    display = std::make_unique<NoDisplay>();
  auto app = std::make_unique<TidecapApp>(TidecapApp::Platform{
      .clock = clock,
      .scheduler = scheduler,
      .executor = executor,
      .limit = limit,
      .inhibitor = inhibitor,
      .profiles = profiles,
      .notifications = notifications,
      .display = *display,
      // Accessories, Bluetooth, devices, energy samples, heat looks, the window in front, and the
      // power switches.
      .background = [](PowerSwitches& switches) -> std::shared_ptr<BackgroundSources> {
        return std::make_shared<PlatformBackground>(std::make_unique<BlueZReader>(), &switches);
      },
      // The views' sampling loops read the clock and the process sampler on threads of their
      // own and end after the views: each sampler holds its place in the executor's count, so
      // that quit waits for its loop before the clock goes.
      .energyFeed = [&clock, &executor]() -> std::unique_ptr<EnergyFeed> {
        return std::make_unique<HeldFeed>(monitorFeed(clock), executor.hold());
      },
      .energyMonitors =
          [&clock, &executor](PanelEnergyCard::Publish publish) {
            EnergyMonitor::Hooks hooks;
            hooks.publish = std::move(publish);
            return std::shared_ptr<EnergyMonitor>(
                new EnergyMonitor(std::make_unique<RusageEnergySource>(), clock, std::move(hooks)),
                [held = executor.hold()](EnergyMonitor* monitor) mutable {
                  delete monitor;
                  held.reset();
                });
          },
      .storeRoot = root,
      .calendarReader = calendarReaderProgram(),
      .views = views,
  });

  QSocketNotifier quitEvents(quitPipe[0], QSocketNotifier::Read);
  QObject::connect(&quitEvents, &QSocketNotifier::activated, [&] {
    unsigned char number = 0;
    while (::read(quitPipe[0], &number, 1) == 1) {
    }
    quitEvents.setEnabled(false);
    app->quit("signal " + std::to_string(static_cast<int>(number)));
  });

  app->launch(std::vector<std::string>(argv + 1, argv + argc));
  log->info("running on {}", root.string());
  QCoreApplication::exec();

  // The windows and the poller go first (the energy views stop their loops without waiting for
  // a sample under way). Work still running on a worker holds none of them,
  // but may still use the services above (the profiles client) and the process's own (the
  // logs): it gets a moment to end. What is stuck past it is left behind, and the process
  // ends without destroying anything it may still use.
  app.reset();
  display.reset();
  if (!executor.finish(quitWaitSeconds)) {
    log->warn("work on a worker still running {:g} s after quit: left behind", quitWaitSeconds);
    log->flush();
    std::_Exit(0);
  }
  return 0;
}
