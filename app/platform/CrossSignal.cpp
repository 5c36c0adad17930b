/*
 * Carries a named wake-up between processes of one user over Unix datagram sockets, with the
 * folder of each name serving as the list of its listeners. A listener binds a uniquely named
 * socket there, and posting walks the folder and sends to the sockets it finds, so no daemon or
 * registry is needed. Both sides put the root and the folder through the same ownership check
 * first. A signal carries no data: receiving looks at the sender's user id alone, so several
 * waiting signals collapse into one callback.
 */
#include "platform/CrossSignal.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/Log.hpp"
#include "platform/SocketAddress.hpp"

namespace fs = std::filesystem;

namespace CrossSignal {
namespace {

constexpr std::string_view kSuffix = ".sock";

std::shared_ptr<spdlog::logger> logger() { return Log::category("signal"); }

// The name becomes one path component, so a slash must not pass; "." and ".." are refused
// separately because their characters would pass the loop.
bool plainName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 100) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

/// The name's folder under `root`, checked; nothing when it cannot be used.
std::optional<fs::path> nameFolder(std::string_view name, const fs::path& root) {
  if (!plainName(name)) {
    logger()->warn("signal name not usable: {}", name);
    return std::nullopt;
  }
  // The root goes first: mkdir makes one level at a time, so the name's folder cannot be created
  // before it.
  if (!ownFolder(root)) return std::nullopt;
  auto folder = root / std::string(name);
  if (!ownFolder(folder)) return std::nullopt;
  return folder;
}

}  // namespace

bool ownFolder(const fs::path& folder) {
  // An existing folder is no failure here; the checks below decide whether it can be used.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    logger()->warn("signal folder {} not created: {}", folder.string(), std::strerror(errno));
    return false;
  }
  struct stat info {};
  // lstat does not follow links, so a symbolic link under this name fails the directory test even
  // when it points to a proper folder.
  if (::lstat(folder.c_str(), &info) != 0) return false;
  // Any group or other bit disqualifies the folder: 0750 & 077 leaves 050, while 0700 leaves 0.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
    logger()->warn("signal folder {} is not this user's own (0700): not used", folder.string());
    return false;
  }
  return true;
}

fs::path rootFor(const std::optional<fs::path>& runtimeDir, const fs::path& tmp, std::uint32_t uid) {
  // The temporary folder is shared between users, so just that branch needs the uid in the name.
  if (runtimeDir && runtimeDir->is_absolute()) return *runtimeDir / "zerith-signals";
  return tmp / ("zerith-signals-" + std::to_string(uid));
}

fs::path defaultRoot() {
  std::optional<fs::path> runtime;
  if (const char* value = std::getenv("XDG_RUNTIME_DIR"); value && *value) runtime = fs::path(value);
  std::error_code error;
  auto tmp = fs::temp_directory_path(error);
  if (error) tmp = "/tmp";
  return rootFor(runtime, tmp, ::getuid());
}

void post(std::string_view name, const fs::path& root) {
  const auto folder = nameFolder(name, root);
  if (!folder) return;
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    logger()->warn("signal {} not posted: {}", name, std::strerror(errno));
    return;
  }
  std::error_code error;
  for (fs::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
    const auto& path = it->path();
    if (path.extension() != kSuffix) continue;
    const auto to = SocketAddress::of(path);
    if (!to) {
      logger()->warn("signal {} not posted to {}: no address reaches it", name, path.string());
      continue;
    }
    const char byte = 0;
    if (::sendto(fd, &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL, to->get(), to->size()) >= 0) continue;
    // Nobody listens there any more: the socket was left behind by a process that ended.
    if (errno == ECONNREFUSED) ::unlink(path.c_str());
    // EAGAIN: that listener has signals waiting already; anything else: skip it.
  }
  ::close(fd);
}

Listener::Listener(std::string_view name, std::function<void()> callback, const fs::path& root)
    : callback_(std::move(callback)) {
  const auto folder = nameFolder(name, root);
  if (!folder) return;
  // The process id separates processes and the serial separates listeners within one; the random
  // number avoids a file left by an earlier process with the same id, on which bind would fail.
  static std::atomic<unsigned> serial{0};
  std::random_device random;
  socket_ = *folder / (std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" +
                       std::to_string(random()) + std::string(kSuffix));
  const auto at = SocketAddress::of(socket_);
  if (!at) {
    logger()->warn("signal {} not listened to: no address reaches {}", name, socket_.string());
    // An empty path keeps the destructor from unlinking a socket that was never bound.
    socket_.clear();
    return;
  }
  fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const int on = 1;
  // Credentials are switched on before bind makes the socket reachable, so no datagram can arrive
  // without them.
  if (fd_ < 0 || ::setsockopt(fd_, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 ||
      ::bind(fd_, at->get(), at->size()) != 0) {
    logger()->warn("signal {} not listened to: {}", name, std::strerror(errno));
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    socket_.clear();
    return;
  }
  ::chmod(socket_.c_str(), 0600);
}

Listener::~Listener() {
  if (fd_ >= 0) ::close(fd_);
  if (!socket_.empty()) ::unlink(socket_.c_str());
}

bool Listener::dispatch() {
  if (fd_ < 0) return false;
  bool fromUser = false;
  // Reads until the queue is empty; a datagram left behind would keep the descriptor readable and
  // wake the event loop again.
  for (;;) {
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    // Built anew each round because recvmsg overwrites the control length.
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    if (::recvmsg(fd_, &message, MSG_DONTWAIT) < 0) break;
    for (cmsghdr* part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part)) {
      if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_CREDENTIALS) continue;
      ucred sender{};
      std::memcpy(&sender, CMSG_DATA(part), sizeof sender);
      if (sender.uid == ::getuid()) fromUser = true;
    }
  }
  // Called after draining, so a signal posted during the callback stays queued and makes the
  // descriptor readable again.
  if (fromUser && callback_) callback_();
  return fromUser;
}

}  // namespace CrossSignal
