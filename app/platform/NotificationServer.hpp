#pragma once
// The desktop's notification server ("org.freedesktop.Notifications" on the session bus),
// as the notifier uses it. The D-Bus implementation lives in platform/dbus
// (`FreedesktopNotifications`); tests give a fake.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class NotificationServer {
 public:
  /// One "Notify" call.
  struct Request {
    std::string appName;
    std::uint32_t replacesId = 0;  // 0: a new notification
    std::string summary;
    std::string body;
    std::vector<std::string> actions;  // key, label, key, label, …
    std::string desktopEntry;          // hint "desktop-entry"
    std::optional<std::string> soundName;  // hint "sound-name"
    bool suppressSound = false;            // hint "suppress-sound"
    std::int32_t expireTimeout = -1;       // the server's default
    bool operator==(const Request&) const = default;
  };
  /// The server's answer: the notification's id, or why there is none.
  struct Reply {
    std::optional<std::uint32_t> id;
    std::string error;
  };

  virtual ~NotificationServer() = default;
  /// "GetCapabilities": nothing when no server answers.
  virtual std::optional<std::vector<std::string>> capabilities() = 0;
  virtual Reply notify(const Request& request) = 0;
  /// Installs the handlers of the signals "ActionInvoked" (id, action key) and
  /// "NotificationClosed" (id). They run on the thread that owns the connection's events
  /// (the main thread).
  virtual void listen(std::function<void(std::uint32_t, const std::string&)> onAction,
                      std::function<void(std::uint32_t)> onClosed) = 0;
};
