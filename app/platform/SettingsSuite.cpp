#include "platform/SettingsSuite.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "model/OutsideJson.hpp"
#include "platform/JSONFileStore.hpp"
#include "platform/Log.hpp"

namespace fs = std::filesystem;

// Outside the anonymous namespace: `SettingsSuite::Copy` keeps one as a member.
namespace settingsfile {

// The stored object, or why there is none.
struct Loaded {
  StoreFile::ReadResult::Status status = StoreFile::ReadResult::Status::missing;
  Json object = Json::object();
  bool malformed = false;  // the file exists but holds no JSON object
  std::string error;
};

Loaded load(const fs::path& file) {
  Loaded out;
  auto read = StoreFile::read(file);
  out.status = read.status;
  if (read.status == StoreFile::ReadResult::Status::failed) {
    out.error = read.error;
    return out;
  }
  if (read.status == StoreFile::ReadResult::Status::missing) return out;
  Json parsed = jsonc::parseOutside(read.data);
  if (parsed.is_discarded() || !parsed.is_object()) {
    out.malformed = true;
    out.error = parsed.is_discarded() ? "not JSON" : "not a JSON object";
    return out;
  }
  out.object = std::move(parsed);
  return out;
}

}  // namespace settingsfile

namespace {

// Holds an exclusive flock on the lock file for its lifetime.
class FileLock {
 public:
  explicit FileLock(const fs::path& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd_);
      throw std::system_error(e, std::generic_category(), "cannot lock " + path.string());
    }
  }
  ~FileLock() {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

// What a watch on the settings file's folder reports.
constexpr std::uint32_t kWatchedEvents = IN_MOVED_TO | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR;

struct Events {
  int renamedInto = 0;   // the file was replaced by a rename
  bool otherwise = false;  // written in place, moved away or deleted
  bool lost = false;       // events were dropped or the watch ended: anything may have changed
  bool named() const { return renamedInto > 0 || otherwise; }
};

// Reads every event waiting on a non-blocking inotify descriptor.
Events drain(int fd, const std::string& name) {
  Events out;
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return out;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->mask & (IN_Q_OVERFLOW | IN_IGNORED)) out.lost = true;
      if (event->len > 0 && name == event->name) {
        if (event->mask & IN_MOVED_TO)
          ++out.renamedInto;
        else
          out.otherwise = true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

// Bumped in a child after fork: a copy made before it shares its inotify queue with the
// parent, so the child makes its own.
std::atomic<unsigned> forkGeneration{0};

}  // namespace

// One file's decoded contents and the watch that tells when they are out of date. Every
// member but the constructor runs under `mutex`.
class SettingsSuite::Copy {
 public:
  explicit Copy(fs::path file) : file_(std::move(file)), name_(file_.filename().string()) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  }
  ~Copy() {
    if (fd_ >= 0) ::close(fd_);
  }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  /// The one copy of `file` in this process.
  static std::shared_ptr<Copy> of(const fs::path& file);

  const unsigned generation = forkGeneration.load();
  std::mutex mutex;

  /// The file's contents now: the kept copy unless the file changed since it was read.
  const settingsfile::Loaded& current() {
    if (watching_) {
      const Events events = drain(fd_, name_);
      if (events.lost) watching_ = false;
      if (events.named()) fresh_ = false;
    }
    if (!watching_) {
      // Watched before reading, so a change right after the read is not missed.
      watching_ = fd_ >= 0 && ::inotify_add_watch(fd_, file_.parent_path().c_str(), kWatchedEvents) >= 0;
      if (watching_) drain(fd_, name_);
      fresh_ = false;
    }
    if (!fresh_) {
      loaded_ = settingsfile::load(file_);
      fresh_ = watching_;
      if (loaded_.status == StoreFile::ReadResult::Status::failed)
        StoreFile::logReadFailure(file_, loaded_.error);
      else if (loaded_.malformed)
        Log::category("store")->warn("settings file {} unreadable: {}", file_.string(), loaded_.error);
    }
    return loaded_;
  }

  /// This process wrote `object` under the file lock. The write's own rename is the one
  /// event expected; anything else (a writer that takes no lock) leaves the copy out of date.
  void wrote(Json object) {
    bool alone = watching_;
    if (watching_) {
      const Events events = drain(fd_, name_);
      if (events.lost) watching_ = false;
      alone = !events.lost && !events.otherwise && events.renamedInto == 1;
    }
    loaded_ = settingsfile::Loaded{StoreFile::ReadResult::Status::read, std::move(object), false, {}};
    fresh_ = alone;
  }

 private:
  const fs::path file_;
  const std::string name_;
  int fd_ = -1;
  bool watching_ = false;
  bool fresh_ = false;  // `loaded_` is what the file holds
  settingsfile::Loaded loaded_;
};

