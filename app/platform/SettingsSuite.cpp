#include "platform/SettingsSuite.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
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
#include <vector>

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

// What a stat of the file says about which file it is and when it last changed: a file
// replaced, written in place through any name, or made again shows as another identity.
struct Identity {
  int error = 0;  // 0, or why there is no stat (ENOENT: no file)
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified = 0, changed = 0;  // nanoseconds since 1970
  bool operator==(const Identity&) const = default;
};

Identity identify(const fs::path& file) {
  Identity out;
  struct stat info{};
  if (::stat(file.c_str(), &info) != 0) {
    out.error = errno;
    return out;
  }
  const auto nanoseconds = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
  out.device = info.st_dev;
  out.inode = info.st_ino;
  out.size = info.st_size;
  out.modified = nanoseconds(info.st_mtim);
  out.changed = nanoseconds(info.st_ctim);
  return out;
}

// The file a settings path stands for: where its last component is a symbolic link (into a
// dotfiles folder), the file the links lead to, so a write replaces that file, not the link.
fs::path resolved(const fs::path& file) {
  fs::path at = file;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(at, ec)) return at;
    const fs::path to = fs::read_symlink(at, ec);
    if (ec) return at;
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return at;
}

struct Events {
  int renamedInto = 0;     // the file was replaced by a rename
  bool otherwise = false;  // written in place, made, moved away or deleted
  bool lost = false;       // events were dropped or a watch ended: anything may have changed
  bool named() const { return renamedInto > 0 || otherwise; }
};

// The inotify watches that tell when a settings file may have changed: its folder (its name
// renamed into place or away, made, closed after writing or deleted; the folder itself moved
// or deleted), the file itself (written in place under any name, through another hard link
// too) and, where the path is a symbolic link, the folder of the file it leads to.
class FileWatch {
 public:
  explicit FileWatch(fs::path file) : file_(std::move(file)) { fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC); }
  ~FileWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  int fd() const { return fd_; }

  /// Places the watches on what the path names now and drops those on what it named before;
  /// false when its folder cannot be watched.
  bool arm() {
    if (fd_ < 0) return false;
    constexpr std::uint32_t folderEvents = IN_MOVED_TO | IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_DELETE |
                                           IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
    std::vector<Watch> now;
    const fs::path target = resolved(file_);
    const int folder = ::inotify_add_watch(fd_, file_.parent_path().c_str(), folderEvents);
    if (folder >= 0) now.push_back({folder, file_.filename().string(), target == file_});
    if (target != file_) {
      const int targetFolder = ::inotify_add_watch(fd_, target.parent_path().c_str(), folderEvents);
      if (targetFolder >= 0) now.push_back({targetFolder, target.filename().string(), true});
    }
    const int itself = ::inotify_add_watch(fd_, target.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
    if (itself >= 0) now.push_back({itself, {}, false});
    // A watch on the same folder or file keeps its number: only those left behind go.
    for (const auto& old : watches_)
      if (std::none_of(now.begin(), now.end(), [&](const Watch& w) { return w.wd == old.wd; }))
        ::inotify_rm_watch(fd_, old.wd);
    watches_ = std::move(now);
    return folder >= 0;
  }

  /// Reads every event waiting.
  Events drain() {
    Events out;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t n = fd_ >= 0 ? ::read(fd_, buffer, sizeof buffer) : -1;
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return out;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if (event->mask & IN_Q_OVERFLOW) out.lost = true;
        for (const auto& watch : watches_) {
          if (watch.wd != event->wd) continue;
          if (watch.name.empty()) {  // the file itself
            if (event->mask & (IN_MODIFY | IN_CLOSE_WRITE)) out.otherwise = true;
          } else if (event->mask & (IN_IGNORED | IN_MOVE_SELF | IN_DELETE_SELF | IN_UNMOUNT)) {
            out.lost = true;
          } else if (event->len > 0 && watch.name == event->name) {
            if ((event->mask & IN_MOVED_TO) && watch.written)
              ++out.renamedInto;
            else
              out.otherwise = true;
          }
        }
      }
    }
  }

 private:
  struct Watch {
    int wd = -1;
    std::string name;      // the name in a watched folder; empty for the file itself
    bool written = false;  // the name a write renames into place
  };
  const fs::path file_;
  int fd_ = -1;
  std::vector<Watch> watches_;
};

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

