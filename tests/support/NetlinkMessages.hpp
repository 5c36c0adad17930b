#pragma once
// Netlink messages built by hand, as the kernel lays them out, for the readers of its sockets.
#include <linux/genetlink.h>
#include <linux/netlink.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace netlink_messages {

inline void appendBytes(std::string& out, const void* data, std::size_t size) {
  out.append(static_cast<const char*>(data), size);
}

/// One attribute (header, value, padding to four bytes).
inline std::string attribute(std::uint16_t type, std::string_view value) {
  const nlattr header{.nla_len = static_cast<std::uint16_t>(NLA_HDRLEN + value.size()), .nla_type = type};
  std::string out;
  appendBytes(out, &header, sizeof header);
  out.append(value);
  out.append(NLA_ALIGN(out.size()) - out.size(), '\0');
  return out;
}

inline std::string u16(std::uint16_t value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }
inline std::string u32(std::uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }
/// A string as the kernel puts it: with its NUL.
inline std::string text(std::string_view value) { return std::string(value) + '\0'; }

/// One generic netlink message of `type` (a family's id) with command `command`.
inline std::string genericMessage(std::uint16_t type, std::uint8_t command, std::string_view attributes = {}) {
  const nlmsghdr header{.nlmsg_len = static_cast<std::uint32_t>(NLMSG_HDRLEN + GENL_HDRLEN + attributes.size()),
                        .nlmsg_type = type,
                        .nlmsg_flags = 0,
                        .nlmsg_seq = 0,
                        .nlmsg_pid = 0};
  const genlmsghdr generic{.cmd = command, .version = 1, .reserved = 0};
  std::string out;
  appendBytes(out, &header, sizeof header);
  appendBytes(out, &generic, sizeof generic);
  out.append(attributes);
  return out;
}

}  // namespace netlink_messages
