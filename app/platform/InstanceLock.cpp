/*
 * Opens the lock file and tries a non-blocking `flock` on it; the open descriptor is the lock, so
 * it lasts as long as the object that owns it.
 */
#include "platform/InstanceLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

InstanceLock InstanceLock::take(const fs::path& root) {
  InstanceLock lock;
  std::error_code ec;
  fs::create_directories(root, ec);
  const fs::path file = root / fileName;
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    lock.failure_ = Failure{false, file.string() + ": " + std::strerror(errno)};
    return lock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because `close` may change errno; only EWOULDBLOCK means another holder.
    const int error = errno;
    ::close(fd);
    lock.failure_ = Failure{error == EWOULDBLOCK, file.string() + ": " + std::strerror(error)};
    return lock;
  }
  lock.fd_ = fd;
  return lock;
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_), failure_(std::move(other.failure_)) {
  // Otherwise the moved-from destructor would close the descriptor and drop the lock.
  other.fd_ = -1;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}
