/*
 * Starts the poller and runs its tick. Construction settles whether the limit can be controlled,
 * loads the ledgers into `state_`, registers callbacks, ticks once and starts the minute timer;
 * later steps read what earlier ones set. Each tick takes one battery reading through recording,
 * rules, calendar and top-up steps before listeners are told. The timer, notifier, relay and
 * battery-source callbacks reach the poller through a weak token that the destructor drops first.
 * A failed save is logged and the value stays in memory, while a failed delete of the session file
 * is remembered and tried again.
 */
#include "poller/Poller.hpp"

#include <cmath>
#include <exception>
#include <utility>

#include <spdlog/fmt/fmt.h>

#include "model/DeviceRoster.hpp"
#include "model/TimeLeftPace.hpp"
#include "platform/Log.hpp"
#include "platform/SystemInfo.hpp"
#include "texts/MeaningFullCharge.hpp"

namespace {

std::filesystem::path fileIn(const std::filesystem::path& root, std::string_view name) {
  return root / std::string(name);
}

std::string describe(const LimitAvailability& control) {
  if (auto off = control.as<LimitAvailability::Unavailable>()) return "unavailable(" + off->reason + ")";
  return "available";
}

// What the check rests on here: whether this process may write the batteries' charge threshold
// (the processor and system version it was fed stand in no way).
std::string describe(const Compatibility::Report& report) {
  // An empty `limitSupported` prints as "unknown", distinct from false. A message is put in
  // quotes, so a bare none can only mean that there is no message.
  return fmt::format("thresholdWritable={} osVersion=\"{}\" message={}",
                     report.limitSupported ? (*report.limitSupported ? "true" : "false") : "unknown",
                     report.osVersion, report.message ? "\"" + *report.message + "\"" : "none");
}

}  // namespace

std::string_view rawValue(Poller::LiveViewer viewer) {
  switch (viewer) {
    case Poller::LiveViewer::panel: return "panel";
    case Poller::LiveViewer::now: return "now";
    case Poller::LiveViewer::devices: return "devices";
  }
  return "";
}

// The argument is moved into `services_` first, so the initializers after it must read `services_`
// and not `services`. This relies on `services_` being declared before the stores in the class.
Poller::Poller(PollerServices services)
    : services_(std::move(services)),
      log_(Log::category("poller")),
      token_(std::make_shared<Token>(Token{this})),
      eventsStore_(fileIn(services_.storeRoot, eventsFile), services_.clock),
      ledgerStore_(fileIn(services_.storeRoot, ledgerFile), services_.clock),
      healthStore_(fileIn(services_.storeRoot, healthFile), services_.clock),
      sessionStore_(fileIn(services_.storeRoot, sessionFile), services_.clock),
      calibrationStore_(fileIn(services_.storeRoot, calibrationFile), services_.clock),
      accessoryStore_(fileIn(services_.storeRoot, accessoriesFile), services_.clock),
      devicesStore_(fileIn(services_.storeRoot, devicesFile), services_.clock),
      sleepStore_(fileIn(services_.storeRoot, sleepsFile), services_.clock),
      chargerStore_(fileIn(services_.storeRoot, chargersFile), services_.clock),
      weeklyStore_(fileIn(services_.storeRoot, weeklyFile), services_.clock),
      departureStore_(fileIn(services_.storeRoot, departuresFile), services_.clock),
      smartStore_(fileIn(services_.storeRoot, smartFile), services_.clock),
      stretchStore_(fileIn(services_.storeRoot, stretchesFile), services_.clock),
      usageStore_(fileIn(services_.storeRoot, usageFile), services_.clock),
      insightStore_(fileIn(services_.storeRoot, insightsFile), services_.clock),
      milestoneStore_(fileIn(services_.storeRoot, milestoneFile), services_.clock),
      heatLogStore_(fileIn(services_.storeRoot, heatLogFile), services_.clock) {
  // Must be set before `loadStores`, which drops a saved session when the switch is unavailable,
  // and before the first tick, where `readLimit` picks its source by it.
  state_.control = services_.limit.launchAvailability();
  compatibility_ =
      SystemInfo::compatibility(services_.limit.launchSupport(), services_.osVersion, services_.limit.launchReadOnly());
  state_.calibration = CalibrationDetector::fresh(std::nullopt);

  migrateTimeLeftPace();
  loadStores();

  // Comes after `loadStores`, which replaces `state_.events` as a whole: an alert added earlier
  // would be lost.
  if (auto off = state_.control.as<LimitAvailability::Unavailable>()) alertLimitUnavailable(off->reason);
  log_->info("compatibility: {}, control: {}", describe(compatibility_), describe(state_.control));

  services_.notifier.setOnAction([weak = std::weak_ptr<Token>(token_)](std::optional<AlertNotifier::Action> action,
                                                                       BatteryAlert::Kind kind,
                                                                       const std::string& alertId,
                                                                       const std::optional<Route>& route) {
    if (auto token = weak.lock()) token->poller->handleNotificationAction(action, kind, alertId, route);
  });

  readUsbmuxdVersion();
  // Gives the views a reading at once instead of after the first 60 seconds. `changed` cannot be
  // set yet, so this tick's `notify` calls no one.
  tick();
  relay_.start([weak = std::weak_ptr<Token>(token_)](bool on) -> std::optional<std::string> {
    if (auto token = weak.lock()) return token->poller->applyControlRequest(on);
    return std::nullopt;
  });
  timer_ = services_.scheduler.every(tickInterval, guarded([](Poller& poller) { poller.tick(); }));
}

