#pragma once
// User notifications as the poller uses them: post one alert, and hear back which action
// the user chose on one.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/Route.hpp"
#include "rules/BatteryAlert.hpp"

class AlertNotifier {
 public:
  /// The buttons a notification can carry.
  enum class Action { turnBackOn, limitOnNow, notTonight, notToday, whatThisMeans };
  static constexpr std::array<Action, 5> allActions{Action::turnBackOn, Action::limitOnNow, Action::notTonight,
                                                    Action::notToday, Action::whatThisMeans};

  /// The user answered a notification: the action (none when the notification itself was
  /// clicked), the alert's kind, its identity and the route it carried.
  using OnAction = std::function<void(std::optional<Action>, BatteryAlert::Kind, const std::string& alertId,
                                      const std::optional<Route>& route)>;

  virtual ~AlertNotifier() = default;
  /// Shows the alert; `withActions` adds the buttons of its kind.
  virtual void post(const BatteryAlert& alert, bool withActions) = 0;
  /// Where answers go; replaces the previous callback.
  virtual void setOnAction(OnAction onAction) = 0;
};

std::string_view rawValue(AlertNotifier::Action action);
std::optional<AlertNotifier::Action> alertActionFromRaw(std::string_view raw);
