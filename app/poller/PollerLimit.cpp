// The poller's actions on the charge limit: switch it, start and stop a full charge, and
// put the limit back when a full charge ends.
#include <exception>

#include "model/Formatting.hpp"
#include "platform/AccessPage.hpp"
#include "poller/Poller.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/PlatformWords.hpp"

namespace {

// Switches the charge limit and reads it back where it matters, trusting the reading rather than
// the call. A full charge is a saved session: its file is written before the limit is touched, and
// both go once the limit is on again. stopFullCharge and evaluate share restoreLimit for that, and
// keep the session if it fails. The time of each switch goes to lastOwnChangeAt_, which evaluate
// hands to the rule that looks for limit changes.
constexpr std::string_view kEnableFailed = PlatformWords::limitOnFailed.onLinux;
constexpr std::string_view kDisableFailed = PlatformWords::limitOffFailed.onLinux;

std::string reason(std::string_view prefix, const std::exception& e) { return std::string(prefix) + e.what(); }

}  // namespace

void Poller::setLimit(bool on) {
  // Stamped before the call, so a reading taken right after the switch already finds the new time.
  lastOwnChangeAt_ = services_.clock.now();
  try {
    services_.limit.setEnabled(on);
    state_.errorText.reset();
  } catch (const std::exception& e) {
    auto text = reason(on ? kEnableFailed : kDisableFailed, e);
    // While control is unavailable, fullChargeStartLimit returns nothing and no full charge can
    // start.
    state_.control = LimitAvailability::unavailable(text);
    alertLimitUnavailable(text);
    showError(Meaning::couldntChangeLimit(AccessPage::where()));
  }
  // Switched back on by this application during a full charge: the charge is over now. Left to
  // the readings, it would go on through its first 30 seconds (meant for a limit that still reads
  // on just after the start), and every screen would say it charges to 100% meanwhile.
  if (on && state_.session && readLimit().is<LimitState::On>()) {
    state_.session.reset();
    deleteSessionFile();
    log_->info("full charge ended: {}", rawValue(FullChargeSession::RestoreReason::limitBackOn));
  }
  notify();
  tick();
}

// Gives the percentage to return to, and doubles as the test for whether a start is possible: no
// session yet, control available, plugged in and the limit reading on.
std::optional<int> Poller::fullChargeStartLimit() const {
  if (state_.session || state_.control.is<LimitAvailability::Unavailable>() || !state_.snapshot ||
      !state_.snapshot->pluggedIn)
    return std::nullopt;
  if (auto on = state_.snapshot->limit.as<LimitState::On>()) return on->percent;
  return std::nullopt;
}

void Poller::startFullCharge(FullChargeSession::Origin origin, bool untilUnplug, bool whenFull,
                             std::optional<int> hours) {
  auto limit = fullChargeStartLimit();
  if (!limit) return;
  auto session = FullChargeSession::start(services_.clock.now(), *limit, untilUnplug, whenFull, hours);
  if (!session) return;
  // Set before beginFullCharge saves the session, so the file carries the origin as well.
  session->origin = std::move(origin);
  beginFullCharge(*session);
}

void Poller::beginFullCharge(FullChargeSession session) {
  try {
    // If the session cannot be saved, the limit is left untouched: no full charge runs without a
    // file that records it.
    sessionStore_.save(session);
  } catch (const std::exception& e) {
    showError(Meaning::fullChargeFailed(AccessPage::where()));
    log_->error("full charge not started, session.json: {}", e.what());
    notify();
    return;
  }
  // Cancels a delete still pending from an earlier session, which would otherwise concern the file
  // just written.
  sessionDeletePending_ = false;
  state_.session = session;
  lastOwnChangeAt_ = session.startedAt;
  try {
    const bool off = services_.limit.beginTemporaryFullCharge();
    state_.errorText.reset();
    log_->info("full charge started ({}), deadline {}", off ? "off" : "temporary",
               session.deadline ? session.deadline->iso8601() : "nil");
  } catch (const std::exception& e) {
    // The session was set before the switch, so a failed switch has to take back both it and its
    // file.
    state_.session.reset();
    deleteSessionFile();
    auto text = reason(kDisableFailed, e);
    state_.control = LimitAvailability::unavailable(text);
    alertLimitUnavailable(text);
    showError(Meaning::couldntChangeLimit(AccessPage::where()));
    log_->error("full charge failed: {}", e.what());
  }
  notify();
  tick();
}

void Poller::stopFullCharge() {
  if (!state_.session) return;
  // A copy, because the alerts below still need the session after state_.session is reset.
  const FullChargeSession session = *state_.session;
  if (session.origin.is<FullChargeSession::Origin::Smart>()) {
    // Skipped for today before the limit is restored, so the user's stop counts even if the
    // restore fails.
    smart_ = SmartTopUp::skip(smart_, Formatting::day(services_.clock.now(), services_.calendar));
    saveSmartTopUp();
  }
  if (restoreLimit()) {
    state_.session.reset();
    deleteSessionFile();
    log_->info("full charge ended: {}", rawValue(FullChargeSession::RestoreReason::userCancelled));
    const Date now = services_.clock.now();
    recordAlerts(FullChargeSession::stopped(session, now), now);
    notify();
    tick();
  } else {
    showError(Meaning::couldntChangeLimit(AccessPage::where()));
    // The session stays in place, so evaluate goes on stepping it.
    noteRestoreFailure(session, services_.clock.now());
    notify();
  }
}

bool Poller::restoreLimit() {
  // A limit that is already on is neither written nor stamped as a change of our own.
  if (readLimit().is<LimitState::On>()) return true;
  lastOwnChangeAt_ = services_.clock.now();
  try {
    services_.limit.setEnabled(true);
  } catch (const std::exception& e) {
    alertLimitUnavailable(reason(kEnableFailed, e));
    log_->error("restore failed: {}", e.what());
  }
  // Read even after an exception: the result depends on what the limit says now, not on whether
  // the call threw.
  auto after = readLimit();
  // Keeps the published reading in step, so screens do not show the old limit until the next tick.
  if (state_.snapshot) state_.snapshot->limit = after;
  return after.is<LimitState::On>();
}

void Poller::alertLimitUnavailable(const std::string& text) {
  // Only the first such event in the list counts. The same text there stops the alert; a match
  // further down does not, so a changed reason is reported again.
  for (const auto& event : state_.events) {
    if (event.kind != BatteryAlert::Kind::limitUnavailable) continue;
    if (event.body == text) return;
    break;
  }
  auto line = Meaning::limitUnavailable(text);
  const Date now = services_.clock.now();
  recordAlerts({{BatteryAlert::Kind::limitUnavailable, now, line.title, line.detail, std::nullopt}}, now);
}

void Poller::noteRestoreFailure(const FullChargeSession& session, Date now) {
  auto [next, alert] = FullChargeSession::restoreFailed(session, now);
  // Saved only if the failure changed the session, and before the alert is recorded.
  if (!(next == session)) {
    state_.session = next;
    saveSession();
  }
  if (alert) recordAlerts({*alert}, now);
}
