#pragma once
// The desktop's notification server, "org.freedesktop.Notifications" at
// "/org/freedesktop/Notifications" on the session bus (Desktop Notifications
// Specification 1.2). Plain C++ header; the D-Bus work is Qt's.
#include <memory>
#include <optional>
#include <string>

#include "platform/NotificationServer.hpp"

class FreedesktopNotifications : public NotificationServer {
 public:
  /// The session bus.
  FreedesktopNotifications();
  /// The bus at `busAddress` ("unix:path=…"), as tests do with a private bus.
  explicit FreedesktopNotifications(std::string busAddress);
  ~FreedesktopNotifications() override;
  FreedesktopNotifications(const FreedesktopNotifications&) = delete;
  FreedesktopNotifications& operator=(const FreedesktopNotifications&) = delete;

  static constexpr int kTimeoutMilliseconds = 3000;

  std::optional<std::vector<std::string>> capabilities() override;
  Reply notify(const Request& request) override;
  void listen(std::function<void(std::uint32_t, const std::string&)> onAction,
              std::function<void(std::uint32_t)> onClosed) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
