#pragma once
// Whether a desktop notification server answers: "GetServerInformation" on
// "org.freedesktop.Notifications", asked without waiting. The freedesktop bus has no
// permission to ask for, so an answer stands for "allowed" and silence (no server, no bus,
// no answer within a second) for "denied". Plain C++ header; the D-Bus work is Qt's.
#include <functional>
#include <optional>
#include <string>

namespace NotificationServerProbe {

inline constexpr int kTimeoutMilliseconds = 1000;

/// Asks the session bus (or the bus at `busAddress`) and calls `done` on the event loop
/// with whether a server answered. Returns at once; `done` runs exactly once.
void ask(std::function<void(bool answered)> done, const std::optional<std::string>& busAddress = std::nullopt);

}  // namespace NotificationServerProbe
