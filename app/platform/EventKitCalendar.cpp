#include "platform/EventKitCalendar.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <condition_variable>
#include <deque>
#include <set>
#include <thread>
#include <tuple>

#include <poll.h>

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

/// The first line of a small side file of a calendar, trimmed: read only when it is a regular
/// file, without waiting on it, and no further than a short length.
std::string firstLine(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {};
  struct stat info {};
  std::string line;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    char buffer[CalendarReading::maxTitleBytes];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) < 0 && errno == EINTR) {
    }
    if (n > 0) line.assign(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  line = line.substr(0, line.find_first_of("\n\0", 0, 2));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.erase(line.begin());
  return CalendarReading::cut(line, line.size());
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

/// This machine's clock, in seconds since 1970, as file times are written.
double realSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// A stamp's time at `at` (seconds, then nanoseconds), in seconds since 1970.
double stampSeconds(const std::array<long long, 7>& stamp, std::size_t at) {
  return static_cast<double>(stamp[at]) + static_cast<double>(stamp[at + 1]) * 1e-9;
}

/// Whether the file's last change (content or status) lies more than `seconds` back.
bool changedLongAgo(const std::array<long long, 7>& stamp, double seconds) {
  return std::max(stampSeconds(stamp, 3), stampSeconds(stamp, 5)) + seconds < realSeconds();
}

/// Whether the file's content was last written more than `seconds` back.
bool writtenLongAgo(const std::array<long long, 7>& stamp, double seconds) {
  return stampSeconds(stamp, 3) + seconds < realSeconds();
}

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

/// The folder as one listing saw it: each calendar file with its calendar, its place in it, and
/// its version.
struct EventKitCalendar::Listing {
  struct File {
    fs::path file;
    CalendarInfo info;
    std::optional<Stamp> stamp;
    std::size_t calendar = 0;  // which calendar, in the folder's order
    std::size_t place = 0;     // which file of its calendar
  };
  std::vector<File> files;
};

/// The listing under way on its own thread, shared with it: a listing that stalls (a mount that
/// stopped answering) holds that thread, never a call, and outlives nothing it uses.
struct EventKitCalendar::Scan {
  std::mutex mutex;
  std::condition_variable done;
  bool running = false;
  std::shared_ptr<const Listing> listing;
};

namespace {

std::shared_ptr<const EventKitCalendar::Listing> listFolder(const fs::path& folder) {
  auto listing = std::make_shared<EventKitCalendar::Listing>();
  std::size_t calendar = 0;
  for (const auto& dir : entries(folder, true)) {
    CalendarInfo info;
    info.title = firstLine(dir / "displayname");
    if (info.title.empty()) info.title = dir.filename().string();
    info.isBirthday = firstLine(dir / "type") == "birthday";
    std::size_t place = 0;
    for (const auto& file : entries(dir, false)) listing->files.push_back({file, info, stampOf(file), calendar, place++});
    ++calendar;
  }
  return listing;
}

}  // namespace

struct EventKitCalendar::Entry {
  const Listing::File* listed = nullptr;
  FileState* state = nullptr;    // none without a stamp
  bool done = false;             // read, or held in memory, for this call
  bool unsettled = false;        // read in a version that may still be being written
  std::vector<Occurrence> read;  // what a read that is not kept gave
  int kills = 0;                 // its readers ended without a word in this call
};

EventKitCalendar::EventKitCalendar(fs::path folder, CalendarAccessSetting& access, Calendar calendar, fs::path reader,
                                   double settled, Stopwatch stopwatch, fs::path givenUp, Stopwatch wallClock,
                                   Bounds bounds)
    : folder_(std::move(folder)),
      access_(access),
      calendar_(std::move(calendar)),
      reader_(std::move(reader)),
      settled_(settled),
      stopwatch_(stopwatch ? std::move(stopwatch) : Stopwatch(steadySeconds)),
      bounds_(bounds),
      givenUpRecord_(std::move(givenUp)),
      wallClock_(wallClock ? std::move(wallClock) : Stopwatch([] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
      })),
      scan_(std::make_shared<Scan>()) {}

EventKitCalendar::~EventKitCalendar() = default;

double EventKitCalendar::wallNow() const { return wallClock_(); }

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

void EventKitCalendar::stop() {
  stopped_ = true;
  const std::lock_guard lock(processes_);
  for (auto& slot : slots_)
    if (slot.process) slot.process->stop();
}

