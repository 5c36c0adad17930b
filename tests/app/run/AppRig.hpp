#pragma once
// TidecapApp as ZerithApp assembles it, in this process, over fixtures: a copy of the charging
// laptop with a thermal zone and a keyboard battery, a fake /proc, a storage root and XDG
// folders of its own, no session or system bus, the offscreen platform. The test holds the
// clock, the scheduler (timers fire as it moves the clock) and the executor (background work
// runs when it says), and gives the three services that reach outside the machine's files:
// logind, the power-profiles daemon and the notification server. Everything else is what the
// program runs.
//
// The storage root and the settings are chosen once per process (as in the program), so the
// folders are the same for every rig of a process; each rig starts them afresh.
//
// Include before any Qt header (the poller's fakes name a member "signals").
#include "app/poller/PollerFakes.hpp"

#include <fcntl.h>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTest>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/dashboard/FakeEnergyFeed.hpp"
#include "app/platform/FakeProc.hpp"
#include "platform/ChargeThreshold.hpp"
#include "platform/CommandRunner.hpp"
#include "platform/EnergyMonitor.hpp"
#include "platform/LimitSwitch.hpp"
#include "platform/NotificationServer.hpp"
#include "platform/PowerSwitches.hpp"
#include "platform/Roots.hpp"
#include "platform/SharedDefaults.hpp"
#include "platform/dbus/DesktopPreferences.hpp"
#include "poller/PlatformBackground.hpp"
#include "poller/PlatformServices.hpp"
#include "run/TidecapApp.hpp"

