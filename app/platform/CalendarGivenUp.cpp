#include "platform/CalendarGivenUp.hpp"

#include <cstdlib>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/JSONFileStore.hpp"
#include "platform/Log.hpp"

namespace fs = std::filesystem;

namespace {

/// At most this many entries per file and in all: a folder of hostile files cannot grow the record.
constexpr std::size_t kMostEventsPerFile = 256;
constexpr std::size_t kMostFiles = 4096;

}  // namespace

fs::path CalendarGivenUp::defaultFile() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  fs::path folder;
  if (cache && *cache == '/') folder = cache;
  else folder = fs::path(home ? home : "/") / ".cache";
  return folder / "Tidecap" / "calendarGivenUp.json";
}

CalendarGivenUp::CalendarGivenUp(fs::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  const auto read = StoreFile::read(file_);
  if (read.status != StoreFile::ReadResult::Status::read) return;
  try {
    const auto json = nlohmann::json::parse(read.data);
    for (const auto& entry : json.value("events", nlohmann::json::array())) {
      Event event{{entry.at("uid").get<std::string>(), entry.at("nth").get<std::uint32_t>()},
                  entry.at("at").get<double>(), entry.value("suspect", false)};
      auto& list = events_[entry.at("file").get<std::string>()];
      if (list.size() < kMostEventsPerFile) list.push_back(std::move(event));
    }
    for (const auto& entry : json.value("files", nlohmann::json::array())) {
      File version;
      version.stamp = entry.at("stamp").get<Stamp>();
      version.at = entry.at("at").get<double>();
      if (files_.size() < kMostFiles) files_[entry.at("file").get<std::string>()] = version;
    }
  } catch (const std::exception& e) {
    Log::category("calendar")->warn("calendar: the record of what was given up is unreadable: {}", e.what());
    events_.clear();
    files_.clear();
  }
}

std::vector<CalendarReading::EventKey> CalendarGivenUp::events(const fs::path& path, double now) const {
  std::vector<CalendarReading::EventKey> keys;
  const auto it = events_.find(path);
  if (it == events_.end()) return keys;
  for (const auto& event : it->second)
    if (!event.suspect && now < event.at + retryAfter) keys.push_back(event.key);
  return keys;
}

std::vector<CalendarReading::EventKey> CalendarGivenUp::suspects(const fs::path& path) const {
  std::vector<CalendarReading::EventKey> keys;
  const auto it = events_.find(path);
  if (it == events_.end()) return keys;
  for (const auto& event : it->second)
    if (event.suspect) keys.push_back(event.key);
  return keys;
}

void CalendarGivenUp::addSuspect(const fs::path& path, const CalendarReading::EventKey& key, double now) {
  auto& list = events_[path];
  for (const auto& event : list)
    if (event.key == key) return;
  if (list.size() >= kMostEventsPerFile) list.erase(list.begin());
  list.push_back({key, now, true});
  save();
}

void CalendarGivenUp::clearSuspects(const fs::path& path) {
  const auto it = events_.find(path);
  if (it == events_.end()) return;
  if (std::erase_if(it->second, [](const Event& event) { return event.suspect; }) > 0) save();
}

bool CalendarGivenUp::file(const fs::path& path, const Stamp& stamp, double now) const {
  if (files_.empty()) return false;
  const auto it = files_.find(path);
  return it != files_.end() && it->second.stamp == stamp && now < it->second.at + retryAfter;
}

bool CalendarGivenUp::addEvent(const fs::path& path, const CalendarReading::EventKey& key, double now) {
  auto& list = events_[path];
  for (auto& event : list)
    if (event.key == key) {
      const bool again = event.suspect || now >= event.at + retryAfter;
      event.at = now;
      event.suspect = false;
      save();
      return again;
    }
  if (list.size() >= kMostEventsPerFile) list.erase(list.begin());
  list.push_back({key, now, false});
  save();
  return true;
}

void CalendarGivenUp::addFile(const fs::path& path, const Stamp& stamp, double now) {
  if (files_.size() >= kMostFiles && !files_.count(path)) return;
  files_[path] = {stamp, now};
  save();
}

void CalendarGivenUp::keepOnly(const std::vector<fs::path>& present) {
  if (events_.empty() && files_.empty()) return;
  const std::set<fs::path> keep(present.begin(), present.end());
  const std::size_t before = events_.size() + files_.size();
  std::erase_if(events_, [&](const auto& entry) { return !keep.count(entry.first); });
  std::erase_if(files_, [&](const auto& entry) { return !keep.count(entry.first); });
  if (events_.size() + files_.size() != before) save();
}

void CalendarGivenUp::save() {
  if (file_.empty()) return;
  nlohmann::json events = nlohmann::json::array();
  for (const auto& [path, list] : events_)
    for (const auto& event : list)
      events.push_back({{"file", path.string()},
                        {"uid", event.key.uid},
                        {"nth", event.key.nth},
                        {"at", event.at},
                        {"suspect", event.suspect}});
  nlohmann::json files = nlohmann::json::array();
  for (const auto& [path, version] : files_)
    files.push_back({{"file", path.string()}, {"stamp", version.stamp}, {"at", version.at}});
  try {
    StoreFile::createFolder(file_);
    StoreFile::writeAtomically(file_, nlohmann::json{{"events", events}, {"files", files}}.dump(
                                          -1, ' ', false, nlohmann::json::error_handler_t::replace));
  } catch (const std::exception& e) {
    Log::category("calendar")->warn("calendar: the record of what was given up is not saved: {}", e.what());
  }
}
