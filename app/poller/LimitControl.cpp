/*
 * Forwards every call unchanged to the `LimitSwitch` held by reference, which must outlive this
 * object; nothing is cached or caught here, so results and exceptions reach the caller as the
 * switch gives them.
 */
#include "poller/LimitControl.hpp"

#include "platform/LimitSwitch.hpp"

LimitState LimitSwitchControl::state() { return switch_.state(); }
LimitState LimitSwitchControl::pmsetState() { return switch_.pmsetState(); }
void LimitSwitchControl::setEnabled(bool on) { switch_.setEnabled(on); }
bool LimitSwitchControl::beginTemporaryFullCharge() { return switch_.beginTemporaryFullCharge(); }
LimitAvailability LimitSwitchControl::launchAvailability() { return switch_.launchAvailability(); }
std::optional<bool> LimitSwitchControl::launchSupport() { return switch_.switchable(); }
bool LimitSwitchControl::launchReadOnly() { return switch_.readOnly(); }
