#include "platform/CalendarGivenUp.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <limits>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/JSONFileStore.hpp"
#include "platform/Log.hpp"

namespace fs = std::filesystem;

namespace {

/// The record's text, or why it is set aside (empty `why`: there is none, or it cannot be read now).
std::optional<std::string> recordText(const fs::path& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT) Log::category("calendar")->warn("calendar: the record of what was given up is not read: {}", std::strerror(errno));
    return std::nullopt;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "not a regular file";
    return std::nullopt;
  }
  if (static_cast<std::uint64_t>(info.st_size) > CalendarGivenUp::maxBytes) {
    why = fmt::format("larger than {} bytes", CalendarGivenUp::maxBytes);
    return std::nullopt;
  }
  std::string text;
  char buffer[65'536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    if (text.size() + static_cast<std::size_t>(n) > CalendarGivenUp::maxBytes) {
      why = fmt::format("larger than {} bytes", CalendarGivenUp::maxBytes);
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace

/// The file as its own thread reads and writes it: shared with that thread, which outlives
/// nothing it uses.
struct CalendarGivenUp::Disk {
  std::mutex mutex;
  std::condition_variable changed;
  bool loaded = false;
  Entries entries;                    // as read
  std::optional<std::string> toWrite;  // the latest text to write
  bool writing = false;
  bool ending = false;
};

namespace {

/// Reads the record at `file` into `entries`, setting a file aside that is not one.
void loadRecord(const fs::path& file, double now, CalendarGivenUp::Entries& entries) {
  std::string why;
  const auto text = recordText(file, why);
  if (text) {
    try {
      const auto json = nlohmann::json::parse(*text);
      std::size_t count = 0;
      for (const auto& entry : json.at("givenUp")) {
        const auto key = CalendarReading::Key::fromHex(entry.at("key").get<std::string>());
        if (!key) throw std::runtime_error("a key that is no key");
        auto& keys = entries[entry.at("file").get<std::string>()];
        if (count < CalendarGivenUp::maxEntries && keys.size() < CalendarGivenUp::maxEntriesPerFile &&
            keys.emplace(*key, entry.at("at").get<double>()).second)
          ++count;
      }
      return;
    } catch (const std::exception& e) {
      entries.clear();
      why = e.what();
    }
  }
  if (!why.empty()) StoreFile::quarantine(file, why, Date(now));
}

void keepRecord(const std::shared_ptr<CalendarGivenUp::Disk>& disk, const fs::path& file, double now) {
  CalendarGivenUp::Entries entries;
  loadRecord(file, now, entries);
  std::unique_lock lock(disk->mutex);
  disk->entries = std::move(entries);
  disk->loaded = true;
  disk->changed.notify_all();
  for (;;) {
    disk->changed.wait(lock, [&] { return disk->ending || disk->toWrite; });
    if (!disk->toWrite) return;
    const std::string text = std::move(*disk->toWrite);
    disk->toWrite.reset();
    disk->writing = true;
    lock.unlock();
    try {
      StoreFile::createFolder(file);
      StoreFile::writeAtomically(file, text);
    } catch (const std::exception& e) {
      Log::category("calendar")->warn("calendar: the record of what was given up is not saved: {}", e.what());
    }
    lock.lock();
    disk->writing = false;
    disk->changed.notify_all();
  }
}

}  // namespace

fs::path CalendarGivenUp::defaultFile() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  fs::path folder;
  if (cache && *cache == '/') folder = cache;
  else folder = fs::path(home ? home : "/") / ".cache";
  return folder / "Tidecap" / "calendarGivenUp.json";
}

CalendarGivenUp::CalendarGivenUp(fs::path file) : file_(std::move(file)), merged_(file_.empty()) {}

CalendarGivenUp::~CalendarGivenUp() {
  if (!disk_) return;
  // What is being written is waited for a moment, so that a restart finds it; a folder that
  // does not answer is left to its thread.
  std::unique_lock lock(disk_->mutex);
  disk_->ending = true;
  disk_->changed.notify_all();
  disk_->changed.wait_for(lock, std::chrono::seconds(1), [&] { return !disk_->toWrite && !disk_->writing; });
}

