/*
 * Adapts the settings suite and the desktop notifier to the poller's interfaces. Writes catch
 * standard exceptions and log them, so the caller gets no sign that a value was not stored; the
 * reads have no such guard.
 */
#include "poller/PlatformServices.hpp"

#include <exception>

#include "platform/Log.hpp"
#include "platform/SharedDefaults.hpp"

void SuitePollerSettings::setValue(std::string_view key, const Json& value) {
  try {
    suite_.set(key, value);
  } catch (const std::exception& e) {
    Log::category("poller")->error("setting {} not saved: {}", key, e.what());
  }
}

void SuitePollerSettings::removeValue(std::string_view key) {
  try {
    suite_.remove(key);
  } catch (const std::exception& e) {
    Log::category("poller")->error("setting {} not removed: {}", key, e.what());
  }
}

bool SuitePollerSettings::alertEnabled(BatteryAlert::Kind kind) const {
  return SharedDefaults::alertEnabled(kind, suite_);
}

int SuitePollerSettings::lowBatteryLevel() const { return SharedDefaults::lowBatteryLevel(suite_); }

void NotifierAlerts::setOnAction(OnAction onAction) {
  // The closure owns the handler and does not capture this adapter, so it stays valid for as long
  // as the notifier keeps it.
  notifier_.onAction = [onAction = std::move(onAction)](std::optional<Notifier::Action> action,
                                                        BatteryAlert::Kind kind, const std::string& id,
                                                        std::optional<Route> route) {
    // An empty handler is accepted; the answer is then dropped.
    if (!onAction) return;
    // The two sets of actions share their raw values.
    std::optional<AlertNotifier::Action> asked;
    if (action) asked = alertActionFromRaw(rawValue(*action));
    onAction(asked, kind, id, route);
  };
}
