#include "platform/SettingsSuite.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "model/OutsideJson.hpp"
#include "platform/JSONFileStore.hpp"
#include "platform/Log.hpp"

namespace fs = std::filesystem;

namespace {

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

}  // namespace

SettingsSuite::SettingsSuite(fs::path file) : file_(std::move(file)) {}

fs::path SettingsSuite::lockFile() const {
  fs::path lock = file_;
  lock += ".lock";
  return lock;
}

Json SettingsSuite::values() const {
  auto loaded = load(file_);
  if (loaded.status == StoreFile::ReadResult::Status::failed)
    StoreFile::logReadFailure(file_, loaded.error);
  else if (loaded.malformed)
    Log::category("store")->warn("settings file {} unreadable: {}", file_.string(), loaded.error);
  return std::move(loaded.object);
}

std::optional<Json> SettingsSuite::value(std::string_view key) const {
  Json all = values();
  auto it = all.find(std::string(key));
  if (it == all.end()) return std::nullopt;
  return *it;
}

void SettingsSuite::update(const std::function<void(Json&)>& change) {
  StoreFile::createFolder(file_);
  FileLock lock(lockFile());
  auto loaded = load(file_);
  if (loaded.status == StoreFile::ReadResult::Status::failed) StoreFile::refuseSave(file_, loaded.error);
  if (loaded.malformed) StoreFile::quarantine(file_, loaded.error, StoreFile::systemClock().now());
  Json object = std::move(loaded.object);
  change(object);
  if (!object.is_object()) throw std::logic_error("settings must stay a JSON object");
  StoreFile::writeAtomically(file_, object.dump());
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
  if (::inotify_add_watch(fd_, file.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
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
    bool hit = false;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && name_ == event->name) hit = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    if (hit) return true;
  }
}
