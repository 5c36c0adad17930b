/*
 * Holds, in memory, when each key was given up per calendar file, and turns that into JSON text
 * and back without opening a file. `load` has to come before `toWrite` gives anything; changes
 * made earlier only set `dirty_` and wait. Lapsed entries are not dropped by a timer: `keys`
 * removes those of the file it is asked about, and until then they count towards the limits.
 */
#include "platform/CalendarGivenUp.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/Log.hpp"

namespace fs = std::filesystem;

fs::path CalendarGivenUp::defaultFile() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  fs::path folder;
  if (cache && *cache == '/') folder = cache;
  else folder = fs::path(home ? home : "/") / ".cache";
  return folder / "Tidecap" / "calendarGivenUp.json";
}

// Without a file the record counts as merged from the start, so `load` returns at once and
// `toWrite` gives nothing.
CalendarGivenUp::CalendarGivenUp(fs::path file) : file_(std::move(file)), merged_(file_.empty()) {}

std::optional<std::string> CalendarGivenUp::load(const std::optional<CalendarReading::Failure>& failure,
                                                 const std::string& text) {
  if (merged_) return std::nullopt;
  // Set whatever the outcome, so a missing or unreadable record does not hold back later writes. A
  // second call changes nothing.
  merged_ = true;
  if (failure) {
    if (failure->error == 0) return failure->what;  // no regular file, or too large
    if (failure->error != ENOENT)
      Log::category("calendar")->warn("calendar: the record of what was given up is not read: {}", failure->what);
    return std::nullopt;
  }
  // Filled apart from `entries_`, so that a bad entry halfway through leaves the memory as it was.
  Entries read;
  try {
    const auto json = nlohmann::json::parse(text);
    for (const auto& entry : json.at("givenUp")) {
      const auto key = CalendarReading::Key::fromHex(entry.at("key").get<std::string>());
      if (!key) throw std::runtime_error("a key that is no key");
      read[entry.at("file").get<std::string>()].emplace(*key, entry.at("at").get<double>());
    }
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
  // What was given up before it came stays; the record's entries join it, as far as they fit.
  std::size_t count = size();
  for (const auto& [path, keys] : read)
    for (const auto& [key, at] : keys) {
      auto& mine = entries_[path];
      // Room is tested before the insertion. emplace does not overwrite, so a key already in
      // memory keeps its own time and is not counted twice.
      if (count < maxEntries && mine.size() < maxEntriesPerFile && mine.emplace(key, at).second) ++count;
      if (mine.empty()) entries_.erase(path);
    }
  return std::nullopt;
}

std::optional<std::string> CalendarGivenUp::toWrite() {
  // Nothing is written before the record has been read: it would be lost.
  if (!dirty_ || file_.empty() || !merged_) return std::nullopt;
  // Cleared before the write has happened, so the caller has to call `rewrite` if that fails.
  dirty_ = false;
  nlohmann::json list = nlohmann::json::array();
  for (const auto& [path, keys] : entries_)
    for (const auto& [key, at] : keys) list.push_back({{"file", path.string()}, {"key", key.hex()}, {"at", at}});
  // A path may hold bytes that are not UTF-8; `replace` substitutes them where dump would
  // otherwise throw.
  return nlohmann::json{{"givenUp", list}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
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
    // `retryAfter` is 604800 seconds, so a key given up at 1000 is still returned at 605799 and
    // erased at 605800.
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

bool CalendarGivenUp::fileFull(const fs::path& path) const {
  const auto it = entries_.find(path);
  return it != entries_.end() && it->second.size() >= maxEntriesPerFile;
}

bool CalendarGivenUp::full() const { return size() >= maxEntries; }

bool CalendarGivenUp::add(const fs::path& path, const CalendarReading::Key& key, double now) {
  auto& keys = entries_[path];
  const auto it = keys.find(key);
  // Worked out before the time is overwritten; a lapsed entry that `keys` has not removed yet
  // counts as fresh. No limit is checked here, so the caller has to ask `fileFull` and `full`
  // first.
  const bool fresh = it == keys.end() || now >= it->second + retryAfter;
  keys[key] = now;
  dirty_ = true;
  return fresh;
}

void CalendarGivenUp::replace(const fs::path& path, const CalendarReading::Key& fileKey, double now) {
  // Its own entries, as many as a file may hold, make way for the one: no other is forgotten.
  entries_.erase(path);
  entries_[path][fileKey] = now;
  dirty_ = true;
}

void CalendarGivenUp::keepOnly(const std::set<fs::path>& present) {
  if (std::erase_if(entries_, [&](const auto& entry) { return !present.count(entry.first); }) > 0) dirty_ = true;
}

