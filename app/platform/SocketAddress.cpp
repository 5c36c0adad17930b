/*
 * Makes a Unix socket address for a path, even one too long for sun_path: its folder is then
 * opened and the socket named through that descriptor under /proc/self/fd. Such an address works
 * only while the descriptor stays open, so the object owns it until destroyed.
 */
#include "platform/SocketAddress.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

bool fits(const std::string& text, sockaddr_un& out) {
  // An equal length is refused too, to leave room for the closing zero: 108 bytes hold at most 107
  // characters.
  if (text.empty() || text.size() >= sizeof out.sun_path) return false;
  std::memset(&out, 0, sizeof out);
  out.sun_family = AF_UNIX;
  std::memcpy(out.sun_path, text.c_str(), text.size());
  return true;
}

}  // namespace

std::optional<SocketAddress> SocketAddress::of(const fs::path& path) {
  SocketAddress made;
  if (fits(path.native(), made.address_)) return made;
  const fs::path name = path.filename();
  if (path.empty() || name.empty() || name == "." || name == "..") return std::nullopt;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  made.folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (made.folder_ < 0) return std::nullopt;
  // On failure the destructor of the local object closes the folder.
  if (!fits("/proc/self/fd/" + std::to_string(made.folder_) + "/" + name.native(), made.address_)) return std::nullopt;
  return made;
}

SocketAddress::SocketAddress(SocketAddress&& other) noexcept
    : address_(other.address_), folder_(std::exchange(other.folder_, -1)) {}

SocketAddress& SocketAddress::operator=(SocketAddress&& other) noexcept {
  if (this != &other) {
    if (folder_ >= 0) ::close(folder_);
    address_ = other.address_;
    folder_ = std::exchange(other.folder_, -1);
  }
  return *this;
}

SocketAddress::~SocketAddress() {
  if (folder_ >= 0) ::close(folder_);
}