std::shared_ptr<SettingsSuite::Copy> SettingsSuite::Copy::of(const fs::path& file) {
  static std::mutex registryMutex;
  static std::map<fs::path, std::weak_ptr<Copy>> registry;
  static const bool forkHandled = [] {
    // A child never finds the registry locked; the copies it holds stay the parent's.
    ::pthread_atfork([] { registryMutex.lock(); }, [] { registryMutex.unlock(); },
                     [] {
                       forkGeneration.fetch_add(1);
                       registryMutex.unlock();
                     });
    return true;
  }();
  (void)forkHandled;
  std::error_code ec;
  fs::path key = fs::absolute(file, ec);
  key = (ec ? file : key).lexically_normal();
  std::lock_guard guard(registryMutex);
  auto it = registry.find(key);
  std::shared_ptr<Copy> copy = it != registry.end() ? it->second.lock() : nullptr;
  if (copy && copy->generation == forkGeneration.load()) return copy;
  std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
  copy = std::make_shared<Copy>(key);
  registry[key] = copy;
  return copy;
}

SettingsSuite::SettingsSuite(fs::path file) : file_(std::move(file)), copy_(Copy::of(file_)) {}

SettingsSuite::Copy& SettingsSuite::copy() const {
  if (copy_->generation != forkGeneration.load()) copy_ = Copy::of(file_);
  return *copy_;
}

fs::path SettingsSuite::lockFile() const {
  fs::path lock = file_;
  lock += ".lock";
  return lock;
}

Json SettingsSuite::values() const {
  Copy& copy = this->copy();
  std::lock_guard guard(copy.mutex);
  return copy.current().object;
}

std::optional<Json> SettingsSuite::value(std::string_view key) const {
  Copy& copy = this->copy();
  std::lock_guard guard(copy.mutex);
  const Json& all = copy.current().object;
  auto it = all.find(std::string(key));
  if (it == all.end()) return std::nullopt;
  return *it;
}

void SettingsSuite::update(const std::function<void(Json&)>& change) {
  StoreFile::createFolder(file_);
  FileLock lock(lockFile());
  Copy& copy = this->copy();
  std::lock_guard guard(copy.mutex);
  // Under the lock every other writer has finished, and the events of its rename are
  // queued: a copy that saw none since it was read is what the file holds.
  const settingsfile::Loaded& loaded = copy.current();
  if (loaded.status == StoreFile::ReadResult::Status::failed) StoreFile::refuseSave(file_, loaded.error);
  Json object = loaded.malformed ? Json::object() : loaded.object;
  if (loaded.malformed) StoreFile::quarantine(file_, loaded.error, StoreFile::systemClock().now());
  change(object);
  if (!object.is_object()) throw std::logic_error("settings must stay a JSON object");
  StoreFile::writeAtomically(file_, object.dump());
  copy.wrote(std::move(object));
}

void SettingsSuite::set(std::string_view key, const Json& value) {
  update([&](Json& all) { all[std::string(key)] = value; });
}

void SettingsSuite::remove(std::string_view key) {
  if (!value(key)) return;
  update([&](Json& all) { all.erase(std::string(key)); });
}

std::optional<std::string> SettingsSuite::string(std::string_view key) const {
  auto v = value(key);
  if (!v) return std::nullopt;
  if (v->is_string()) return v->get<std::string>();
  if (v->is_boolean()) return v->get<bool>() ? "1" : "0";
  if (v->is_number()) return v->dump();
  return std::nullopt;
}

bool SettingsSuite::boolean(std::string_view key) const {
  auto v = value(key);
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0.0;
  if (v->is_string()) {
    const std::string s = v->get<std::string>();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i >= s.size()) return false;
    const char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
  }
  return false;
}

std::optional<bool> SettingsSuite::flag(std::string_view key) const {
  auto v = value(key);
  if (!v || !v->is_boolean()) return std::nullopt;
  return v->get<bool>();
}

std::optional<int> SettingsSuite::integer(std::string_view key) const {
  constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  auto v = value(key);
  if (!v) return std::nullopt;
  if (v->is_number_unsigned()) return static_cast<int>(std::min<unsigned long long>(v->get<unsigned long long>(), hi));
  if (v->is_number_integer()) return static_cast<int>(std::clamp<long long>(v->get<long long>(), lo, hi));
  if (v->is_number_float()) {
    const double d = v->get<double>();
    if (!std::isfinite(d) || d != std::floor(d)) return std::nullopt;
    return static_cast<int>(std::clamp<double>(d, static_cast<double>(lo), static_cast<double>(hi)));
  }
  return std::nullopt;
}

SettingsWatcher::SettingsWatcher(const fs::path& file) : name_(file.filename().string()) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    Log::category("store")->warn("settings changes not watched: {}", std::strerror(errno));
    return;
  }
  if (::inotify_add_watch(fd_, file.parent_path().c_str(), kWatchedEvents) < 0) {
    Log::category("store")->warn("settings changes not watched in {}: {}", file.parent_path().string(),
                                 std::strerror(errno));
    ::close(fd_);
    fd_ = -1;
  }
}

SettingsWatcher::~SettingsWatcher() {
  if (fd_ >= 0) ::close(fd_);
}

bool SettingsWatcher::changed(int timeoutMilliseconds) {
  if (fd_ < 0) return false;
  // Events of other files in the folder (the temporary file of a write) wake the poll
  // too: keep waiting for the rest of the time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const Events events = drain(fd_, name_);
    if (events.named() || events.lost) return true;
  }
}
