#pragma once
// One running poller per storage root: an exclusive `flock` on a file in the root, held
// for the life of the process (the kernel drops it when the process ends, however it ends).
#include <filesystem>
#include <optional>
#include <string>

class InstanceLock {
 public:
  /// The lock file's name inside the storage root.
  static constexpr const char* fileName = "zerith.lock";

  /// What stopped the lock from being taken.
  struct Failure {
    bool heldElsewhere = false;  // another process holds it
    std::string reason;          // otherwise, why the file could not be opened or locked
  };

  /// Takes the lock in `root` (created when missing) without waiting.
  static InstanceLock take(const std::filesystem::path& root);

  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&&) = delete;
  InstanceLock(const InstanceLock&) = delete;
  ~InstanceLock();

  bool held() const { return fd_ >= 0; }
  const std::optional<Failure>& failure() const { return failure_; }

 private:
  InstanceLock() = default;
  int fd_ = -1;
  std::optional<Failure> failure_;
};
