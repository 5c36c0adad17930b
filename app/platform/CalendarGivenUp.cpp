#include "platform/CalendarGivenUp.hpp"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/CalendarFiles.hpp"
#include "platform/JSONFileStore.hpp"
#include "platform/Log.hpp"

namespace fs = std::filesystem;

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
  const auto content = CalendarFiles::readAll(file.string(), CalendarGivenUp::maxBytes, false);
  std::string why = content.failure && content.failure->error == 0 ? content.failure->what : "";
  if (content.failure && content.failure->error != 0 && content.failure->error != ENOENT)
    Log::category("calendar")->warn("calendar: the record of what was given up is not read: {}", content.failure->what);
  if (!content.failure) {
    try {
      const auto json = nlohmann::json::parse(content.text);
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
      if (const int error = CalendarFiles::fault("write", file.string()))
        throw std::system_error(error, std::generic_category());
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
  // Only the first call waits: a cache folder that does not answer costs later calls nothing.
  const bool first = !disk_;
  if (first) {
    disk_ = std::make_shared<Disk>();
    std::thread(keepRecord, disk_, file_, now).detach();
  }
  std::unique_lock lock(disk_->mutex);
  while (!disk_->loaded) {
    const double left = first ? until - stopwatch() : 0;
    if (left <= 0) return;
    disk_->changed.wait_for(lock, std::chrono::duration<double>(std::min(left, 0.05)));
  }
  // What was given up before it came stays; the record's entries join it.
  std::size_t count = size();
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

std::size_t CalendarGivenUp::size() const {
  std::size_t count = 0;
  for (const auto& [file, keys] : entries_) count += keys.size();
  return count;
}

bool CalendarGivenUp::full(const fs::path& path) const {
  const auto it = entries_.find(path);
  return size() >= maxEntries || (it != entries_.end() && it->second.size() >= maxEntriesPerFile);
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

void CalendarGivenUp::keepOnly(const std::set<fs::path>& present) {
  if (std::erase_if(entries_, [&](const auto& entry) { return !present.count(entry.first); }) > 0) dirty_ = true;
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
