/*
 * Reduces a burst of kernel device messages to at most one callback. Both constructors leave a
 * descriptor in `fd_`, or -1 when watching failed, and `dispatch` empties it, passing each
 * datagram to `isPowerSupplyEvent`. The callback runs on the thread that calls `dispatch`.
 */
#include "platform/PowerSourceWatcher.hpp"

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Log.hpp"

PowerSourceWatcher::PowerSourceWatcher(std::function<void()> onChange) : onChange_(std::move(onChange)) {
  fd_ = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
  if (fd_ < 0) {
    Log::category("switches")->info("power source changes not watched: {}", std::strerror(errno));
    return;
  }
  sockaddr_nl address{};
  address.nl_family = AF_NETLINK;
  address.nl_groups = 1;  // the kernel's own events
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    Log::category("switches")->info("power source changes not watched: {}", std::strerror(errno));
    ::close(fd_);
    // Keeps `dispatch` and the destructor from using the closed descriptor.
    fd_ = -1;
  }
}

PowerSourceWatcher::PowerSourceWatcher(int fd, std::function<void()> onChange) : fd_(fd), onChange_(std::move(onChange)) {}

PowerSourceWatcher::~PowerSourceWatcher() {
  if (fd_ >= 0) ::close(fd_);
}

bool PowerSourceWatcher::isPowerSupplyEvent(std::string_view message) {
  const auto first = message.find('\0');
  // A kernel header such as "change@/devices/x" has an '@' before the first NUL; udev's own
  // messages start without one.
  if (first == std::string_view::npos || message.substr(0, first).find('@') == std::string_view::npos) return false;
  std::string_view rest = message.substr(first + 1);
  while (!rest.empty()) {
    const auto end = rest.find('\0');
    const std::string_view line = rest.substr(0, end);
    if (line == "SUBSYSTEM=power_supply") return true;
    if (end == std::string_view::npos) break;
    rest = rest.substr(end + 1);
  }
  return false;
}

bool PowerSourceWatcher::dispatch() {
  if (fd_ < 0) return false;
  bool relevant = false;
  std::vector<char> buffer(16384);
  for (;;) {
    // MSG_DONTWAIT keeps this from blocking even when the descriptor handed in is a blocking one.
    const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (isPowerSupplyEvent(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) relevant = true;
  }
  // Called after the loop, so several events of one plug change cause a single call.
  if (relevant && onChange_) onChange_();
  return relevant;
}
