#pragma once
// The address of a Unix socket at a path of any length. An address holds at most 107 bytes of
// path (sun_path), so a socket under a deep runtime folder is reached through the folder it
// lies in: the folder is opened and the address names the socket as "/proc/self/fd/<n>/<name>"
// for as long as this object lives. The kernel walks that path through the open folder, so the
// folder's permissions still decide who may bind or connect there.
#include <sys/socket.h>
#include <sys/un.h>

#include <filesystem>
#include <optional>

class SocketAddress {
 public:
  /// The path itself where it fits, else through its folder; nothing for an empty path, a file
  /// name too long even so, or a folder that cannot be opened.
  static std::optional<SocketAddress> of(const std::filesystem::path& path);

  SocketAddress(SocketAddress&& other) noexcept;
  SocketAddress& operator=(SocketAddress&& other) noexcept;
  SocketAddress(const SocketAddress&) = delete;
  SocketAddress& operator=(const SocketAddress&) = delete;
  ~SocketAddress();

  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address_); }
  socklen_t size() const { return sizeof address_; }
  /// Whether the address goes through the opened folder.
  bool throughFolder() const { return folder_ >= 0; }

 private:
  SocketAddress() = default;
  sockaddr_un address_{};
  int folder_ = -1;
};
