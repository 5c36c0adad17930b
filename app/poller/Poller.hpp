#pragma once
// The central controller: owns the services and the ledgers, reads the battery every
// minute, records, runs the rules, keeps the charge limit, drives full-charge sessions and
// records alerts. Lives on one thread (the one its scheduler runs work on); every callback it
// registers holds a weak token and does nothing once the poller is gone.
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/logger.h>

#include "ledgers/BatteryStretch.hpp"
#include "ledgers/DepartureLedger.hpp"
#include "ledgers/FullChargeSession.hpp"
#include "ledgers/HealthTrend.hpp"
#include "ledgers/HighChargeLedger.hpp"
#include "ledgers/SleepDrain.hpp"
#include "ledgers/SmartTopUp.hpp"
#include "ledgers/UsageLedger.hpp"
#include "ledgers/WeeklyNote.hpp"
#include "model/Attention.hpp"
#include "model/BatterySnapshot.hpp"
#include "model/Calendar.hpp"
#include "model/ChargerMemory.hpp"
#include "model/Clock.hpp"
#include "model/DeviceBattery.hpp"
#include "model/NotchRule.hpp"
#include "model/Route.hpp"
#include "platform/JSONFileStore.hpp"
#include "poller/AlertNotifier.hpp"
#include "poller/ControlRelay.hpp"
#include "poller/DashboardData.hpp"
#include "poller/DeviceItem.hpp"
#include "poller/Executor.hpp"
#include "poller/HistorySample.hpp"
#include "poller/LimitControl.hpp"
#include "poller/PollerSettings.hpp"
#include "poller/Scheduler.hpp"
#include "poller/WidgetBridge.hpp"
#include "rules/AccessoryRule.hpp"
#include "rules/AlertPolicy.hpp"
#include "rules/BatteryAlert.hpp"
#include "rules/CalibrationDetector.hpp"
#include "rules/Compatibility.hpp"
#include "rules/HealthMilestone.hpp"
#include "rules/HeatLog.hpp"
#include "rules/HeatRule.hpp"
#include "rules/Insights.hpp"
#include "rules/LimitWatchdog.hpp"
#include "rules/LowBatteryRule.hpp"
#include "rules/WeakChargerRule.hpp"

/// What the poller is built from. The references must outlive the poller.
struct PollerServices {
  const Clock& clock;
  Scheduler& scheduler;
  Executor& executor;
  LimitControl& limit;
  PollerSettings& settings;
  AlertNotifier& notifier;
  /// Builds the battery reader once, on first use, with the closure that gives each reading's limit.
  std::function<std::unique_ptr<BatterySource>(std::function<LimitState()> limit)> makeSource;
  /// The folder of every ledger file.
  std::filesystem::path storeRoot;
  /// The user's calendar (local days).
  Calendar calendar = Calendar::gregorian("UTC");
  /// The operating system's version as shown in the compatibility report.
  std::string osVersion;
  /// The system's running count of dark wakes, when it can be read (taken with the sleep marks).
  std::function<std::optional<int>()> darkWakes;
  /// Posts a cross-process signal by name (the widget's and the toggle's reloads).
  std::function<void(std::string_view name)> postSignal;
};

/// What the views observe. Changed only by the poller.
struct PollerState {
  std::optional<BatterySnapshot> snapshot;
  LimitWatchdog watchdog;
  std::vector<BatteryAlert> events;  // newest first
  std::optional<std::string> errorText;
  LimitAvailability control;
  HighChargeLedger ledger;
  std::vector<HealthTrend::Sample> health;
  std::vector<HistorySample> history;
  std::optional<FullChargeSession> session;
  CalibrationDetector calibration;
  std::vector<DeviceBattery> devices;
  std::vector<AccessoryBattery> accessories;
  std::vector<SleepDrain::Stretch> sleeps;
  std::vector<ChargerMemory::Seen> chargers;
  std::optional<Date> pluggedInAt;
  DepartureLedger departures;
  std::optional<UsageLedger> usage;
  std::vector<BatteryStretch> stretches;
};

class Poller {
 public:
  /// The screens that ask for the live tick.
  enum class LiveViewer { panel, now, devices };
  static constexpr std::array<LiveViewer, 3> allLiveViewers{LiveViewer::panel, LiveViewer::now,
                                                            LiveViewer::devices};

