#pragma once
// Turns each alert the controller raises into a desktop notification, offers one action
// button for the kinds that have one, and hands the user's answer back to the controller.
// A repeated alert id replaces its notification while it is still shown. Texts are sent
// as plain text; when the server reads markup in bodies, the body is escaped, so names
// from outside (calendar titles, device and app names) show as written.
#include <cstdint>
#include <array>
#include <deque>
#include <vector>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "model/Route.hpp"
#include "platform/NotificationServer.hpp"
#include "platform/SettingsSuite.hpp"
#include "rules/BatteryAlert.hpp"

class Notifier {
 public:
  enum class Action { turnBackOn, whatThisMeans, limitOnNow, notTonight, notToday };
  static const std::array<Action, 5> allActions;

  /// The button of a category: its action and whether it brings the application forward.
  struct CategoryAction {
    Action action;
    bool foreground = false;
    bool operator==(const CategoryAction&) const = default;
  };
  /// The kinds with a registered category (17 of 22), in the order categories are listed.
  static const std::vector<BatteryAlert::Kind> categories;
  /// The button of a kind's category; nothing for a category without one or an
  /// unregistered kind.
  static std::optional<CategoryAction> categoryAction(BatteryAlert::Kind kind);
  /// The button's title in the current language ("What helps" in the calibrating category).
  static std::string actionTitle(Action action, BatteryAlert::Kind category);

  /// The action identifier of a click on the notification itself.
  static constexpr std::string_view defaultActionKey = "default";
  /// The hint "sound-name" of the default sound (freedesktop sound theme).
  static constexpr std::string_view defaultSound = "message-new-instant";
  /// Notifications whose answers are remembered; older ones are forgotten first.
  static constexpr std::size_t keptNotifications = 200;

  using ActionHandler = std::function<void(std::optional<Action>, BatteryAlert::Kind, const std::string& id,
                                           std::optional<Route>)>;

  /// Listens for answers on `server`; the "alert.sound" setting is read from `settings`
  /// at each post.
  Notifier(NotificationServer& server, const SettingsSuite& settings);
  ~Notifier();
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;

  /// Set by the controller; does nothing until then.
  ActionHandler onAction = [](std::optional<Action>, BatteryAlert::Kind, const std::string&, std::optional<Route>) {};

  /// Posts `alert`; `offerActions` tells whether the kind's button is offered. The
  /// outcome is only logged.
  void post(const BatteryAlert& alert, bool offerActions);

  /// The request `post` sends for `alert` to a server with `capabilities`, replacing
  /// notification `replacesId` (0: none).
  NotificationServer::Request request(const BatteryAlert& alert, bool offerActions,
                                      const std::vector<std::string>& capabilities, std::uint32_t replacesId) const;

  /// An answer from the server: ignored for a notification this notifier did not post.
  void answered(std::uint32_t notificationId, const std::string& actionKey);
  /// A notification the server closed: a later alert with its id makes a new one.
  void closed(std::uint32_t notificationId);

 private:
  struct Posted {
    std::string kind;
    std::string id;
    std::string route;
  };
  std::vector<std::string> capabilities();
  void forget(std::uint32_t notificationId);

  NotificationServer& server_;
  const SettingsSuite& settings_;
  std::mutex mutex_;
  std::optional<std::vector<std::string>> capabilities_;
  std::map<std::uint32_t, Posted> posted_;
  std::map<std::string, std::uint32_t> byAlertId_;
  std::deque<std::uint32_t> order_;
};

std::string_view rawValue(Notifier::Action action);
std::optional<Notifier::Action> notifierActionFromRaw(std::string_view raw);
/// Text for a server that reads markup: & < > " ' as entities.
std::string escapeMarkup(std::string_view text);
