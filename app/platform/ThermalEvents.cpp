/*
 * Listens on a generic netlink socket for kernel events about thermal zones. The constructor asks
 * the controller for the family by name, takes the family and group ids from the answer with
 * parseFamily, and joins that group. Afterwards drain empties the socket and passes datagrams to
 * hasZoneChange, which compares message types with the stored family id. Both parsers share the
 * same bounds-checked walkers, one for messages and one for attributes, and need no socket.
 */
#include "platform/ThermalEvents.hpp"

#include <linux/genetlink.h>
#include <linux/netlink.h>
#include <linux/thermal.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Copies the bytes because a view may start at an unaligned address. The caller must make sure
// that two bytes are there; they are read in the machine's own byte order, as netlink headers use
// it.
std::uint16_t thermalU16(std::string_view bytes) {
  std::uint16_t value = 0;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

std::uint32_t thermalU32(std::string_view bytes) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

/// Calls `each(type, body)` for every netlink message of a datagram, the body being what
/// follows its header. False when a message claims more than the datagram holds (the walk
/// stops there).
template <class Each>
bool forEachNetlinkMessage(std::string_view datagram, Each each) {
  // A remainder too short for a header ends the walk without counting as an error.
  while (datagram.size() >= NLMSG_HDRLEN) {
    const std::uint32_t length = thermalU32(datagram);
    // The length includes the header. A smaller one would make the subtraction below wrap around,
    // and a length of 0 would keep the walk from moving on.
    if (length < NLMSG_HDRLEN || length > datagram.size()) return false;
    each(thermalU16(datagram.substr(4)), datagram.substr(NLMSG_HDRLEN, length - NLMSG_HDRLEN));
    // Messages start at multiples of four: one of 21 bytes is followed by the next at 24. The last
    // may come without its padding, so the rounded offset can lie past the end, where
    // remove_prefix must not go.
    const std::size_t next = NLMSG_ALIGN(length);
    if (next >= datagram.size()) break;
    datagram.remove_prefix(next);
  }
  return true;
}

/// Calls `each(type, value)` for every attribute in `attributes` (the type without its nested
/// and byte-order flags). False when one claims more than there is (the walk stops there).
template <class Each>
bool forEachNetlinkAttribute(std::string_view attributes, Each each) {
  while (attributes.size() >= NLA_HDRLEN) {
    // An attribute has its length first and its type at offset 2, both 16 bits. A length of 7
    // means 4 bytes of header and 3 of value, with the next attribute at 8.
    const std::uint16_t length = thermalU16(attributes);
    if (length < NLA_HDRLEN || length > attributes.size()) return false;
    const auto type = static_cast<std::uint16_t>(thermalU16(attributes.substr(2)) & NLA_TYPE_MASK);
    each(type, attributes.substr(NLA_HDRLEN, length - NLA_HDRLEN));
    const std::size_t next = NLA_ALIGN(length);
    if (next >= attributes.size()) break;
    attributes.remove_prefix(next);
  }
  return true;
}

/// A string attribute's text, up to its terminating NUL.
std::string_view netlinkString(std::string_view value) { return value.substr(0, value.find('\0')); }

// Other events of the family, such as those about cooling devices, do not count as a change.
bool changesZones(std::uint8_t event) {
  switch (event) {
    case THERMAL_GENL_EVENT_TZ_CREATE:
    case THERMAL_GENL_EVENT_TZ_DELETE:
    case THERMAL_GENL_EVENT_TZ_DISABLE:
    case THERMAL_GENL_EVENT_TZ_ENABLE:
    case THERMAL_GENL_EVENT_TZ_TRIP_UP:
    case THERMAL_GENL_EVENT_TZ_TRIP_DOWN:
    case THERMAL_GENL_EVENT_TZ_TRIP_CHANGE:
    case THERMAL_GENL_EVENT_TZ_TRIP_ADD:
    case THERMAL_GENL_EVENT_TZ_TRIP_DELETE:
      return true;
    default:
      return false;
  }
}

// Must be called right after the failing call, while errno still holds its error.
std::string systemError(std::string_view what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

// The answer is nested: a message holds the family's attributes, one of these holds the list of
// groups, and each group holds its own name and id. One lambda reads each layer and passes the
// inner bytes down, while `sound` gathers whether any layer was cut short.
std::optional<ThermalEvents::Family> ThermalEvents::parseFamily(std::string_view datagram) {
  bool sound = true;
  bool named = false;
  std::optional<std::uint16_t> id;
  std::optional<std::uint32_t> group;
  // One entry of the multicast groups: its name and id.
  auto readGroup = [&](std::uint16_t, std::string_view entry) {
    std::string_view name;
    std::optional<std::uint32_t> groupId;
    auto readField = [&](std::uint16_t field, std::string_view value) {
      if (field == CTRL_ATTR_MCAST_GRP_NAME) name = netlinkString(value);
      if (field == CTRL_ATTR_MCAST_GRP_ID && value.size() >= sizeof(std::uint32_t)) groupId = thermalU32(value);
    };
    // The walk stands left of && so that it runs even after an earlier fault; the other way round
    // it would be skipped.
    sound = forEachNetlinkAttribute(entry, readField) && sound;
    // Compared only after the walk, since name and id may come in either order.
    if (name == THERMAL_GENL_EVENT_GROUP_NAME && groupId) group = groupId;
  };
  auto readFamily = [&](std::uint16_t kind, std::string_view value) {
    if (kind == CTRL_ATTR_FAMILY_NAME) named = netlinkString(value) == THERMAL_GENL_FAMILY_NAME;
    if (kind == CTRL_ATTR_FAMILY_ID && value.size() >= sizeof(std::uint16_t)) id = thermalU16(value);
    if (kind == CTRL_ATTR_MCAST_GROUPS) sound = forEachNetlinkAttribute(value, readGroup) && sound;
  };
  auto readMessage = [&](std::uint16_t type, std::string_view body) {
    // An error answer (no such family) has another type and names nothing.
    if (type != GENL_ID_CTRL || body.size() < GENL_HDRLEN) return;
    if (static_cast<std::uint8_t>(body[0]) != CTRL_CMD_NEWFAMILY) return;
    sound = forEachNetlinkAttribute(body.substr(GENL_HDRLEN), readFamily) && sound;
  };
  sound = forEachNetlinkMessage(datagram, readMessage) && sound;
  // One cut layer discards the whole answer, even if both ids were found.
  if (!sound || !named || !id || !group) return std::nullopt;
  return Family{.id = *id, .eventGroup = *group};
}

bool ThermalEvents::hasZoneChange(std::string_view datagram, std::uint16_t family) {
  bool change = false;
  // The walk's result is not used: whole messages ahead of a cut one still count.
  forEachNetlinkMessage(datagram, [&](std::uint16_t type, std::string_view body) {
    if (type == family && body.size() >= GENL_HDRLEN && changesZones(static_cast<std::uint8_t>(body[0]))) change = true;
  });
  return change;
}

// The socket stays in a local variable until the group is joined. Each failure before that leaves
// fd_ at -1 and a reason in failure_, so a half-made listener never looks available.
ThermalEvents::ThermalEvents() {
  const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_GENERIC);
  if (fd < 0) {
    failure_ = systemError("no generic netlink socket");
    return;
  }
  // The reason is built before this runs, so close cannot disturb the errno it reports.
  auto fail = [&](std::string why) {
    failure_ = std::move(why);
    ::close(fd);
  };

  // Ask the controller for the family by name.
  constexpr std::size_t nameSize = sizeof THERMAL_GENL_FAMILY_NAME;
  // The name's size includes its terminating NUL. "thermal" takes 8 bytes, so the attribute is 12
  // long and the request 16 + 4 + 12 = 36.
  constexpr std::size_t attributeLength = NLA_HDRLEN + nameSize;
  std::string request(NLMSG_HDRLEN + GENL_HDRLEN + NLA_ALIGN(attributeLength), '\0');
  const nlmsghdr header{.nlmsg_len = static_cast<std::uint32_t>(request.size()),
                        .nlmsg_type = GENL_ID_CTRL,
                        .nlmsg_flags = NLM_F_REQUEST,
                        .nlmsg_seq = 1,
                        .nlmsg_pid = 0};
  const genlmsghdr command{.cmd = CTRL_CMD_GETFAMILY, .version = 1, .reserved = 0};
  const nlattr name{.nla_len = static_cast<std::uint16_t>(attributeLength), .nla_type = CTRL_ATTR_FAMILY_NAME};
  std::memcpy(request.data(), &header, sizeof header);
  std::memcpy(request.data() + NLMSG_HDRLEN, &command, sizeof command);
  std::memcpy(request.data() + NLMSG_HDRLEN + GENL_HDRLEN, &name, sizeof name);
  std::memcpy(request.data() + NLMSG_HDRLEN + GENL_HDRLEN + NLA_HDRLEN, THERMAL_GENL_FAMILY_NAME, nameSize);
  // The zeroed nl_pid addresses the kernel.
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::sendto(fd, request.data(), request.size(), 0, reinterpret_cast<const sockaddr*>(&kernel), sizeof kernel) < 0) {
    fail(systemError("asking for the thermal family"));
    return;
  }

  // The kernel answers while sending; the wait only covers the unexpected.
  pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
  // Waits at most one second; a timeout (0) and a failed poll (-1) end alike.
  if (::poll(&ready, 1, 1000) <= 0) {
    fail("no answer from the generic netlink controller");
    return;
  }
  std::string reply(32768, '\0');
  const ssize_t received = ::recv(fd, reply.data(), reply.size(), 0);
  if (received < 0) {
    fail(systemError("reading the controller's answer"));
    return;
  }
  const auto family = parseFamily(std::string_view(reply.data(), static_cast<std::size_t>(received)));
  if (!family) {
    fail("the kernel has no thermal netlink family");
    return;
  }

  // setsockopt takes the group id by address, so it needs a variable of its own.
  const std::uint32_t group = family->eventGroup;
  if (::setsockopt(fd, SOL_NETLINK, NETLINK_ADD_MEMBERSHIP, &group, sizeof group) != 0) {
    fail(systemError("joining the thermal event group"));
    return;
  }
  fd_ = fd;
  family_ = family->id;
}

ThermalEvents::ThermalEvents(int fd, std::uint16_t family) : fd_(fd), family_(family) {}

// Closes the socket whichever constructor supplied it.
ThermalEvents::~ThermalEvents() {
  if (fd_ >= 0) ::close(fd_);
}

bool ThermalEvents::drain() {
  if (fd_ < 0) return false;
  bool change = false;
  std::string buffer(8192, '\0');
  for (;;) {
    // The sender's address tells kernel messages, with port id 0, from those of other processes. A
    // sender without a netlink address, as on a Unix socket pair, is not filtered.
    sockaddr_nl from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n =
        ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0 && errno == EINTR) continue;
    // Lost messages may have told of a change.
    if (n < 0 && errno == ENOBUFS) {
      // Reporting the overrun clears it, so the loop can go on with the messages still queued.
      change = true;
      continue;
    }
    if (n <= 0) break;
    // Only the kernel speaks for the family.
    if (fromLength >= sizeof from && from.nl_family == AF_NETLINK && from.nl_pid != 0) continue;
    // A change does not end the loop: messages left behind would keep the descriptor readable and
    // wake the main loop again.
    if (hasZoneChange(std::string_view(buffer.data(), static_cast<std::size_t>(n)), family_)) change = true;
  }
  return change;
}
