#pragma once
// The central controller: owns the services and the ledgers, reads the battery every
// minute, records, runs the rules, keeps the charge limit, drives full-charge sessions and
// records alerts. Lives on one thread (the one its scheduler runs work on); every callback it
// registers holds a weak token and does nothing once the poller is gone.
#include <cstdint>
#include <exception>
#include <map>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/logger.h>

#include "ledgers/BatteryStretch.hpp"
#include "ledgers/CalendarPeek.hpp"
#include "ledgers/DepartureLedger.hpp"
#include "ledgers/FullChargeSession.hpp"
#include "ledgers/HealthTrend.hpp"
#include "ledgers/HighChargeLedger.hpp"
#include "ledgers/Plans.hpp"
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
#include "model/DeviceLink.hpp"
#include "model/NotchRule.hpp"
#include "model/Route.hpp"
#include "platform/JSONFileStore.hpp"
#include "poller/AlertNotifier.hpp"
#include "poller/BackgroundSources.hpp"
#include "poller/CalendarSource.hpp"
#include "poller/ControlRelay.hpp"
#include "poller/DashboardData.hpp"
#include "poller/DeviceItem.hpp"
#include "platform/Executor.hpp"
#include "poller/HistorySample.hpp"
#include "poller/LimitControl.hpp"
#include "poller/PollerSettings.hpp"
#include "platform/Scheduler.hpp"
#include "poller/WidgetBridge.hpp"
#include "poller/WiFiAsk.hpp"
#include "rules/AccessoryRule.hpp"
#include "rules/AlertPolicy.hpp"
#include "rules/BatteryAlert.hpp"
#include "rules/CalibrationDetector.hpp"
#include "rules/DrainRule.hpp"
#include "rules/HeatCheck.hpp"
#include "rules/HeatFix.hpp"
#include "rules/Compatibility.hpp"
#include "rules/HealthMilestone.hpp"
#include "rules/HeatLog.hpp"
#include "rules/HeatRule.hpp"
#include "rules/Insights.hpp"
#include "rules/LimitWatchdog.hpp"
#include "rules/LowBatteryRule.hpp"
#include "rules/WeakChargerRule.hpp"
#include "texts/PlatformWords.hpp"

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
  /// Accessories, devices, energy samples, the application in front; none reads nothing.
  std::shared_ptr<BackgroundSources> background;
  /// The user's calendar; none reads as a calendar never asked for. Read on the executor: a read
  /// under way holds it.
  std::shared_ptr<CalendarSource> calendarSource;
  /// The machine's model identifier and name, and whether it is an Apple model, read once at launch.
  struct Mac {
    std::string model{PlatformWords::computerName.onLinux};
    std::string name{PlatformWords::computerName.onLinux};
    bool apple = false;
  } mac;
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
  std::vector<AccessoryBattery> accessories;  // kernel and Bluetooth accessories as shown
  std::vector<std::string> pairedNames;       // every paired Bluetooth device's name
  bool lookingForDevices = false;             // a read the user asked for runs
  DeviceLink deviceLink = DeviceLink::ready;  // what the last device read said stands in the way
  /// The device that waits for its Trust or refused it: its name and model, as far as it told them.
  std::string deviceLinkName, deviceLinkModel;
  /// Devices on the cable that stopped answering at the last read.
  std::vector<std::string> silentDevices;
  /// Devices listed at the last read that could not be read at all.
  std::vector<std::string> failedDevices;
  /// Whether usbmuxd lists devices on the network (nothing: not known).
  std::optional<bool> usbmuxdListsNetwork;
  std::optional<WiFiAsk> wifiAsk;
  bool devicesAddOpen = false;                // the Devices tab opens its add section
  std::optional<HeatCheck::Report> heat;      // why the machine runs hot, while it does
  std::optional<InsightKind> insightKind;     // the tip on show
  std::vector<SleepDrain::Stretch> sleeps;
  std::vector<ChargerMemory::Seen> chargers;
  std::optional<Date> pluggedInAt;
  DepartureLedger departures;
  std::optional<UsageLedger> usage;
  std::vector<BatteryStretch> stretches;
  /// The last look at the calendar.
  std::optional<CalendarPeek> calendarPeek;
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
  /// The shared settings changed, here or in another process: a changed calendar setting
  /// peeks again, a changed plan setting refreshes the views.
  void settingsChanged();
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

  // Planned full charges: the calendar trip and smart top-up (PollerPlanning.cpp).
  /// Asks for calendar access, then peeks.
  void requestCalendarAccess();
  /// Looks at the calendar now, whatever the spacing (access changed elsewhere).
  void peekCalendarNow();
  /// Declines the trip of the calendar session whose alert is `alertId` ("notTonight").
  void dismissCalendarEvent(const std::string& alertId);
  /// Skips today's top-up ("notToday"): stops a running one, else marks today.
  void skipSmartTopUp();
  void markSmartSkippedToday();
  /// The answer to the smart top-up offer.
  void answerSmartOffer(bool accept);
  /// Forgets the learned departures and top-ups.
  void forgetDepartures();
  /// What is planned; none without a reading.
  std::optional<Plans> plans() const;
  /// The smart top-up offer's text while the offer is due.
  std::optional<std::string> smartOfferDetail(DetailLevel level) const;
  /// The trips declined less than a day before `now`: event identifier to when.
  std::map<std::string, Date> dismissedEvents(Date now) const;
  std::vector<std::string> calendarSettingsSignature() const;
  std::vector<std::string> planSettingsSignature() const;
  /// The trip words of the settings (the built-in ones while unset).
  std::vector<std::string> calendarKeywords() const;
  /// The folder of calendar folders the calendar's reads list; empty without a calendar.
  std::string calendarFolder() const;

  /// The health percentage the application shows; none when it cannot be told.
  std::optional<int> healthPercent() const;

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

  // The planning steps of the tick, in their order.
  void checkCalendarTonight(Date now);
  void peekCalendar(Date now, bool forced);
  void triggerCalendarFullCharge(Date now);
  // The calendar's reads on the executor and their results back on the poller's thread.
  void takeEveningRead(Date now, const std::string& today, const CalendarSource::Read& read);
  void eveningReadFailed(const std::string& today, const std::string& error);
  /// Starts tonight's charge for the trip among `events`, if there is one and a charge may start;
  /// logs "nothing tonight" only when `complete` says that no trip means none. Whether it started.
  bool decideTonight(Date now, const std::vector<CalendarTrigger::Event>& events, bool complete);
  void readPeek(Date now, CalendarAccess access);
  /// Hands the folder the user chose to the calendar source, for its next read.
  void useCalendarFolder();
  /// The peek read at `readAt` is back: its read, or none when it failed.
  void takePeek(Date readAt, std::uint64_t asked, const std::optional<CalendarSource::Read>& read,
                const std::string& error = {});
  void checkSmartTopUp(const BatterySnapshot& reading, Date now);
  void beginCalendarFullCharge(const CalendarTrigger::Event& event, Date now, int limit);
  bool settingOn(std::string_view key) const;
  std::optional<std::string> settingText(std::string_view key) const;

  // Steps of the evaluation (PollerDevices.cpp, PollerDrain.cpp, PollerHeat.cpp, PollerInsights.cpp).
  std::vector<BatteryAlert> checkBackgroundDrain(const BatterySnapshot& snapshot, Date now);
  std::vector<BatteryAlert> checkSleepDrain(const BatterySnapshot& snapshot, Date now);
  std::vector<BatteryAlert> refreshAccessories(Date now);
  void startDeviceRead(Date now);
  /// Reads on a worker whether the installed usbmuxd lists devices on the network (at start).
  void readUsbmuxdVersion();
  void probePowerLog(Date now);
  void checkHeat(const BatterySnapshot& snapshot, Date now);
  std::vector<BatteryAlert> stepInsights(Date now);
  // Health duties of the record step (PollerHealth.cpp).
  void checkMilestone(int percent, Date now);
  void checkWeeklyNote(Date now);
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
  void saveWeeklyNote() { save(weeklyStore_, weekly_); }
  void saveMilestone(const HealthMilestone& milestone) { save(milestoneStore_, milestone); }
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
  // Calendar bookkeeping: the last peek that read events, and the settings signatures last acted on.
  // The peek's read runs on the executor, one at a time: `peekAsked_` counts the peeks asked for,
  // so that only the latest one's read is published.
  std::optional<Date> peekedAt_;
  bool peekReading_ = false;
  // Tonight's calendar read is under way on the executor.
  bool eveningReading_ = false;
  /// The day whose evening read was last not complete, and last failed: each said once an
  /// evening, and an evening that ends so is shown in the plans.
  std::string eveningIncomplete_;
  std::string eveningFailed_;
  /// The day whose evening check found no calendar access (said once).
  std::string eveningNoAccess_;
  /// The peek's reads that failed in a row.
  int peekFailures_ = 0;
  /// The last peek's read failed: said once until one is read.
  bool peekFailing_ = false;
  bool peekAgain_ = false;
  std::uint64_t peekAsked_ = 0;
  std::vector<std::string> peekedSettings_;
  std::vector<std::string> plannedSettings_;

 public:
  /// Marks taken at sleep and wake, for the sleep-drain step.
  const std::optional<SleepDrain::Mark>& asleepMark() const { return asleepMark_; }
  const std::optional<SleepDrain::Mark>& wakeMark() const { return wakeMark_; }
  std::optional<Date> wokeAt() const { return wokeAt_; }
  bool isLive() const { return liveTimer_ != 0; }
  /// Whether the panel's window is still on screen; the live tick drops the panel when it is not.
  std::function<bool()> panelVisible;

  // Work away from the tick: devices and accessories, energy samples, heat, drain, insights.

  /// Freshness windows and spacings of the background reads and samples, in seconds.
  static constexpr double accessoriesFresh = 120;
  static constexpr double bluetoothFresh = 120;
  static constexpr double deviceRetry = 120;  // after a read that found nothing, with no device known
  static constexpr double deviceWait = 10;
  static constexpr double trustRetry = 10;  // while a device waits for the user's Trust
  static constexpr double wifiWait = 5;
  static constexpr double drainSpacing = 55;
  static constexpr double usageSaveSpacing = 300;
  static constexpr double heatPassGap = 5;
  static constexpr int heatPasses = 4;
  static constexpr double relaunchCheck = 0.5;
  static constexpr int relaunchChecks = 40;

  /// The user asks to look for phones and tablets now.
  void lookForDevices();
  /// The user asks a device on the cable to show up over Wi-Fi (`on`), or to stop showing there.
  void showOnWiFi(const std::string& id, bool on);
  /// Whether a device's Wi-Fi sync can be turned on or off from here (the background sources say).
  bool canShowOnWiFi() const;
  /// The user quits an app from an energy row; refused for the system, this app and the app in front.
  void quitApp(const std::string& bundleId);
  /// The fixes offered for the heat report on show.
  std::vector<HeatFix> heatFixes() const;
  /// The user applies one of `heatFixes()`; anything else does nothing.
  void applyHeatFix(const HeatFix& fix);
  /// The tips that apply now, at the technical or the simple level.
  std::vector<Insight> insightCandidates(bool technical) const;
  /// The tip on show, worded at the level asked; nothing when none applies.
  std::optional<Insight> currentInsight(bool technical) const;
  /// The user acted on a tip or put it off; the route to open, if any.
  std::optional<Route> answerInsight(InsightKind kind, bool acted);

  /// Background work in flight (each is cleared when its result, or its failure, comes back).
  bool readingDevices() const { return readingDevices_; }
  bool drainSampling() const { return drainSampling_; }
  bool heatLooking() const { return heatLooking_; }
  const DrainRule& drainRule() const { return drainRule_; }
  const std::map<std::string, std::string>& drainNames() const { return drainNames_; }

 private:
  /// A background sample waiting for the next background-drain check.
  struct DrainSample {
    Date at;
    std::vector<ProcessEnergy> samples;
    std::optional<std::string> frontmost;
    bool frontKnown = false;  // whether the app in front could be known when it was taken
  };
  struct HeatLook;

  BackgroundSources& background() const;
  /// Runs `work` on the executor; what it returns is applied on the poller's thread while the
  /// poller lives. When `work` throws, `failed` is applied instead.
  void inBackground(std::function<std::function<void(Poller&)>()> work, std::function<void(Poller&)> failed);

  void refreshBluetooth(Date now);
  void applyBluetoothRead(const std::optional<BackgroundSources::BluetoothRead>& read);
  void bluetoothReadFailed();
  /// `read` without its replies, which `fresh` holds parsed; nothing when the read failed outright,
  /// which keeps what the last read said of the link, the waiting device and the silent ones.
  void applyDeviceRead(std::vector<DeviceBattery> fresh, double seconds,
                       std::optional<BackgroundSources::DeviceRead> read);
  void applyWiFiAnswer(BackgroundSources::WiFiAnswer answer, bool on, const std::string& name, const std::string& id);
  std::vector<AccessoryBattery> mergedAccessories();
  void sampleDrain(std::optional<std::string> frontmost, bool frontKnown);
  void stepUsage(const std::vector<ProcessEnergy>& samples, const BatterySnapshot& snapshot, Date now);
  void heatPass(std::shared_ptr<HeatLook> look);
  void finishHeatLook(const HeatLook& look);
  void appendHeatLog(const HeatCheck::Report& report, const BatterySnapshot& snapshot);
  void relaunch(std::string ownerId, std::optional<std::string> location, int checks);
  /// The smart top-up offer's text at `level`, when the offer stands.

  std::vector<AccessoryBattery> bluetooth_;
  /// A Wi-Fi request asked during a device read: the device's id and the value asked.
  std::optional<std::pair<std::string, bool>> wifiPending_;
  /// The user looked for devices since the last device read started: a device that refused this
  /// computer is asked again.
  bool askDevicesAgain_ = false;
  bool readingDevices_ = false;
  DrainRule drainRule_;
  std::optional<DrainSample> drainSample_;
  bool drainSampling_ = false;
  Date lastDrainStart_ = distantPast;  // when the last background sample started
  std::map<std::string, std::string> drainNames_;
  UsageLedger::Baselines usageBaselines_;
  HeatCheck::Watch heatWatch_;
  bool heatLooking_ = false;
  std::string loggedCandidates_;
};

std::string_view rawValue(Poller::LiveViewer viewer);
