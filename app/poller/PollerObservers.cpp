// What starts a tick besides the minute timer: the live tick while a live screen is open,
// and the reactions to sleep, wake and quit.
#include "poller/Poller.hpp"

void Poller::setLive(LiveViewer viewer, bool on) {
  if (on) {
    // Expiring old stamps first makes the next tick read slow data again if it is stale. The now
    // viewer skips this, so opening it leaves those stamps alone.
    if (viewer != LiveViewer::now) expireReads(services_.clock.now());
    liveViewers_.insert(viewer);
  } else {
    liveViewers_.erase(viewer);
    // A request still running keeps its answer for when the tab comes back.
    if (viewer == LiveViewer::devices && state_.wifiAsk && !wifiPending_ && !readingDevices_) state_.wifiAsk.reset();
  }
  // The viewers share one timer: it stops when the last one leaves, and a viewer joining while it
  // runs only enters the set.
  if (liveViewers_.empty()) {
    if (liveTimer_ != 0) {
      log_->info("live tick off");
      services_.scheduler.cancel(liveTimer_);
      liveTimer_ = 0;
    }
    return;
  }
  if (liveTimer_ != 0) return;
  log_->info("live tick on ({})", rawValue(viewer));
  // Ticks once at once, so the first viewer does not wait a whole liveInterval for data.
  tick();
  liveTimer_ = services_.scheduler.every(liveInterval, guarded([](Poller& poller) { poller.liveTick(); }));
}

void Poller::expireReads(Date now) {
  // Accessories go by the Bluetooth stamp, not their own: at 29 seconds both are kept, at 30 or
  // with no Bluetooth stamp both are cleared.
  if (!bluetoothReadAt_ || now - *bluetoothReadAt_ >= 30) {
    bluetoothReadAt_.reset();
    accessoriesReadAt_.reset();
  }
  if (devicesReadAt_ && now - *devicesReadAt_ >= 120) devicesReadAt_.reset();
}

void Poller::liveTick() {
  if (liveViewers_.contains(LiveViewer::panel) && panelVisible && !panelVisible()) {
    setLive(LiveViewer::panel, false);
    // The panel was the last viewer, so its timer is gone and this tick is dropped; with another
    // viewer left, the tick goes on.
    if (liveTimer_ == 0) return;
  }
  tick();
}

void Poller::prepareForSleep() {
  saveUsageNow(services_.clock.now());
  std::optional<BatterySnapshot> reading;
  try {
    reading = source().read();
  } catch (...) {
    // A failed read falls back to the last snapshot; with neither, the earlier asleepMark_ stays.
    reading = state_.snapshot;
  }
  if (!reading) return;
  std::optional<int> darkWakes = services_.darkWakes ? services_.darkWakes() : std::nullopt;
  asleepMark_ = SleepDrain::Mark{services_.clock.now(), reading->percent, reading->pluggedIn, darkWakes};
}

void Poller::handleWake() {
  wokeAt_ = services_.clock.now();
  if (asleepMark_) {
    try {
      auto reading = source().read();
      std::optional<int> darkWakes = services_.darkWakes ? services_.darkWakes() : std::nullopt;
      wakeMark_ = SleepDrain::Mark{services_.clock.now(), reading.percent, reading.pluggedIn, darkWakes};
    } catch (...) {
      // No reading: the wake mark stays as it was.
    }
  }
  if (state_.watchdog.state.is<LimitWatchdog::Verdict::OvershootSuspected>())
    state_.watchdog.state = LimitWatchdog::Verdict::holding();
  // Forced, so the usual spacing between peeks does not hold it back after a wake.
  peekCalendar(*wokeAt_, true);
  tick();
  notify();
}

void Poller::handleQuit() {
  endSessionForQuit();
  retrySessionDelete();
  ledgerSavedAt_ = services_.clock.now();
  saveLedger();
  saveUsageNow(services_.clock.now());
  notify();
}

void Poller::endSessionForQuit() {
  if (!state_.session) return;
  // The limit comes back before the session is forgotten: on failure both the session and its file
  // stay.
  if (!restoreLimit()) {
    log_->error("quit: the limit didn't come back on; session.json kept for the next launch");
    return;
  }
  // Copied because the reset destroys the original, which the closing alerts still need.
  const FullChargeSession session = *state_.session;
  state_.session.reset();
  deleteSessionFile();
  log_->info("full charge ended: quit");
  const Date now = services_.clock.now();
  recordAlerts(FullChargeSession::stopped(session, now), now);
}