namespace app_rig {

namespace fs = std::filesystem;

/// The process's folders, made and named in the environment by the first rig.
inline const TempDir& processFolder() {
  static TempDir dir;
  static const bool named = [] {
    const auto at = [](const char* name) { return (dir.path / name).string(); };
    ::setenv("ZERITH_SYSFS_ROOT", at("sys").c_str(), 1);
    ::setenv("ZERITH_PROC_ROOT", at("proc").c_str(), 1);
    // An installed system with nothing of its own (no usbmuxd), unless a test puts it there.
    ::setenv("ZERITH_SYSTEM_ROOT", at("system").c_str(), 1);
    ::setenv("ZERITH_STORE_ROOT", at("store").c_str(), 1);
    ::setenv("ZERITH_CALENDAR_ROOT", at("calendars").c_str(), 1);
    ::setenv("HOME", at("home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", at("config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", at("data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", at("cache").c_str(), 1);
    ::unsetenv("XDG_DATA_DIRS");
    // No desktop: the buses are nowhere, so nothing of this machine's session is read.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + at("no-session-bus")).c_str(), 1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + at("no-system-bus")).c_str(), 1);
    return true;
  }();
  (void)named;
  return dir;
}

/// A process id no process of this machine has (above the kernel's largest).
inline std::int32_t unusedPid(int offset) {
  long max = 4194304;
  std::ifstream("/proc/sys/kernel/pid_max") >> max;
  return static_cast<std::int32_t>(std::min<long>(max + 1000 + offset, INT_MAX));
}

/// logind: a lock is the read end of a pipe, so its release is seen at the write end.
class FakeLogind final : public SleepInhibitor {
 public:
  std::optional<std::string> refusal;
  /// Set: logind is not on the bus at all, as the bus says it.
  std::optional<std::string> absent;
  int locks = 0;

  std::optional<std::string> missing() override { return absent; }
  ~FakeLogind() override {
    if (held_ >= 0) ::close(held_);
  }
  Lock inhibit(const std::string&, const std::string&, const std::string&, const std::string&) override {
    if (refusal) return {-1, *refusal};
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {-1, "no pipe"};
    if (held_ >= 0) ::close(held_);
    held_ = fds[1];
    ++locks;
    return {fds[0], {}};
  }
  /// Whether the last lock's descriptor was closed by the application.
  bool released() const {
    if (held_ < 0) return false;
    pollfd end{held_, POLLOUT, 0};
    return ::poll(&end, 1, 0) == 1 && (end.revents & POLLERR);
  }

 private:
  int held_ = -1;
};

/// The power-profiles daemon; without a profile it does not answer.
class FakeProfiles final : public PowerProfiles {
 public:
  std::optional<std::string> profile = "balanced";
  /// Set: the daemon answers but refuses every switch with this error.
  std::optional<std::string> refusal;
  State active() override {
    if (!profile) return {std::nullopt, "org.freedesktop.DBus.Error.ServiceUnknown"};
    return {profile, {}};
  }
  std::string setActive(const std::string& wanted) override {
    if (!profile) return "org.freedesktop.DBus.Error.ServiceUnknown";
    if (refusal) return *refusal;
    profile = wanted;
    return {};
  }
  void watch(std::function<void()>) override {}
};

/// A notification server that keeps every request.
class RecordingServer final : public NotificationServer {
 public:
  std::vector<Request> requests;
  std::optional<std::vector<std::string>> capabilities() override {
    return std::vector<std::string>{"actions", "body"};
  }
  Reply notify(const Request& request) override {
    requests.push_back(request);
    return {static_cast<std::uint32_t>(requests.size()), {}};
  }
  void listen(std::function<void(std::uint32_t, const std::string&)>, std::function<void(std::uint32_t)>) override {}
};

/// This machine's background sources, with the application in front set by the test (the
/// fixture has no X server to ask).
class FrontBackground final : public PlatformBackground {
 public:
  using PlatformBackground::PlatformBackground;
  std::optional<std::string> front;
  std::optional<std::string> frontmost() override { return front; }
  bool knowsFrontmost() override { return true; }
};

/// The panel energy card's loop, let go one pass at a time by the test (`AppRig::energyPass`):
/// each of its sleeps waits until the test ends it. Not driven, a sleep ends the loop, and the
/// card measures on no further.
struct EnergyPasses {
  std::mutex lock;
  std::condition_variable_any changed;
  bool driven = false;
  bool waiting = false;  // the loop sleeps
  int slept = 0;         // sleeps begun
  int allowed = 0;       // sleeps the test ended that the loop has not left yet
};

/// What a rig starts from.
struct Start {
  bool views = true;
  /// Onboarding finished already (a later start).
  bool onboarded = true;
  /// The thermal zone above its passive trip point from the first reading.
  bool hot = false;
  /// The charge threshold may only be read, as without the udev rule that grants write access
  /// (the rig runs as root, who may write any file: the write check refuses instead).
  bool readOnlyLimit = false;
  /// GNOME's settings tool; empty: none.
  std::string gsettings = {};
  /// The calendar reader program (empty: the one this build makes) and its bounds.
  fs::path calendarReader = {};
  CalendarReadBounds calendarBounds = {};
  /// Stands between the poller and the calendar folder (`TidecapApp::Platform::calendarAround`).
  std::function<std::shared_ptr<CalendarSource>(std::shared_ptr<CalendarSource>)> calendarAround = {};
  /// The Energy tab samples as the program's does (the fixture's processes, logind's listing
  /// over the system bus, which is nowhere) instead of the feed the test drives.
  bool energyMonitor = false;
};

class AppRig {
 public:
  static constexpr double startAt = 1'778'000'000;  // 2026-05-05, a Tuesday

  explicit AppRig(Start start = {}) : folder_(processFolder()), clock(Date(startAt)), scheduler(clock) {
    for (const char* name : {"sys", "proc", "store", "config", "data", "cache", "calendars", "home", "system"}) {
      std::error_code ignored;
      fs::remove_all(folder_.path / name, ignored);
    }
    fs::copy(fs::path(ZERITH_TEST_DATA) / "sysfs" / "charge-laptop", folder_.path / "sys", fs::copy_options::recursive);
    // A keyboard with a battery of its own.
    folder_.write("sys/class/power_supply/hidpp_battery_7/type", "Battery\n");
    folder_.write("sys/class/power_supply/hidpp_battery_7/scope", "Device\n");
    folder_.write("sys/class/power_supply/hidpp_battery_7/model_name", "MX Keys\n");
    folder_.write("sys/class/power_supply/hidpp_battery_7/capacity", "64\n");
    folder_.write("sys/class/power_supply/hidpp_battery_7/status", "Discharging\n");
    setHot(start.hot);
    fs::create_directories(folder_.path / "store");
    fs::create_directories(folder_.path / "config");
    proc = std::make_unique<FakeProc>(folder_);
    if (start.onboarded) shared().set("onboarding.done", true);
    if (start.readOnlyLimit) {
      readOnlyBridge_ = std::make_unique<TidecapBridge>(std::make_shared<ChargeThreshold::Service>(
          Roots::sysfs(), ChargeThreshold::defaultStateFile(), true, [](const fs::path&) { return EACCES; }));
      readOnlySwitch_ = std::make_unique<LimitSwitch>(*readOnlyBridge_, runCommand, [] {
        return ChargeThreshold::readOnlyState(Roots::sysfs(), ChargeThreshold::defaultStateFile());
      });
      readOnlyLimit_ = std::make_unique<LimitSwitchControl>(*readOnlySwitch_);
    }
    // The overlay hangs under a notch of the primary screen.
    shared().set("notch.geometry", "200x32");
    views_ = start.views;
    gsettings_ = start.gsettings;
    calendarReader_ = start.calendarReader.empty() ? fs::path(ZERITH_CALENDAR_READER) : start.calendarReader;
    calendarBounds_ = start.calendarBounds;
    calendarAround_ = start.calendarAround;
    energyMonitor_ = start.energyMonitor;
  }
  ~AppRig() {
    app.reset();
    display.reset();
  }
  AppRig(const AppRig&) = delete;
  AppRig& operator=(const AppRig&) = delete;

  /// Builds the application and launches it with `links`.
  TidecapApp& launch(const std::vector<std::string>& links = {}) {
    DesktopPreferences::Places places;
    places.kdeglobals = folder_.path / "config" / "kdeglobals";
    places.dconfUser = folder_.path / "config" / "dconf" / "user";
    places.gsettings = gsettings_;  // this machine's GNOME settings are not the fixture's
    display = std::make_unique<DesktopPreferences>(places, executor, scheduler);
    app = std::make_unique<TidecapApp>(TidecapApp::Platform{
        .clock = clock,
        .scheduler = scheduler,
        .executor = executor,
        .limit = readOnlyLimit_ ? static_cast<LimitControl&>(*readOnlyLimit_) : limit,
        .inhibitor = logind,
        .profiles = profiles,
        .notifications = notifications,
        .display = *display,
        .background = [this](PowerSwitches& switches) -> std::shared_ptr<BackgroundSources> {
          background = std::make_shared<FrontBackground>(nullptr, &switches, fs::path(ZERITH_DEVICE_READER));
          return background;
        },
        .energyFeed = energyMonitor_ ? EnergyFeedFactory([this] { return monitorFeed(clock); })
                                     : EnergyFeedFactory([feed = energyFeed] { return std::make_unique<FakeEnergyFeed>(feed); }),
        .energyMonitors =
            [this](PanelEnergyCard::Publish publish) {
              EnergyMonitor::Hooks hooks;
              hooks.sleep = [passes = energyPasses](double, std::stop_token stop) {
                std::unique_lock guard(passes->lock);
                if (!passes->driven) return false;
                ++passes->slept;
                passes->waiting = true;
                passes->changed.notify_all();
                const bool ended = passes->changed.wait(guard, stop, [&] { return passes->allowed > 0; });
                passes->waiting = false;
                if (!ended) return false;
                --passes->allowed;
                return true;
              };
              hooks.listing = [] { return std::optional<std::string>(); };
              hooks.publish = std::move(publish);
              return std::make_shared<EnergyMonitor>(std::make_unique<RusageEnergySource>(), clock, std::move(hooks));
            },
        .storeRoot = folder_.path / "store",
        .calendarReader = calendarReader_,
        .calendarBounds = calendarBounds_,
        .calendarAround = calendarAround_,
        .views = views_,
    });
    app->launch(links);
    settle();
    return *app;
  }

  /// The settings file every process shares.
  SettingsSuite& shared() { return SharedDefaults::suite(); }
  const fs::path& root() const { return folder_.path; }

  /// Runs what was posted and the Qt events that wait.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      scheduler.runPosted();
      QCoreApplication::processEvents();
    }
  }
  /// Moves the clock, firing the timers that fall due on the way.
  void advance(double seconds) {
    scheduler.advance(seconds);
    settle();
  }
  /// Runs the background work that waits, and what it hands back, until none is left.
  void runJobs() {
    while (executor.step()) settle();
    settle();
  }

  /// The battery at `percent`, on the adapter or not, read at the next tick.
  void setBattery(int percent, bool plugged) {
    const long full = 5'500'000;
    folder_.write("sys/class/power_supply/BAT0/capacity", std::to_string(percent) + "\n");
    folder_.write("sys/class/power_supply/BAT0/charge_now", std::to_string(full * percent / 100) + "\n");
    folder_.write("sys/class/power_supply/BAT0/status", plugged ? "Charging\n" : "Discharging\n");
    folder_.write("sys/class/power_supply/AC/online", plugged ? "1\n" : "0\n");
  }
  /// The thermal zone above (or below) its passive trip point.
  void setHot(bool hot) { folder_.write("sys/class/thermal/thermal_zone0/temp", hot ? "97000\n" : "64000\n"); }

  /// A process of the desktop application `id` (named `name` by its desktop entry), having
  /// used `ticks` of processor time.
  void runApp(std::int32_t pid, const std::string& id, const std::string& name, std::uint64_t ticks) {
    folder_.write("data/applications/" + id + ".desktop", "[Desktop Entry]\nType=Application\nName=" + name + "\n");
    proc->add(pid, id.substr(id.rfind('.') + 1), 1, ticks, 100, "/opt/" + id + "/bin/app",
              "/user.slice/user-1000.slice/user@1000.service/app.slice/app-" + id + "-77.scope");
  }

  /// Ends the sleep the panel energy card's loop waits in, the clock moved `seconds` meanwhile,
  /// and waits until the loop sleeps again, its pass (a sample, a ranking) handed to the card.
  /// False when the loop sleeps neither before nor after within 5 s.
  /// `meanwhile` runs while the loop sleeps (it may change the processes).
  bool energyPass(double seconds, const std::function<void()>& meanwhile = {}) {
    EnergyPasses& passes = *energyPasses;
    std::unique_lock guard(passes.lock);
    if (!passes.changed.wait_for(guard, std::chrono::seconds(5), [&] { return passes.waiting; })) return false;
    guard.unlock();
    if (meanwhile) meanwhile();
    advance(seconds);
    guard.lock();
    const int slept = passes.slept;
    ++passes.allowed;
    passes.changed.notify_all();
    const bool back = passes.changed.wait_for(guard, std::chrono::seconds(5), [&] { return passes.slept > slept; });
    guard.unlock();
    settle();
    return back;
  }

  /// Waits (with the event loop running) until `condition` holds; false after 5 s.
  template <class Condition>
  bool waitFor(Condition condition) {
    return QTest::qWaitFor([&] {
      settle();
      return condition();
    }, 5000);
  }

 private:
  const TempDir& folder_;
  bool views_ = true;
  std::unique_ptr<TidecapBridge> readOnlyBridge_;
  std::unique_ptr<LimitSwitch> readOnlySwitch_;
  std::unique_ptr<LimitSwitchControl> readOnlyLimit_;
  std::string gsettings_;
  fs::path calendarReader_;
  CalendarReadBounds calendarBounds_;
  std::function<std::shared_ptr<CalendarSource>(std::shared_ptr<CalendarSource>)> calendarAround_;
  bool energyMonitor_ = false;

 public:
  ManualClock clock;
  FakeScheduler scheduler;
  FakeExecutor executor;
  LimitSwitchControl limit{LimitSwitch::shared()};
  FakeLogind logind;
  FakeProfiles profiles;
  RecordingServer notifications;
  std::shared_ptr<FakeEnergyFeed::Shared> energyFeed = std::make_shared<FakeEnergyFeed::Shared>();
  std::shared_ptr<EnergyPasses> energyPasses = std::make_shared<EnergyPasses>();
  std::unique_ptr<FakeProc> proc;
  std::shared_ptr<FrontBackground> background;
  std::unique_ptr<DesktopPreferences> display;
  std::unique_ptr<TidecapApp> app;
};

/// The rig at 18:59:30 with the battery plugged in and the calendar on, its first peek read; or
/// launched at `launchAt` (the user's evening about to begin there), its first peek read then.
inline TidecapApp& launchBeforeTheEvening(AppRig& rig, std::optional<Date> launchAt = std::nullopt) {
  rig.shared().set("calendar.fullCharge", true);
  CalendarAccessFile(rig.root() / "store").save(CalendarAccess::granted);
  rig.setBattery(57, true);
  if (launchAt) rig.scheduler.advance(*launchAt - rig.clock.now());
  TidecapApp& app = rig.launch();
  rig.runJobs();
  if (!launchAt) {
    rig.advance(*Date::fromISO8601("2026-05-05T18:59:30Z") - rig.clock.now());
    rig.runJobs();
  }
  return app;
}

}  // namespace app_rig