Poller::~Poller() {
  token_.reset();
  // The callbacks hold the token weakly and are dead already; the timers are stopped so the
  // scheduler does not keep firing them.
  for (auto timer : {timer_, liveTimer_, errorTimer_})
    if (timer != 0) services_.scheduler.cancel(timer);
}

// The locked token keeps only the pointer's holder alive, not the poller itself. The returned
// function must therefore run on the poller's thread, where the destructor cannot come between the
// check and the call.
std::function<void()> Poller::guarded(std::function<void(Poller&)> work) {
  return [weak = std::weak_ptr<Token>(token_), work = std::move(work)] {
    if (auto token = weak.lock()) work(*token->poller);
  };
}

void Poller::notify() {
  if (changed) changed();
}

// Builds the source on first use. If `makeSource` throws, `source_` stays empty and the next call
// tries again; `tick` calls this inside its try block for that reason. The closure asks
// `readLimit` each time it runs, so it follows the current `state_.control`.
BatterySource& Poller::source() {
  if (!source_) {
    source_ = services_.makeSource(
        [weak = std::weak_ptr<Token>(token_), &limit = services_.limit]() -> LimitState {
          if (auto token = weak.lock()) return token->poller->readLimit();
          return limit.state();
        });
  }
  return *source_;
}

LimitState Poller::readLimit() {
  return state_.control.is<LimitAvailability::Available>() ? services_.limit.state() : services_.limit.pmsetState();
}

void Poller::migrateTimeLeftPace() {
  auto& settings = services_.settings;
  TimeLeftPace::Stored stored{settings.real(TimeLeftPace::Stored::batteryKey),
                              settings.real(TimeLeftPace::Stored::acKey),
                              settings.boolean(TimeLeftPace::Stored::migratedKey).value_or(false)};
  auto migrated = TimeLeftPace::migrate(stored);
  // Equal values mean there is nothing to migrate, so an ordinary launch writes no settings.
  if (migrated == stored) return;
  auto write = [&](std::string_view key, std::optional<double> pace) {
    // An absent pace removes its key, so an old value cannot survive the migration.
    if (pace) settings.setValue(key, *pace);
    else settings.removeValue(key);
  };
  write(TimeLeftPace::Stored::batteryKey, migrated.battery);
  write(TimeLeftPace::Stored::acKey, migrated.ac);
  // Written last: if the process ends before this line, the flag is still unset at the next
  // launch.
  settings.setValue(TimeLeftPace::Stored::migratedKey, true);
}

