#pragma once
// Why the Mac is running hot: the watch that decides when a look is due, the repeat guard,
// GPU activity from two GPU-time readings, and the diagnosis of one look.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "model/BatterySnapshot.hpp"
#include "model/Date.hpp"
#include "model/Json.hpp"
#include "rules/ProcessEnergy.hpp"

namespace HeatCheck {

/// System load in watts from which a Mac at a nominal thermal level counts as hot.
inline constexpr double hotWatts = 20.0;
/// Seconds a hot stretch must last before the first look.
inline constexpr double hotFor = 180.0;
/// Seconds between two looks within one hot stretch.
inline constexpr double lookEvery = 600.0;
/// Seconds before the same cause may be announced again.
inline constexpr double notifyEvery = 7200.0;
/// Watts the leading group must draw to be named as the cause.
inline constexpr double causeWatts = 3.0;
/// Watts all groups together must draw for the many-small cause.
inline constexpr double manySmallWatts = 8.0;
/// Share of GPU time from which a group counts as the graphics user.
inline constexpr double graphicsShare = 0.4;
/// GPU busy fraction from which the GPU counts as busy; also the share of a group's energy
/// in its GPU or renderer processes that names it.
inline constexpr double graphicsBusy = 0.5;

/// The heat watch, kept in memory by the controller.
struct Watch {
  std::optional<Date> hotSince;
  std::optional<Date> lastLook;
  std::map<std::string, Date> notified;  // per repeat key, when its cause was last announced
  bool isHot() const { return hotSince.has_value(); }
  bool operator==(const Watch&) const = default;
};

/// The diagnosis of a look.
struct Cause {
  struct GraphicsRestarting {
    std::string app;
    std::optional<std::string> bundleId;
    bool operator==(const GraphicsRestarting&) const = default;
  };
  struct BusyTab {
    std::string app;
    bool operator==(const BusyTab&) const = default;
  };
  struct App {
    std::string name;
    std::optional<std::string> bundleId;
    bool operator==(const App&) const = default;
  };
  struct Graphics {
    std::string app;
    std::optional<std::string> bundleId;
    bool operator==(const Graphics&) const = default;
  };
  struct ManySmall {
    std::vector<std::string> names;
    bool operator==(const ManySmall&) const = default;
  };
  struct WebPages {
    bool operator==(const WebPages&) const = default;
  };
  struct ICloudSync {
    bool operator==(const ICloudSync&) const = default;
  };
  struct Spotlight {
    bool operator==(const Spotlight&) const = default;
  };
  struct Photos {
    bool operator==(const Photos&) const = default;
  };
  struct WarmFromCharging {
    bool operator==(const WarmFromCharging&) const = default;
  };
  struct NothingStandsOut {
    bool operator==(const NothingStandsOut&) const = default;
  };
  std::variant<GraphicsRestarting, BusyTab, App, Graphics, ManySmall, WebPages, ICloudSync, Spotlight, Photos,
               WarmFromCharging, NothingStandsOut>
      value{NothingStandsOut{}};

  static Cause graphicsRestarting(std::string app, std::optional<std::string> bundleId) {
    return {GraphicsRestarting{std::move(app), std::move(bundleId)}};
  }
  static Cause busyTab(std::string app) { return {BusyTab{std::move(app)}}; }
  static Cause app(std::string name, std::optional<std::string> bundleId) {
    return {App{std::move(name), std::move(bundleId)}};
  }
  static Cause graphics(std::string app, std::optional<std::string> bundleId) {
    return {Graphics{std::move(app), std::move(bundleId)}};
  }
  static Cause manySmall(std::vector<std::string> names) { return {ManySmall{std::move(names)}}; }
  static Cause webPages() { return {WebPages{}}; }
  static Cause iCloudSync() { return {ICloudSync{}}; }
  static Cause spotlight() { return {Spotlight{}}; }
  static Cause photos() { return {Photos{}}; }
  static Cause warmFromCharging() { return {WarmFromCharging{}}; }
  static Cause nothingStandsOut() { return {NothingStandsOut{}}; }

  template <class C> bool is() const { return std::holds_alternative<C>(value); }
  template <class C> const C* as() const { return std::get_if<C>(&value); }

