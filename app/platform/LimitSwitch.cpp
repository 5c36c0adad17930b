/*
 * Turns the bridge's return values and error slots into limit states, exceptions and a remembered
 * verdict on availability. `state` and the two switching calls ask the bridge afresh each time,
 * while the availability getters share one answer fetched by whichever of them runs first.
 * `pmsetState` bypasses the bridge.
 */
#include "platform/LimitSwitch.hpp"

#include "ledgers/PmsetBattLimit.hpp"
#include "platform/ChargeThreshold.hpp"
#include "platform/CommandRunner.hpp"
#include "platform/Roots.hpp"
#include "texts/PlatformWords.hpp"

LimitSwitch::LimitSwitch(TidecapBridge& bridge, Runner runner) : bridge_(bridge), runner_(std::move(runner)) {}

LimitSwitch::LimitSwitch(TidecapBridge& bridge, Runner runner, ReadOnlyReader readOnly)
    : bridge_(bridge), runner_(std::move(runner)), readOnly_(std::move(readOnly)) {}

LimitSwitch& LimitSwitch::shared() {
  // With a reader supplied, `pmsetState` returns its answer and does not reach `runCommand`.
  static LimitSwitch instance(TidecapBridge::shared(), runCommand, [] {
    return ChargeThreshold::readOnlyState(Roots::sysfs(), ChargeThreshold::defaultStateFile());
  });
  return instance;
}

LimitState LimitSwitch::state() {
  if (!bridge_.isSupported()) return LimitState::unavailable(bridge_.notSupportedReason());
  ServiceError readError;
  const int active = bridge_.activeLimit(&readError);
  // Checked before the number is used, so a failed read cannot pass for a limit that is off.
  if (readError) return LimitState::unavailable(std::string(PlatformWords::limitReadFailed.onLinux) + *readError);
  if (active > 0) return LimitState::on(active);
  const int stored = bridge_.storedLimit();
  // With no active limit, a stored 80 gives off with 80 remembered; a stored 0 or 100 is out of
  // range and gives plain off.
  if (stored >= 50 && stored <= 99) return LimitState::off(stored);
  return LimitState::off();
}

LimitState LimitSwitch::pmsetState() {
  if (readOnly_) return readOnly_();
  if (!runner_) return LimitState::unavailable("pmset -g battlimit failed");
  const auto text = runner_("/usr/bin/pmset", {"-g", "battlimit"}, 2);
  if (!text) return LimitState::unavailable("pmset -g battlimit failed");
  if (auto parsed = PmsetBattLimit::limit(*text)) return *parsed;
  return LimitState::unavailable("pmset -g battlimit was not readable");
}

void LimitSwitch::setEnabled(bool on) {
  ServiceError error;
  if (!bridge_.setEnabled(on, &error)) throw LimitSwitchError(error.value_or(kGenericFailure));
}

bool LimitSwitch::beginTemporaryFullCharge() {
  ServiceError error;
  bool usedTemporary = false;
  if (!bridge_.beginTemporaryFullCharge(&usedTemporary, &error)) throw LimitSwitchError(error.value_or(kGenericFailure));
  // Inverted on purpose: the bridge reports a temporary suspension, the caller learns of an
  // outright switch-off.
  return !usedTemporary;
}

void LimitSwitch::evaluateOnce() {
  // Concurrent first callers wait for this one evaluation, and the fields are not written
  // afterwards. If the bridge throws, the next call tries again.
  std::call_once(once_, [this] {
    bool hardwareUnsupported = false, readOnly = false;
    reason_ = bridge_.unavailableReason(&hardwareUnsupported, &readOnly);
    // An unset optional means unknown. Read-only access settles just `switchable_` as false and
    // leaves `supported_` unset; a reason with neither flag leaves both unset.
    if (!reason_) supported_ = switchable_ = true;
    else if (hardwareUnsupported) supported_ = switchable_ = false;
    else if (readOnly) switchable_ = false;
    mayOnlyRead_ = readOnly;
  });
}

std::optional<std::string> LimitSwitch::unavailableReason() {
  evaluateOnce();
  return reason_;
}

std::optional<bool> LimitSwitch::limitSupported() {
  evaluateOnce();
  return supported_;
}

std::optional<bool> LimitSwitch::switchable() {
  evaluateOnce();
  return switchable_;
}

bool LimitSwitch::readOnly() {
  evaluateOnce();
  return mayOnlyRead_;
}

LimitAvailability LimitSwitch::launchAvailability() {
  evaluateOnce();
  return reason_ ? LimitAvailability::unavailable(*reason_) : LimitAvailability::available();
}