void Poller::loadStores() {
  state_.events = eventsStore_.load().value_or(std::vector<BatteryAlert>{});
  state_.ledger = ledgerStore_.load().value_or(HighChargeLedger{});
  state_.health = healthStore_.load().value_or(std::vector<HealthTrend::Sample>{});
  state_.session = sessionStore_.load();
  // `load` gives nothing for a missing file as well as for an unreadable one; only `readFailure`
  // tells them apart. Without a session file this is false and no session counts as dropped.
  const bool sessionUnreadable = sessionStore_.readFailure().has_value();
  state_.calibration = calibrationStore_.load().value_or(CalibrationDetector::fresh(std::nullopt));
  accessoryRule_ = accessoryStore_.load().value_or(AccessoryRule{});
  state_.devices = devicesStore_.load().value_or(std::vector<DeviceBattery>{});
  if (!services_.settings.boolean(devicesAskedKey).value_or(false) &&
      DeviceRoster::askedAtLaunch(false, state_.devices))
    services_.settings.setValue(devicesAskedKey, true);
  state_.sleeps = sleepStore_.load().value_or(std::vector<SleepDrain::Stretch>{});
  auto loadedChargers = chargerStore_.load().value_or(std::vector<ChargerMemory::Seen>{});
  state_.chargers = ChargerMemory::migrate(loadedChargers);
  weekly_ = weeklyStore_.load().value_or(WeeklyNote{});
  state_.departures = departureStore_.load().value_or(DepartureLedger{});
  smart_ = smartStore_.load().value_or(SmartTopUp{});
  state_.stretches = stretchStore_.load().value_or(std::vector<BatteryStretch>{});
  state_.usage = usageStore_.load();
  insightLedger_ = insightStore_.load().value_or(InsightLedger{});

  // The list as loaded was kept for this comparison, so the file is rewritten only when the
  // migration changed something.
  if (state_.chargers != loadedChargers) saveChargers();

  if (state_.session && state_.control.is<LimitAvailability::Unavailable>()) {
    state_.session.reset();
    deleteSessionFile();
    droppedSessionAtLaunch_ = true;
    log_->error("full charge dropped: the limit switch is unavailable");
  } else if (sessionUnreadable) {
    // A session may have been running, but its file cannot be read: it counts as dropped,
    // and the file stays for a later launch (the store refuses to save over it).
    droppedSessionAtLaunch_ = true;
    log_->error("full charge dropped: {} could not be read", sessionFile);
  }
}

void Poller::logSaveFailure(const std::filesystem::path& url, const char* error) {
  log_->error("save {} failed: {}", url.filename().string(), error);
}

void Poller::saveSession() {
  if (!state_.session) return;
  save(sessionStore_, *state_.session);
  // The file now belongs to the current session, so a delete left over from an earlier one is
  // called off.
  sessionDeletePending_ = false;
}

void Poller::deleteSessionFile() {
  try {
    sessionStore_.remove();
    sessionDeletePending_ = false;
  } catch (const std::exception& e) {
    // Logs only the first failure of a run, because the flag is read before it is set: three
    // failed attempts in a row give one line. A successful delete clears the flag, and a later
    // failure is logged again.
    if (!sessionDeletePending_) log_->error("delete {} failed: {}; trying again later", sessionFile, e.what());
    sessionDeletePending_ = true;
  }
}

void Poller::retrySessionDelete() {
  // The session check keeps a late retry from deleting the file of a session begun since.
  if (sessionDeletePending_ && !state_.session) deleteSessionFile();
}

void Poller::tick() {
  // Done before the reading, so a battery that cannot be read does not hold up the retry.
  retrySessionDelete();
  std::optional<BatterySnapshot> reading;
  try {
    reading = source().read();
  } catch (...) {
    // A failed reading skips all the steps and the notification; `state_` keeps its last values
    // until a later tick succeeds.
    return;
  }
  runSteps(*reading);
}

void Poller::runSteps(const BatterySnapshot& reading) {
  // The steps share the reading's own time instead of asking the clock, so what they record and
  // decide refers to one moment.
  const Date now = reading.at;
  record(reading, now);
  evaluate(reading, now);
  checkCalendarTonight(now);
  peekCalendar(now, false);
  triggerCalendarFullCharge(now);
  checkSmartTopUp(reading, now);
  // Comes last, so listeners see the outcome of the whole tick.
  notify();
}

void Poller::saveUsageNow(Date now) {
  if (!state_.usage) return;
  saveUsage(*state_.usage);
  // Moves on even after a failed save, since `save` logs the exception and returns.
  usageSavedAt_ = now;
}