  /// Ledger files of the storage root.
  static constexpr std::string_view eventsFile = "events.json";
  static constexpr std::string_view ledgerFile = "highcharge.json";
  static constexpr std::string_view healthFile = "health.json";
  static constexpr std::string_view sessionFile = "session.json";
  static constexpr std::string_view calibrationFile = "calibration.json";
  static constexpr std::string_view accessoriesFile = "accessories.json";
  static constexpr std::string_view devicesFile = "devices.json";
  static constexpr std::string_view sleepsFile = "sleeps.json";
  static constexpr std::string_view chargersFile = "chargers.json";
  static constexpr std::string_view weeklyFile = "weeklyNote.json";
  static constexpr std::string_view departuresFile = "departures.json";
  static constexpr std::string_view smartFile = "smartTopUp.json";
  static constexpr std::string_view stretchesFile = "stretches.json";
  static constexpr std::string_view usageFile = "usage.json";
  static constexpr std::string_view insightsFile = "insights.json";
  static constexpr std::string_view milestoneFile = "healthMilestone.json";
  static constexpr std::string_view heatLogFile = "heatlog.json";

  /// Settings keys written by the poller.
  static constexpr std::string_view devicesAskedKey = "devices.asked";
  static constexpr std::string_view nominalDefinitionKey = "health.definition.nominal";

  /// The minute tick's period, the live tick's period, and how long an error line shows.
  static constexpr double tickInterval = 60;
  static constexpr double liveInterval = 2;
  static constexpr double errorShowsFor = 8;
  /// The high-charge ledger is saved at most this often.
  static constexpr double ledgerSaveSpacing = 600;
  /// A charger is remembered once plugged in this long.
  static constexpr double chargerSettle = 10;
  /// History strip: spacing and length.
  static constexpr double historySpacing = 240;
  static constexpr std::size_t historyKept = 45;
  /// Alerts kept in the history.
  static constexpr std::size_t eventsKept = 500;
  /// The watchdog leaves the limit alone this long after a wake.
  static constexpr double watchdogAfterWake = 120;
  /// Earlier than any reading (year 1), so the first tick that asks saves.
  static constexpr Date distantPast = Date(-62135596800.0);

  /// Loads the ledgers, runs one tick and starts the minute timer.
  explicit Poller(PollerServices services);
  ~Poller();
  Poller(const Poller&) = delete;
  Poller& operator=(const Poller&) = delete;

  const PollerState& state() const { return state_; }
  const Compatibility::Report& compatibility() const { return compatibility_; }
  bool droppedSessionAtLaunch() const { return droppedSessionAtLaunch_; }
  std::optional<Date> lastOwnChangeAt() const { return lastOwnChangeAt_; }

  /// Told after every change of `state()`.
  std::function<void()> changed;
  /// Hooks the views set: a notch moment to show.
  std::function<void(NotchMoment)> onNotch;
  /// Shows the dashboard window at a tab with an alert to select (none clears the selection);
  /// set by the application once its window can be made. Unset, a dashboard route opens nothing.
  std::function<void(DashboardTab tab, const std::optional<std::string>& selected)> showDashboard;
  /// Brings the application to the front.
  std::function<void()> activate;
  /// Opens the settings window; unset until the settings window exists.
  std::function<void()> settingsOpener;

  /// Sends the user to `route`: a dashboard tab (with `highlight`, the alert to select on the
  /// alerts tab), a settings section, or the calendar permission request.
  void openRoute(const Route& route, const std::optional<std::string>& highlight);
  /// Opens the dashboard at `tab`. On the alerts tab without a highlight, the newest alert
  /// behind what needs attention now is selected; other tabs select nothing.
  void openDashboard(DashboardTab tab, const std::optional<std::string>& highlight);
  /// The identifier of the newest alert of `kind` in the history, or none.
  std::optional<std::string> newestAlertID(BatteryAlert::Kind kind) const;
  /// The alert the dashboard selects at `tab`: on the alerts tab the highlight, else the newest
  /// alert behind the attention (a limit that does not hold, calibration); none on other tabs.
  static std::optional<std::string> dashboardSelection(DashboardTab tab, const std::optional<std::string>& highlight,
                                                       const std::optional<Attention>& attention,
                                                       const std::vector<BatteryAlert>& events);
  /// The panel's line about a charger that needs attention, during the first ten minutes
  /// after plugging in; none otherwise.
  std::optional<std::string> chargerCaption() const;