// Bumped in a child after fork: a copy made before it shares its inotify queue with the
// parent, so the child makes its own.
std::atomic<unsigned> forkGeneration{0};

}  // namespace

// One file's decoded contents and the watch that tells when they are out of date. Every
// member but the constructor runs under `mutex`.
class SettingsSuite::Copy {
 public:
  explicit Copy(fs::path file) : file_(std::move(file)), watch_(file_) {}
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  /// The one copy of `file` in this process.
  static std::shared_ptr<Copy> of(const fs::path& file);

  const unsigned generation = forkGeneration.load();
  std::mutex mutex;

  /// The file's contents now: the kept copy unless the file changed since it was read. The
  /// watch reports what happens in the file's folder and to the file itself; the file's
  /// identity, checked at every lookup, catches what no watch sees (a folder further up
  /// moved and made anew, a link retargeted).
  const settingsfile::Loaded& current() {
    if (watching_) {
      const settingsfile::Events events = watch_.drain();
      if (events.lost) watching_ = false;
      if (events.named()) fresh_ = false;
    }
    if (fresh_ && settingsfile::identify(file_) != identity_) fresh_ = false;
    if (!fresh_ || !watching_) {
      // Watched before reading, and the identity taken before reading too, so a change
      // right after the read is not missed.
      watching_ = watch_.arm();
      watch_.drain();
      identity_ = settingsfile::identify(file_);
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
      const settingsfile::Events events = watch_.drain();
      alone = !events.lost && !events.otherwise && events.renamedInto == 1;
      // The file is a new one: its own watch moves to it.
      watching_ = !events.lost && watch_.arm();
    }
    identity_ = settingsfile::identify(file_);
    loaded_ = settingsfile::Loaded{StoreFile::ReadResult::Status::read, std::move(object), false, {}};
    fresh_ = alone && watching_;
  }

 private:
  const fs::path file_;
  settingsfile::FileWatch watch_;
  bool watching_ = false;
  bool fresh_ = false;  // `loaded_` is what the file holds
  settingsfile::Identity identity_;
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
  // Through a symbolic link, the file it leads to is the one replaced.
  const fs::path target = settingsfile::resolved(file_);
  Json object = loaded.malformed ? Json::object() : loaded.object;
  if (loaded.malformed) StoreFile::quarantine(target, loaded.error, StoreFile::systemClock().now());
  change(object);
  if (!object.is_object()) throw std::logic_error("settings must stay a JSON object");
  // A writer killed mid-write left its temporary file; under the lock no live one of ours is
  // writing, and a process that still runs keeps its own.
  StoreFile::removeStaleTemporaries(target);
  StoreFile::writeAtomically(target, object.dump());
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

SettingsWatcher::SettingsWatcher(const fs::path& file) : watch_(std::make_unique<settingsfile::FileWatch>(file)) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (watch_->fd() < 0) {
    Log::category("store")->warn("settings changes not watched: {}", std::strerror(errno));
    watch_.reset();
  } else if (!watch_->arm()) {
    Log::category("store")->warn("settings changes not watched in {}: {}", file.parent_path().string(),
                                 std::strerror(errno));
    watch_.reset();
  }
}

SettingsWatcher::~SettingsWatcher() = default;

int SettingsWatcher::fd() const { return watch_ ? watch_->fd() : -1; }

bool SettingsWatcher::changed(int timeoutMilliseconds) {
  if (!watch_) return false;
  // Events of other files in the folder (the temporary file of a write) wake the poll
  // too: keep waiting for the rest of the time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{watch_->fd(), POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count())));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const settingsfile::Events events = watch_->drain();
    if (events.named() || events.lost) {
      // What the path names may be another file or folder now.
      watch_->arm();
      return true;
    }
  }
}
