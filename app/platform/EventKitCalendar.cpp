#include "platform/EventKitCalendar.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include <sys/stat.h>

#include "platform/CalendarReaderProcess.hpp"
#include "platform/Log.hpp"
#include "platform/StoreRoot.hpp"

namespace fs = std::filesystem;

std::filesystem::path calendarFolder() {
  const char* value = std::getenv("ZERITH_CALENDAR_ROOT");
  if (value && *value) return fs::absolute(value);
  return storeRoot() / "calendars";
}

std::filesystem::path calendarReaderProgram() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  return (error ? fs::path() : self.parent_path()) / "ZerithCalendarReader";
}

namespace {

std::string firstLine(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.erase(line.begin());
  return line;
}

struct CalendarInfo {
  std::string title;
  bool isBirthday = false;
};

std::vector<fs::path> entries(const fs::path& dir, bool folders) {
  std::error_code ec;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (folders ? it->is_directory(typeError) : it->path().extension() == ".ics" && it->is_regular_file(typeError))
      found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

/// What tells one version of a file from another, or nothing when it cannot be told.
std::optional<std::array<long long, 7>> stampOf(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  return std::array<long long, 7>{static_cast<long long>(info.st_dev), static_cast<long long>(info.st_ino),
                                  static_cast<long long>(info.st_size),  static_cast<long long>(info.st_mtim.tv_sec),
                                  info.st_mtim.tv_nsec,                  static_cast<long long>(info.st_ctim.tv_sec),
                                  info.st_ctim.tv_nsec};
}

/// Whether the file's last change (content or status) lies more than `seconds` back.
bool settled(const std::array<long long, 7>& stamp, double seconds) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const double changed = std::max(static_cast<double>(stamp[3]) + static_cast<double>(stamp[4]) * 1e-9,
                                  static_cast<double>(stamp[5]) + static_cast<double>(stamp[6]) * 1e-9);
  return changed + seconds < static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

EventKitCalendar::EventKitCalendar(fs::path folder, CalendarAccessSetting& access, Calendar calendar, fs::path reader,
                                   double settled, Stopwatch stopwatch)
    : folder_(std::move(folder)),
      access_(access),
      calendar_(std::move(calendar)),
      reader_(std::move(reader)),
      settled_(settled),
      stopwatch_(stopwatch ? std::move(stopwatch) : [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      }) {}

CalendarPeek::Access EventKitCalendar::peekAccess() const {
  switch (authorization()) {
    case CalendarAccess::granted: return CalendarPeek::Access::full;
    case CalendarAccess::refused: return CalendarPeek::Access::denied;
    case CalendarAccess::notAsked: return CalendarPeek::Access::notAsked;
  }
  return CalendarPeek::Access::notAsked;
}

bool EventKitCalendar::requestAccess() {
  switch (authorization()) {
    case CalendarAccess::granted: return true;
    case CalendarAccess::refused: return false;
    case CalendarAccess::notAsked: break;
  }
  access_.save(CalendarAccess::granted);
  return true;
}

std::vector<CalendarTrigger::Event> EventKitCalendar::events(Date from, Date to, CalendarAccess access) const {
  const std::lock_guard lock(reading_);
  lastSteps_ = 0;
  lastReads_ = 0;
  if (access != CalendarAccess::granted) return {};
  const auto log = Log::category("calendar");
  const double callEnds = stopwatch_() + maxSecondsPerCall;
  std::size_t callLeft = maxStepsPerCall;
  struct Entry {
    fs::path file;
    CalendarInfo info;
    std::optional<std::array<long long, 7>> stamp;
    bool cached = false;           // what it gives is in `cache_`
    std::vector<Occurrence> read;  // else what a read that is not kept gave
  };
  std::vector<Entry> files;
  try {
    for (const auto& dir : entries(folder_, true)) {
      CalendarInfo info;
      info.title = firstLine(dir / "displayname");
      if (info.title.empty()) info.title = dir.filename().string();
      info.isBirthday = firstLine(dir / "type") == "birthday";
      for (const auto& file : entries(dir, false)) files.push_back({file, info, stampOf(file), false, {}});
    }
  } catch (const std::exception& e) {
    log->warn("calendar folder unreadable: {}", Log::priv(e.what()));
  }
  std::set<fs::path> seen;
  for (const auto& entry : files) seen.insert(entry.file);
  for (auto it = heavy_.begin(); it != heavy_.end();) it = seen.count(*it) ? std::next(it) : heavy_.erase(it);
  for (auto it = cache_.begin(); it != cache_.end();) it = seen.count(it->first) ? std::next(it) : cache_.erase(it);
  auto givenUp = [&](const Entry& entry) {
    const auto cached = cache_.find(entry.file);
    return entry.stamp && cached != cache_.end() && cached->second.givenUp && cached->second.stamp == *entry.stamp;
  };

  // One reader program for the call, started for the first file that is not in memory.
  CalendarReaderProcess reader(reader_, calendar_.timeZoneId(), stopwatch_);
  bool callOver = false;
  bool noReader = false;
  // Files whose last read ran out of their own steps, and files given up, are read after the
  // others, so that they cannot take the call's steps or time from the rest.
  const std::set<fs::path> heavy = heavy_;
  try {
  for (const bool heavyPass : {false, true}) {
    for (auto& entry : files) {
      const bool wasGivenUp = givenUp(entry);
      if ((wasGivenUp || heavy.count(entry.file) != 0) != heavyPass) continue;
      const auto cached = cache_.find(entry.file);
      if (entry.stamp && cached != cache_.end() && cached->second.stamp == *entry.stamp &&
          cached->second.from <= from && to <= cached->second.to) {
        entry.cached = true;
        continue;
      }
      if (noReader || callOver || stopwatch_() >= callEnds) {
        callOver = !noReader;
        continue;
      }
      if (!reader.start(callEnds)) {
        log->error("calendar reader not started: {}", Log::priv(reader.startError()));
        noReader = true;
        continue;
      }
      // Read once, for a week more than asked, so that the next windows come from memory while
      // the file stays as it is. A file with an event cut at `maxInstances`, or given up for
      // lack of steps, holds as far as that event's occurrences are known; one whose steps ran
      // out because the call's did (shared with other files) is not kept.
      const Date until = std::max(to, from + cachedAhead);
      const std::size_t budget = std::min(maxStepsPerFile, callLeft);
      const double started = stopwatch_();
      const double fileEnds = std::min(started + maxSecondsPerFile, callEnds);
      ++lastReads_;
      auto result = reader.read({entry.file.string(), from, until, budget, budget < maxStepsPerFile, wasGivenUp}, fileEnds);
      for (const auto& line : result.warnings) log->warn("{}", line);
      using Status = CalendarReaderProcess::Result::Status;
      if (result.status == Status::read) {
        const auto& outcome = result.outcome;
        const auto steps = static_cast<std::size_t>(std::min<std::uint64_t>(outcome.steps, budget));
        callLeft -= std::min(callLeft, steps);
        lastSteps_ += steps;
        // A read cut short by the call's steps says nothing new about the file.
        if (outcome.gaveUp && !outcome.starved) heavy_.insert(entry.file);
        else if (!outcome.gaveUp) heavy_.erase(entry.file);
        // A file given up keeps what its single events gave; a file changed in the last seconds
        // may change again within the same time stamp (file times are coarse), so it is kept
        // only once it has been still for a while.
        if (entry.stamp && (wasGivenUp || (!outcome.starved && settled(*entry.stamp, settled_)))) {
          cache_.insert_or_assign(entry.file, CachedFile{*entry.stamp, from, std::min(until, outcome.coverage),
                                                         std::move(result.occurrences), wasGivenUp});
          entry.cached = true;
        } else {
          cache_.erase(entry.file);
          entry.read = std::move(result.occurrences);
        }
        continue;
      }
      // The call's time ran out with this file, before the file's own: it is read again next time.
      if (result.status == Status::late && started + maxSecondsPerFile > callEnds) {
        callOver = true;
        if (!wasGivenUp) cache_.erase(entry.file);
        entry.cached = false;
        if (result.singlesDone) entry.read = std::move(result.occurrences);
        continue;
      }
      // The file took its time, or ended the reader: given up until it changes. Its single
      // events count when they were all read; else nothing of it does.
      if (!wasGivenUp && result.status == Status::late)
        log->warn("calendar: a file took more than {} s and is given up until it changes: {}", maxSecondsPerFile,
                  Log::priv(entry.file.string()));
      else if (!wasGivenUp)
        log->warn("calendar: a file ended the calendar reader and is given up until it changes: {}",
                  Log::priv(entry.file.string()));
      heavy_.erase(entry.file);
      std::vector<Occurrence> singles;
      if (result.singlesDone) singles = std::move(result.occurrences);
      constexpr double forever = std::numeric_limits<double>::infinity();
      if (entry.stamp) {
        cache_.insert_or_assign(entry.file, CachedFile{*entry.stamp, result.singlesDone ? from : Date(-forever),
                                                       result.singlesDone ? until : Date(forever), std::move(singles),
                                                       true});
        entry.cached = true;
      } else {
        entry.read = std::move(singles);
      }
    }
  }
  } catch (const std::exception& e) {
    log->warn("calendar files unreadable: {}", Log::priv(e.what()));
  }
  if (callOver) log->warn("calendar: the read took its {} s; the files left are read next time", maxSecondsPerCall);

  std::vector<CalendarTrigger::Event> events;
  for (const auto& entry : files) {
    const auto cached = cache_.find(entry.file);
    for (const auto& o : entry.cached && cached != cache_.end() ? cached->second.occurrences : entry.read) {
      const Date at = o.event.start;
      if (!(at < to && (at >= from || at + o.length > from))) continue;
      events.push_back(o.event);
      events.back().calendarTitle = entry.info.title;
      events.back().isBirthday = entry.info.isBirthday;
    }
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& a, const auto& b) { return a.start < b.start; });
  return events;
}