std::shared_ptr<const EventKitCalendar::Listing> EventKitCalendar::list(double callEnds) const {
  std::unique_lock lock(scan_->mutex);
  if (!scan_->running) {
    // A listing begun by an earlier call and still under way is waited for instead.
    scan_->running = true;
    scan_->listing.reset();
    std::thread([scan = scan_, folder = folder_] {
      std::shared_ptr<const Listing> listing;
      try {
        listing = listFolder(folder);
      } catch (const std::exception&) {
        listing = std::make_shared<Listing>();
      }
      const std::lock_guard done(scan->mutex);
      scan->listing = std::move(listing);
      scan->running = false;
      scan->done.notify_all();
    }).detach();
  }
  while (scan_->running && !stopped_) {
    const double left = callEnds - stopwatch_();
    if (left <= 0) return nullptr;
    scan_->done.wait_for(lock, std::chrono::duration<double>(std::min(left, 0.05)));
  }
  return scan_->listing;
}

bool EventKitCalendar::take(Entry& entry, CalendarReaderProcess::Result& result, Date from, Date until,
                            std::size_t& callBytes) const {
  using Status = CalendarReaderProcess::Result::Status;
  using CalendarReading::GiveUp;
  const auto log = Log::category("calendar");
  const auto& file = entry.listed->file;
  for (const auto& line : result.warnings) log->warn("{}", line);
  if (result.warningsLeftOut > 0) log->warn("calendar: {} more warnings of a file", result.warningsLeftOut);
  for (const auto& o : result.occurrences) callBytes += o.event.id.size() + o.event.title.size() + 32;
  FileState* state = entry.state;
  auto givenUp = [&](const CalendarReading::Key& key) { return givenUpRecord_.add(file, key, wallNow()); };
  auto giveUpFile = [&] {
    if (state) {
      state->givenUp = true;
      state->kept = false;
      state->occurrences.clear();
      state->lastRead = calls_;
    }
    entry.done = true;
    return true;
  };
  // What the reader gave up on its own steps: nothing of that event is read in this window.
  for (const auto& giveUp : result.gaveUp)
    if (giveUp.reason == GiveUp::Reason::steps && loggedSteps_.insert(giveUp.key).second)
      log->warn("calendar: a repeating event ran out of its {} steps and is left out of this window: {}",
                static_cast<std::size_t>(giveUp.amount), Log::priv(file.string()));
  switch (result.status) {
    case Status::read: break;
    case Status::pending:
    case Status::stopped: return true;
    case Status::ended:
    case Status::failed:
      // Killed from outside, or a reader that said what it cannot say: nothing is blamed, and
      // the file is read again.
      return false;
    case Status::tooMuch:
      // More than any calendar says for a window: the file's content is given up. A reader that
      // floods before it names the file is let go, and the file left to the next call.
      if (!result.fileKey) {
        entry.kills = std::numeric_limits<int>::max() / 2;
        return false;
      }
      if (givenUp(*result.fileKey))
        log->warn("calendar: a file said more than {} MB and is given up for a week, or until it changes: {}",
                  maxBytesPerFile >> 20, Log::priv(file.string()));
      return giveUpFile();
    case Status::gaveUp: {
      const auto& last = result.gaveUp.back();
      if (givenUp(last.key)) {
        const char* why = last.reason == GiveUp::Reason::processorTime ? "took more than its"
                          : last.reason == GiveUp::Reason::crashed    ? "crashed the reader within its"
                                                                      : "took more memory than the reader has within its";
        log->warn("calendar: {} {} {} s of processor time and is given up for a week, or until it changes: {}",
                  last.parse ? "a file's parse" : "an event", why,
                  last.parse ? bounds_.parseSeconds : bounds_.eventSeconds, Log::priv(file.string()));
      }
      if (last.parse) return giveUpFile();
      return false;  // the rest of the file is read at once, without that event
    }
  }
  // Asked to leave the whole file out: it was given up before.
  if (result.fileKey && std::find(result.skipped.begin(), result.skipped.end(), *result.fileKey) != result.skipped.end())
    return giveUpFile();
  const auto& outcome = result.outcome;
  if (outcome.changed) return false;  // changed while it was read: read again
  // A file changed in the last seconds may still be being written, or change again within the
  // same time stamp (file times are coarse): what it gives now is used, but neither kept nor
  // complete, until it has been still for a while, or seen unchanged for that long (a time stamp
  // ahead of this machine's clock).
  const bool seenStill = state && stopwatch_() - state->stampSeen >= settled_;
  const bool settled = state && (changedLongAgo(state->stamp, settled_) || seenStill);
  // Its content last written a moment ago: it may still be being written, and the read is not
  // complete with it.
  entry.unsettled = !state || !(writtenLongAgo(state->stamp, settled_) || seenStill);
  const double coverage = std::isnan(outcome.coverage.secondsSince1970) ? from.secondsSince1970
                                                                         : outcome.coverage.secondsSince1970;
  if (state) state->lastRead = calls_;
  if (state && settled) {
    state->kept = true;
    state->lapses = givenUpRecord_.nextLapse(file, wallNow());
    state->from = from;
    state->to = std::min(until, Date(coverage));
    state->occurrences = std::move(result.occurrences);
  } else {
    if (state) state->kept = false;
    entry.read = std::move(result.occurrences);
  }
  entry.done = true;
  return true;
}

