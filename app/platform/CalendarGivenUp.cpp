#include "platform/CalendarGivenUp.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <limits>
#include <set>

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

fs::path CalendarGivenUp::defaultFile() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  fs::path folder;
  if (cache && *cache == '/') folder = cache;
  else folder = fs::path(home ? home : "/") / ".cache";
  return folder / "Tidecap" / "calendarGivenUp.json";
}

CalendarGivenUp::CalendarGivenUp(fs::path file) : file_(std::move(file)) {}

void CalendarGivenUp::load(double now) {
  if (loaded_) return;
  loaded_ = true;
  if (file_.empty()) return;
  std::string why;
  const auto text = recordText(file_, why);
  if (text) {
    try {
      const auto json = nlohmann::json::parse(*text);
      std::size_t count = 0;
      for (const auto& entry : json.at("givenUp")) {
        const auto key = CalendarReading::Key::fromHex(entry.at("key").get<std::string>());
        if (!key) throw std::runtime_error("a key that is no key");
        auto& keys = entries_[entry.at("file").get<std::string>()];
        if (count < maxEntries && keys.size() < maxEntriesPerFile && keys.emplace(*key, entry.at("at").get<double>()).second)
          ++count;
      }
      return;
    } catch (const std::exception& e) {
      entries_.clear();
      why = e.what();
    }
  }
  if (!why.empty()) StoreFile::quarantine(file_, why, Date(now));
}

std::vector<CalendarReading::Key> CalendarGivenUp::keys(const fs::path& path, double now) {
  load(now);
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
  if (changed) save();
  return found;
}

double CalendarGivenUp::nextLapse(const fs::path& path, double now) {
  load(now);
  double first = std::numeric_limits<double>::infinity();
  if (const auto it = entries_.find(path); it != entries_.end())
    for (const auto& [key, at] : it->second) first = std::min(first, std::min(at, now) + retryAfter);
  return first;
}

bool CalendarGivenUp::add(const fs::path& path, const CalendarReading::Key& key, double now) {
  load(now);
  auto& keys = entries_[path];
  const auto it = keys.find(key);
  const bool fresh = it == keys.end() || now >= it->second + retryAfter;
  if (it == keys.end()) {
    std::size_t count = 0;
    for (const auto& [file, list] : entries_) count += list.size();
    if (count >= maxEntries || keys.size() >= maxEntriesPerFile) {
      // The oldest entry of this file makes room.
      auto oldest = keys.begin();
      for (auto e = keys.begin(); e != keys.end(); ++e)
        if (e->second < oldest->second) oldest = e;
      if (oldest == keys.end()) return fresh;
      keys.erase(oldest);
    }
  }
  keys[key] = now;
  save();
  return fresh;
}

void CalendarGivenUp::keepOnly(const std::vector<fs::path>& present, double now) {
  load(now);
  if (entries_.empty()) return;
  const std::set<fs::path> keep(present.begin(), present.end());
  if (std::erase_if(entries_, [&](const auto& entry) { return !keep.count(entry.first); }) > 0) save();
}

void CalendarGivenUp::save() {
  if (file_.empty()) return;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [path, keys] : entries_)
    for (const auto& [key, at] : keys) list.push_back({{"file", path.string()}, {"key", key.hex()}, {"at", at}});
  try {
    StoreFile::createFolder(file_);
    StoreFile::writeAtomically(file_, nlohmann::json{{"givenUp", list}}.dump(-1, ' ', false,
                                                                            nlohmann::json::error_handler_t::replace));
  } catch (const std::exception& e) {
    Log::category("calendar")->warn("calendar: the record of what was given up is not saved: {}", e.what());
  }
}