  /// One reading and every step after it.
  void tick();
  /// A screen that wants the live tick was shown (`on`) or hidden.
  void setLive(LiveViewer viewer, bool on);
  /// The power source changed.
  void powerSourceChanged() { tick(); }
  /// The thermal state changed.
  void thermalStateChanged() { tick(); }
  /// The shared settings changed, here or in another process. Nothing read at a tick is
  /// cached, so there is nothing to redo until the calendar step keeps settings signatures.
  void settingsChanged() {}
  /// The system is about to sleep / woke up / the application quits.
  void prepareForSleep();
  void handleWake();
  void handleQuit();

  /// Switches the limit on or off, then ticks.
  void setLimit(bool on);
  /// The limit to restore when a full charge may start now, else nothing.
  std::optional<int> fullChargeStartLimit() const;
  /// Starts a full charge with these end options when one may start.
  void startFullCharge(FullChargeSession::Origin origin, bool untilUnplug, bool whenFull, std::optional<int> hours);
  /// Starts the given session.
  void beginFullCharge(FullChargeSession session);
  /// The user ends the running full charge.
  void stopFullCharge();
  /// Makes sure the limit is on; true when it is on afterwards.
  bool restoreLimit();

  /// Records, logs and posts alerts raised at `at`.
  void recordAlerts(std::vector<BatteryAlert> alerts, Date at);
  /// Shows `text` as the error line for `errorShowsFor` seconds.
  void showError(std::string text);
  /// A notification was answered.
  void handleNotificationAction(std::optional<AlertNotifier::Action> action, BatteryAlert::Kind kind,
                                const std::string& alertId, const std::optional<Route>& route);

  /// Sets the limit as the widget's toggle asks: nothing when the limit is, or has become, as
  /// asked; else the refusal text.
  std::optional<std::string> applyControlRequest(bool on);
  /// The control-request signal arrived: one pass of the relay.
  void handleControlSignal() { relay_.handle(); }

  /// What the dashboard shows of `reading` and the published state.
  DashboardData dashboardData(const BatterySnapshot& reading) const;
  /// The panel's device rows and the notch card: devices seen within 6 hours of the
  /// reading's time (the clock's without a reading), then the accessories.
  std::vector<DeviceItem> deviceItems() const;
  /// The widget's publisher.
  const WidgetBridge& widgets() const { return widgets_; }

 private:
  struct Token {
    Poller* poller;
  };
  /// `work` bound to the weak token: does nothing once the poller is gone.
  std::function<void()> guarded(std::function<void(Poller&)> work);

  BatterySource& source();
  LimitState readLimit();
  void migrateTimeLeftPace();
  void loadStores();
  void runSteps(const BatterySnapshot& reading);
  void record(const BatterySnapshot& reading, Date now);
  void evaluate(const BatterySnapshot& reading, Date now);
  void alertLimitUnavailable(const std::string& reason);
  void noteRestoreFailure(const FullChargeSession& session, Date now);
  void expireReads(Date now);
  void liveTick();
  void endSessionForQuit();
  void saveUsageNow(Date now);
  void learnPaces(const BatterySnapshot& reading);
  void notify();

  // Steps that later work fills in; until then they do nothing and raise nothing.
  void checkCalendarTonight(Date) {}
  void peekCalendar(Date, bool) {}
  void triggerCalendarFullCharge(Date) {}
  void checkSmartTopUp(const BatterySnapshot&, Date) {}
  std::vector<BatteryAlert> checkBackgroundDrain(const BatterySnapshot&, Date) { return {}; }
  std::vector<BatteryAlert> checkSleepDrain(const BatterySnapshot&, Date) { return {}; }
  void checkKeepAwake(const BatterySnapshot&, Date) {}
  std::vector<BatteryAlert> refreshAccessories(Date) { return {}; }
  void startDeviceRead(Date) {}
  void probePowerLog(Date) {}
  void checkHeat(const BatterySnapshot&, Date) {}
  std::vector<BatteryAlert> stepInsights(Date) { return {}; }
  void checkMilestone(int, Date) {}
  void checkWeeklyNote(Date) {}
  void requestCalendarAccess() {}
  void publishWidget(Date now);
  void checkControlRequest();
  void postSignal(std::string_view name);
  void postControlReload();

