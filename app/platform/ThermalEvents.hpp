#pragma once
// Hears from the kernel when a thermal zone's state may have changed: a trip point crossed up
// or down, trip points changed, added or removed, a zone made, removed, enabled or disabled.
// These come as messages of the "event" group of the kernel's "thermal" generic netlink
// family, which the family's id and the group's id (asked of the generic netlink controller)
// name. The main loop watches `fd` and calls `drain` when it is readable.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class ThermalEvents {
 public:
  /// Joins the kernel's thermal event group. Where that fails (no such family: a kernel built
  /// without thermal netlink; the join refused; not Linux), `fd` is -1 and `failure` says why.
  ThermalEvents();
  /// Reads messages of family `family` from `fd` (a datagram socket it now owns), as tests do.
  ThermalEvents(int fd, std::uint16_t family);
  ~ThermalEvents();
  ThermalEvents(const ThermalEvents&) = delete;
  ThermalEvents& operator=(const ThermalEvents&) = delete;

  int fd() const { return fd_; }
  bool available() const { return fd_ >= 0; }
  /// Why the kernel is not heard (empty when it is).
  const std::string& failure() const { return failure_; }

  /// Reads every waiting message without blocking. True when any says a zone or its trip
  /// points changed, or when messages were lost (the socket's buffer overran).
  bool drain();

  /// The family's id and the id of its "event" multicast group.
  struct Family {
    std::uint16_t id = 0;
    std::uint32_t eventGroup = 0;
    bool operator==(const Family&) const = default;
  };
  /// Reads the controller's answer to a family request (one datagram): the family's id and its
  /// "event" group. Nothing when the answer is an error, is cut short or lacks either.
  static std::optional<Family> parseFamily(std::string_view datagram);
  /// Whether a datagram holds a message of `family` whose event changes what the zones read.
  /// Messages that are cut short, or of another family, count for nothing.
  static bool hasZoneChange(std::string_view datagram, std::uint16_t family);

 private:
  int fd_ = -1;
  std::uint16_t family_ = 0;
  std::string failure_;
};
