// Alert recording, the error line and notification answers.
#include <cmath>

#include "platform/Log.hpp"
#include "poller/Poller.hpp"

void Poller::recordAlerts(std::vector<BatteryAlert> alerts, Date at) {
  // Stamped at whole seconds, as "events.json" stores them, so an alert's id is the same
  // before and after a relaunch.
  for (auto& alert : alerts) alert.at = Date(std::floor(alert.at.secondsSince1970));
  if (!alerts.empty()) {
    state_.events.insert(state_.events.begin(), alerts.rbegin(), alerts.rend());
    if (state_.events.size() > eventsKept) state_.events.resize(eventsKept);
    saveEvents();
    // The calendar alert's title, unlike its body, names no event.
    for (const auto& alert : alerts)
      log_->info("event {}: {}", rawValue(alert.kind),
                 alert.kind == BatteryAlert::Kind::calendarFullCharge ? alert.title : alert.body);
  }
  auto& settings = services_.settings;
  auto post = policy_.filter(alerts, at, wokeAt_,
                             [&settings](BatteryAlert::Kind kind) { return settings.alertEnabled(kind); });
  for (const auto& alert : post) {
    const bool withActions = alert.kind != BatteryAlert::Kind::fullChargeDone || state_.session.has_value();
    services_.notifier.post(alert, withActions);
  }
  notify();
}

void Poller::showError(std::string text) {
  state_.errorText = text;
  // Only the latest error's timer may clear the line: showing the same text again gives it
  // its full time from the second showing.
  if (errorTimer_ != 0) services_.scheduler.cancel(errorTimer_);
  errorTimer_ = services_.scheduler.after(errorShowsFor, guarded([text](Poller& poller) {
    poller.errorTimer_ = 0;
    if (poller.state_.errorText == text) {
      poller.state_.errorText.reset();
      poller.notify();
    }
  }));
  notify();
}

void Poller::handleNotificationAction(std::optional<AlertNotifier::Action> action, BatteryAlert::Kind kind,
                                      const std::string& alertId, const std::optional<Route>& route) {
  using Action = AlertNotifier::Action;
  if (action == Action::turnBackOn) return setLimit(true);
  if (action == Action::limitOnNow) return stopFullCharge();
  if (action == Action::notTonight) return dismissCalendarEvent(alertId);
  if (action == Action::notToday) return skipSmartTopUp();
  openRoute(route.value_or(Route::of(kind)), alertId);
}