void CalendarGivenUp::await(double now, const std::function<double()>& stopwatch, double until) {
  if (merged_) return;
  if (!disk_) {
    disk_ = std::make_shared<Disk>();
    std::thread(keepRecord, disk_, file_, now).detach();
  }
  std::unique_lock lock(disk_->mutex);
  while (!disk_->loaded) {
    const double left = until - stopwatch();
    if (left <= 0) return;
    disk_->changed.wait_for(lock, std::chrono::duration<double>(std::min(left, 0.05)));
  }
  // What was given up before it came stays; the record's entries join it.
  std::size_t count = 0;
  for (const auto& [path, keys] : entries_) count += keys.size();
  for (const auto& [path, keys] : disk_->entries)
    for (const auto& [key, at] : keys) {
      auto& mine = entries_[path];
      if (count < maxEntries && mine.size() < maxEntriesPerFile && mine.emplace(key, at).second) ++count;
    }
  disk_->entries.clear();
  merged_ = true;
}

std::vector<CalendarReading::Key> CalendarGivenUp::keys(const fs::path& path, double now) {
  std::vector<CalendarReading::Key> found;
  const auto it = entries_.find(path);
  if (it == entries_.end()) return found;
  bool changed = false;
  for (auto entry = it->second.begin(); entry != it->second.end();) {
    // Stamped ahead of the clock (the clock was wrong then, or is now): it counts from now.
    if (entry->second > now) {
      entry->second = now;
      changed = true;
    }
    if (now >= entry->second + retryAfter) {
      entry = it->second.erase(entry);
      changed = true;
      continue;
    }
    found.push_back(entry->first);
    ++entry;
  }
  if (it->second.empty()) entries_.erase(it);
  dirty_ = dirty_ || changed;
  return found;
}

double CalendarGivenUp::nextLapse(const fs::path& path, double now) const {
  double first = std::numeric_limits<double>::infinity();
  if (const auto it = entries_.find(path); it != entries_.end())
    for (const auto& [key, at] : it->second) first = std::min(first, std::min(at, now) + retryAfter);
  return first;
}

bool CalendarGivenUp::full(const fs::path& path) const {
  std::size_t count = 0;
  for (const auto& [file, list] : entries_) count += list.size();
  const auto it = entries_.find(path);
  return count >= maxEntries || (it != entries_.end() && it->second.size() >= maxEntriesPerFile);
}

bool CalendarGivenUp::add(const fs::path& path, const CalendarReading::Key& key, double now) {
  auto& keys = entries_[path];
  const auto it = keys.find(key);
  const bool fresh = it == keys.end() || now >= it->second + retryAfter;
  keys[key] = now;
  dirty_ = true;
  return fresh;
}

void CalendarGivenUp::replace(const fs::path& path, const CalendarReading::Key& fileKey, double now) {
  entries_.erase(path);
  if (full(path)) {
    // The record itself is full: the oldest entry of all makes room.
    auto oldestFile = entries_.end();
    std::map<CalendarReading::Key, double>::iterator oldest;
    for (auto f = entries_.begin(); f != entries_.end(); ++f)
      for (auto e = f->second.begin(); e != f->second.end(); ++e)
        if (oldestFile == entries_.end() || e->second < oldest->second) {
          oldestFile = f;
          oldest = e;
        }
    if (oldestFile != entries_.end()) oldestFile->second.erase(oldest);
  }
  entries_[path][fileKey] = now;
  dirty_ = true;
}

void CalendarGivenUp::keepOnly(const std::vector<fs::path>& present, double) {
  if (entries_.empty()) return;
  const std::set<fs::path> keep(present.begin(), present.end());
  if (std::erase_if(entries_, [&](const auto& entry) { return !keep.count(entry.first); }) > 0) dirty_ = true;
}

void CalendarGivenUp::flush() {
  // Nothing is written before the record has been read: it would be lost.
  if (!dirty_ || file_.empty() || !merged_ || !disk_) return;
  dirty_ = false;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [path, keys] : entries_)
    for (const auto& [key, at] : keys) list.push_back({{"file", path.string()}, {"key", key.hex()}, {"at", at}});
  const std::lock_guard lock(disk_->mutex);
  disk_->toWrite = nlohmann::json{{"givenUp", list}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  disk_->changed.notify_all();
}