EventKitCalendar::Read EventKitCalendar::read(Date from, Date to, CalendarAccess access) const {
  const std::lock_guard lock(reading_);
  lastReads_ = 0;
  if (access != CalendarAccess::granted) return {};
  ++calls_;
  const auto log = Log::category("calendar");
  const double callEnds = stopwatch_() + maxSecondsPerCall;
  std::size_t callBytes = 0;
  bool timedOut = false;

  // The folder as listed now; when the listing does not come in time, as it was last listed.
  auto listing = list(callEnds);
  const bool listed = listing != nullptr;
  if (listing) lastListing_ = listing;
  else listing = lastListing_;
  if (!listing) listing = std::make_shared<Listing>();
  if (!listed && !stopped_) timedOut = true;

  std::vector<Entry> files;
  for (const auto& listedFile : listing->files) {
    Entry entry;
    entry.listed = &listedFile;
    files.push_back(std::move(entry));
  }
  const double wall = wallNow();
  if (listed) {
    std::vector<fs::path> present;
    for (const auto& entry : listing->files) present.push_back(entry.file);
    const std::set<fs::path> seen(present.begin(), present.end());
    std::erase_if(files_, [&](const auto& state) { return !seen.count(state.first); });
    givenUpRecord_.keepOnly(present, wall);
  }
  const double now = stopwatch_();
  for (auto& entry : files) {
    if (!entry.listed->stamp) continue;
    FileState& state = files_[entry.listed->file];
    if (state.stamp != *entry.listed->stamp) {
      const std::uint64_t lastRead = state.lastRead;
      state = FileState();
      state.stamp = *entry.listed->stamp;
      state.stampSeen = now;
      state.lastRead = lastRead;
    }
    entry.state = &state;
    // What a kept read left out as given up is read again once that lapses.
    entry.done = state.givenUp || (state.kept && state.from <= from && to <= state.to && wall < state.lapses);
  }

  // Read for a week more than asked, so that the next windows come from memory while the file
  // stays as it is.
  const Date until = std::max(to, from + cachedAhead);

  // The files to read: the one read through longest ago first, and among those never read, one
  // of each calendar in turn, so that each has its turn however the others behave.
  std::deque<Entry*> queue;
  {
    std::vector<Entry*> order;
    for (auto& entry : files)
      if (!entry.done) order.push_back(&entry);
    auto rank = [](const Entry* e) {
      return std::tuple(e->state ? e->state->lastRead : 0, e->listed->place, e->listed->calendar);
    };
    std::stable_sort(order.begin(), order.end(), [&](const Entry* a, const Entry* b) { return rank(a) < rank(b); });
    queue.assign(order.begin(), order.end());
  }

  {
    const std::lock_guard guard(processes_);
    slots_.resize(readers);
    for (auto& slot : slots_)
      if (!slot.process) slot.process = std::make_unique<CalendarReaderProcess>(reader_, calendar_.timeZoneId(), stopwatch_);
  }
  // A file a reader still works on for an earlier call is taken up when it is for this version
  // and window; otherwise that reader is let go.
  std::map<std::size_t, Entry*> reading;  // slot → file
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Slot& slot = slots_[i];
    if (!slot.busy) continue;
    auto it = std::find_if(queue.begin(), queue.end(), [&](const Entry* e) {
      return e->listed->file == slot.file && e->state && e->state->stamp == slot.stamp;
    });
    if (it != queue.end() && slot.from <= from && to <= slot.until && slot.process->pending()) {
      reading[i] = *it;
      queue.erase(it);
    } else {
      slot.process->abandon();
      slot.busy = false;
    }
  }

  // A file whose reader ended without a word (killed from outside) is read again in this call, a
  // few times at most; then it is left to the next call.
  constexpr int kTriesPerCall = 3;
  bool noReader = false;
  auto handOver = [&](std::size_t i, Entry& entry) {
    Slot& slot = slots_[i];
    // A reader that ended before it said it was ready (killed from outside as it started) is
    // started again, a few times at most; one that cannot start fails at once each time.
    bool started = false;
    for (int attempt = 0; attempt < kTriesPerCall && !started; ++attempt) {
      started = slot.process->start(callEnds);
      if (stopped_ || stopwatch_() >= callEnds) break;
    }
    if (!started) {
      if (stopped_ || stopwatch_() >= callEnds) return false;
      if (slot.process->startError() != readerError_) {
        readerError_ = slot.process->startError();
        log->error("calendar reader not started: {}", readerError_);
      }
      noReader = true;
      return false;
    }
    readerError_.clear();
    const double megabytes = entry.listed->stamp ? static_cast<double>((*entry.listed->stamp)[2]) / (1024.0 * 1024.0) : 0;
    CalendarReading::Request request{entry.listed->file.string(), from, until,
                                     bounds_.parseSeconds + bounds_.parseSecondsPerMegabyte * megabytes,
                                     bounds_.eventSeconds, givenUpRecord_.keys(entry.listed->file, wallNow())};
    ++lastReads_;
    if (!slot.process->begin(request, maxBytesPerFile)) {
      slot.process->abandon();
      if (++entry.kills < kTriesPerCall) queue.push_back(&entry);
      return true;
    }
    slot.busy = true;
    slot.file = entry.listed->file;
    slot.stamp = entry.state ? entry.state->stamp : Stamp{};
    slot.from = from;
    slot.until = until;
    reading[i] = &entry;
    return true;
  };
  try {
    for (;;) {
      if (stopped_) break;
      for (std::size_t i = 0; i < slots_.size() && !queue.empty() && !noReader && callBytes < maxBytesPerCall; ++i) {
        if (reading.count(i)) continue;
        Entry* entry = queue.front();
        queue.pop_front();
        if (!handOver(i, *entry)) {
          queue.push_front(entry);
          break;
        }
      }
      if (reading.empty()) break;
      if (stopwatch_() >= callEnds) {
        timedOut = true;
        break;
      }
      std::vector<pollfd> ready;
      for (const auto& [i, entry] : reading) ready.push_back({slots_[i].process->descriptor(), POLLIN, 0});
      const double left = std::min(0.05, std::max(0.0, callEnds - stopwatch_()));
      ::poll(ready.data(), ready.size(), static_cast<int>(std::ceil(left * 1000)));
      for (auto it = reading.begin(); it != reading.end();) {
        const std::size_t i = it->first;
        Entry& entry = *it->second;
        auto result = slots_[i].process->wait(stopwatch_() - 1);
        if (result.status == CalendarReaderProcess::Result::Status::pending) {
          ++it;
          continue;
        }
        slots_[i].busy = false;
        it = reading.erase(it);
        using Status = CalendarReaderProcess::Result::Status;
        if (result.status == Status::stopped) break;
        const bool unexplained =
            result.status == Status::ended || result.status == Status::failed || result.status == Status::tooMuch;
        if (!take(entry, result, from, until, callBytes) && (!unexplained || ++entry.kills < kTriesPerCall))
          queue.push_front(&entry);
      }
    }
  } catch (const std::exception& e) {
    log->warn("calendar files unreadable: {}", Log::priv(e.what()));
  }
  // What the readers still work on goes on, for the next call.

  Read read;
  read.complete = listed && !stopped_;
  for (const auto& entry : files) {
    if (!entry.done || entry.unsettled) read.complete = false;
    // A file not reached gives what an earlier read of it gave, for as far as that holds.
    const bool fromMemory = entry.state && entry.state->kept;
    for (const auto& o : fromMemory ? entry.state->occurrences : entry.read) {
      const Date at = o.event.start;
      if (!(at < to && (at >= from || at + o.length > from))) continue;
      read.events.push_back(o.event);
      read.events.back().calendarTitle = entry.listed->info.title;
      read.events.back().isBirthday = entry.listed->info.isBirthday;
    }
  }
  if (!read.complete && timedOut)
    log->warn("calendar: the read took its {} s; the files left are read next time", maxSecondsPerCall);
  CalendarReaderProcess::reapEnded();
  std::stable_sort(read.events.begin(), read.events.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
  return read;
}
