#pragma once
// Tells the controller at once when the power source changes (adapter plugged in or
// out, a battery's state reported by the kernel), so it need not wait for its next
// minute tick. It listens to the kernel's device events (the netlink uevent socket that
// udev itself reads) and fires for events of the "power_supply" subsystem. The main
// loop watches `fd` and calls `dispatch` when it is readable.
#include <functional>
#include <string_view>

class PowerSourceWatcher {
 public:
  /// Opens the kernel's event socket. When that fails (logged), `fd` is -1 and the
  /// watcher never fires; the minute tick still runs.
  explicit PowerSourceWatcher(std::function<void()> onChange);
  /// Reads events from `fd` (a datagram socket the watcher now owns), as tests do.
  PowerSourceWatcher(int fd, std::function<void()> onChange);
  ~PowerSourceWatcher();
  PowerSourceWatcher(const PowerSourceWatcher&) = delete;
  PowerSourceWatcher& operator=(const PowerSourceWatcher&) = delete;

  int fd() const { return fd_; }
  /// Reads every waiting event without blocking and calls `onChange` once when any of
  /// them concerns a power supply. True when it fired.
  bool dispatch();

  /// Whether one kernel event ("ACTION@DEVPATH" then NUL-separated KEY=VALUE lines) is of the
  /// "power_supply" subsystem. Messages of udev's own format are not kernel events.
  static bool isPowerSupplyEvent(std::string_view message);

 private:
  int fd_ = -1;
  std::function<void()> onChange_;
};