  // Saves: each logs a failure and keeps the value in memory.
  template <class Value>
  void save(JSONFileStore<Value>& store, const Value& value) {
    try {
      store.save(value);
    } catch (const std::exception& e) {
      logSaveFailure(store.url(), e.what());
    }
  }
  void logSaveFailure(const std::filesystem::path& url, const char* error);
  void saveEvents() { save(eventsStore_, state_.events); }
  void saveLedger() { save(ledgerStore_, state_.ledger); }
  void saveHealth() { save(healthStore_, state_.health); }
  void saveSession();
  void saveCalibration() { save(calibrationStore_, state_.calibration); }
  void saveChargers() { save(chargerStore_, state_.chargers); }
  void saveDepartures() { save(departureStore_, state_.departures); }
  void saveSmartTopUp() { save(smartStore_, smart_); }
  void saveStretches() { save(stretchStore_, state_.stretches); }
  void saveUsage(const UsageLedger& usage) { save(usageStore_, usage); }
  /// Deletes "session.json"; a failure is logged and retried at each later tick and at quit.
  void deleteSessionFile();
  void retrySessionDelete();

  PollerServices services_;
  std::shared_ptr<spdlog::logger> log_;
  std::shared_ptr<Token> token_;
  ControlRelay relay_{services_.clock, services_.settings, [this] { postControlReload(); }};
  WidgetBridge widgets_{services_.storeRoot, services_.clock, services_.settings,
                        [this](std::string_view name) { postSignal(name); }};
  PollerState state_;
  Compatibility::Report compatibility_;

  JSONFileStore<std::vector<BatteryAlert>> eventsStore_;
  JSONFileStore<HighChargeLedger> ledgerStore_;
  JSONFileStore<std::vector<HealthTrend::Sample>> healthStore_;
  JSONFileStore<FullChargeSession> sessionStore_;
  JSONFileStore<CalibrationDetector> calibrationStore_;
  JSONFileStore<AccessoryRule> accessoryStore_;
  JSONFileStore<std::vector<DeviceBattery>> devicesStore_;
  JSONFileStore<std::vector<SleepDrain::Stretch>> sleepStore_;
  JSONFileStore<std::vector<ChargerMemory::Seen>> chargerStore_;
  JSONFileStore<WeeklyNote> weeklyStore_;
  JSONFileStore<DepartureLedger> departureStore_;
  JSONFileStore<SmartTopUp> smartStore_;
  JSONFileStore<std::vector<BatteryStretch>> stretchStore_;
  JSONFileStore<UsageLedger> usageStore_;
  JSONFileStore<InsightLedger> insightStore_;
  JSONFileStore<HealthMilestone> milestoneStore_;
  JSONFileStore<std::vector<HeatLog::Row>> heatLogStore_;

  std::unique_ptr<BatterySource> source_;
  Scheduler::TimerId timer_ = 0;
  Scheduler::TimerId liveTimer_ = 0;
  Scheduler::TimerId errorTimer_ = 0;

  // Rule and ledger state.
  AlertPolicy policy_;
  std::optional<HeatRule::Last> lastHeatAlert_;
  WeakChargerRule weakCharger_;
  LowBatteryRule lowBattery_;
  AccessoryRule accessoryRule_;
  InsightLedger insightLedger_;
  SmartTopUp smart_;
  WeeklyNote weekly_;

  // Bookkeeping.
  std::optional<Date> lastTick_;
  Date ledgerSavedAt_ = distantPast;
  Date usageSavedAt_ = distantPast;
  std::optional<std::string> rememberedCharger_;
  std::optional<BatteryStretch> openStretch_;
  std::optional<SleepDrain::Mark> asleepMark_;
  std::optional<SleepDrain::Mark> wakeMark_;
  std::optional<Date> wokeAt_;
  std::optional<Date> lastOwnChangeAt_;
  bool droppedSessionAtLaunch_ = false;
  bool pendingLogHit_ = false;
  bool sessionDeletePending_ = false;
  std::optional<Date> devicesReadAt_, accessoriesReadAt_, bluetoothReadAt_;
  std::set<LiveViewer> liveViewers_;

 public:
  /// Marks taken at sleep and wake, for the sleep-drain step.
  const std::optional<SleepDrain::Mark>& asleepMark() const { return asleepMark_; }
  const std::optional<SleepDrain::Mark>& wakeMark() const { return wakeMark_; }
  std::optional<Date> wokeAt() const { return wokeAt_; }
  bool isLive() const { return liveTimer_ != 0; }
  /// Whether the panel's window is still on screen; the live tick drops the panel when it is not.
  std::function<bool()> panelVisible;
};

std::string_view rawValue(Poller::LiveViewer viewer);