  /// The case name, stored in the heat log ("busyTab", "nothingStandsOut", ...).
  std::string kind() const;

  bool operator==(const Cause&) const = default;
};

/// GPU activity over a look: the mean busy fraction and each process's share of GPU time.
struct GPU {
  double busy = 0;
  std::map<std::int32_t, double> share;
  bool operator==(const GPU&) const = default;
};

/// The running total of one group of processes inside the diagnosis.
struct G {
  double nj = 0;         // energy over the look
  double helperGPU = 0;  // of processes whose executable name contains "GPU"
  double renderer = 0;   // of processes whose executable name contains "Renderer"
  double share = 0;      // summed GPU shares
  std::string name;
  std::optional<std::string> bundleId;
  bool isApp = false;
};

/// One of the biggest groups of a report.
struct Group {
  std::string name;
  double watts = 0;
  double graphicsShare = 0;
  bool operator==(const Group&) const = default;
};

/// The result of a look.
struct Report {
  Cause cause;
  double watts = 0;                   // power of the named cause
  std::optional<double> totalWatts;   // the whole Mac's load at the look
  Date at;                            // time of the last energy snapshot
  bool inFront = false;               // the named app is the frontmost one
  std::optional<double> gpuBusy;      // mean GPU busy fraction over the look
  std::vector<Group> top;             // at most 5, biggest first

  /// The application named by `graphicsRestarting`, `app` and `graphics`.
  std::optional<std::string> appName() const;

  bool operator==(const Report&) const = default;
};

/// Processes of iCloud Drive, Spotlight and Photos analysis, by executable name. They are the
/// Mac's own services, so a process takes their group only where it runs from the Mac's system
/// folder (`isMacSystemProgram`): on Linux a program of the same name (the BIRD routing daemon's
/// "bird") is a program of its own, named by its owner.
const std::set<std::string>& iCloudProcesses();
const std::set<std::string>& spotlightProcesses();
const std::set<std::string>& photosProcesses();
/// The same cases on Linux, executable name → the case's key: the cloud sync clients ("icloud"),
/// the desktop's file indexers, GNOME's and KDE's ("spotlight"), the photo libraries ("photos"),
/// and the web content process of the browsers built on WebKitGTK ("webkit"). A process takes
/// their group only where the system installed it (`isInstalledProgram`), so a user's own script
/// of the same name stays a program of its own.
const std::map<std::string, std::string>& linuxServicePrograms();
/// A program the system's packages installed: under "/usr/" (not "/usr/local/") or "/opt/".
bool isInstalledProgram(const ProcessEnergy& process);
/// Browsers that keep each tab in a renderer process and have their own task manager.
const std::set<std::string>& chromeStyle();
/// A program of the Mac's own system: its executable lies under "/System/", a folder no Linux
/// system has.
bool isMacSystemProgram(const ProcessEnergy& process);

/// Hot: a thermal level above nominal, or a load of 20 W or more.
bool isHot(const BatterySnapshot& snapshot);
/// The watch after a reading, and whether a look is due now.
std::pair<Watch, bool> step(Watch watch, const BatterySnapshot& snapshot, Date now);
/// Whether to announce the report now; records the announcement when it answers true.
bool notify(Watch& watch, const Report& report);
/// GPU busy fraction and shares from the first and last per-process GPU time counters of a
/// look and the busy fractions read during it; nothing without growth or busy readings.
std::optional<GPU> gpu(const std::map<std::int32_t, std::uint64_t>& first,
                       const std::map<std::int32_t, std::uint64_t>& last, const std::vector<double>& busy);
/// The diagnosis of one look: snapshots `reads` taken at the times `at`, oldest first.
std::optional<Report> report(const std::vector<std::vector<ProcessEnergy>>& reads, const std::vector<Date>& at,
                             const BatterySnapshot& snapshot, const std::optional<GPU>& gpu,
                             const std::optional<std::string>& front);
/// Whether an application's GPU process was joined or replaced during the look.
bool graphicsRestarted(const std::vector<std::vector<ProcessEnergy>>& reads, const std::string& bundleId);

void to_json(Json& j, const Group& v);
void from_json(const Json& j, Group& v);

}  // namespace HeatCheck
