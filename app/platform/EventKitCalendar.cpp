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
#include <set>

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

/// Whether the file's last change (content or status) lies more than `seconds` back.
bool changedLongAgo(const std::array<long long, 7>& stamp, double seconds) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const double changed = std::max(static_cast<double>(stamp[3]) + static_cast<double>(stamp[4]) * 1e-9,
                                  static_cast<double>(stamp[5]) + static_cast<double>(stamp[6]) * 1e-9);
  return changed + seconds < static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct EventKitCalendar::Entry {
  fs::path file;
  CalendarInfo info;
  std::optional<Stamp> stamp;
  FileState* state = nullptr;    // none without a stamp
  bool done = false;             // read, or held in memory, for this call
  std::vector<Occurrence> read;  // what a read that is not kept gave
};

EventKitCalendar::EventKitCalendar(fs::path folder, CalendarAccessSetting& access, Calendar calendar, fs::path reader,
                                   double settled, Stopwatch stopwatch, fs::path givenUp, Stopwatch wallClock)
    : folder_(std::move(folder)),
      access_(access),
      calendar_(std::move(calendar)),
      reader_(std::move(reader)),
      settled_(settled),
      stopwatch_(stopwatch ? std::move(stopwatch) : Stopwatch(steadySeconds)),
      givenUpRecord_(std::move(givenUp)),
      wallClock_(wallClock ? std::move(wallClock) : Stopwatch([] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
      })) {}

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
  if (readerProcess_) readerProcess_->stop();
  if (slow_) slow_->stop();
}

CalendarReaderProcess& EventKitCalendar::process(std::unique_ptr<CalendarReaderProcess>& slot) const {
  const std::lock_guard lock(processes_);
  if (!slot) slot = std::make_unique<CalendarReaderProcess>(reader_, calendar_.timeZoneId(), stopwatch_);
  if (stopped_) slot->stop();
  return *slot;
}

EventKitCalendar::Outcome EventKitCalendar::take(Entry& entry, CalendarReaderProcess::Result& result, bool retry,
                                                 Date from, Date until, std::size_t budget, std::size_t& callSteps,
                                                 std::size_t& callBytes) const {
  using Status = CalendarReaderProcess::Result::Status;
  const auto log = Log::category("calendar");
  for (const auto& line : result.warnings) log->warn("{}", line);
  if (result.warningsLeftOut > 0) log->warn("calendar: {} more warnings of a file", result.warningsLeftOut);
  std::size_t bytes = 0;
  for (const auto& o : result.occurrences) bytes += o.event.id.size() + o.event.title.size() + 32;
  callBytes += bytes;
  FileState* state = entry.state;
  switch (result.status) {
    case Status::read: break;
    case Status::pending:
    case Status::stopped:
    case Status::failed: return Outcome::left;
    case Status::tooMuch:
      // More than any calendar says for a window: this version of the file is given up.
      log->warn("calendar: a file said more than {} MB and is given up until it changes: {}", maxBytesPerFile >> 20,
                Log::priv(entry.file.string()));
      if (state) {
        givenUpRecord_.addFile(entry.file, state->stamp, wallNow());
        state->lastRead = calls_;
      }
      entry.done = true;
      return Outcome::read;
    case Status::late:
    case Status::ended: {
      if (!state) return Outcome::read;  // a file that cannot be told apart from its next version
      if (result.unit >= 0) {
        // One event took its time, or was under way when the reader ended: the rest of the file
        // is read at once without it; the event is tried once more later, and given up when it
        // takes its time again.
        const auto place = static_cast<std::uint32_t>(result.unit);
        if (retry && state->suspects.count(place)) {
          state->suspects.erase(place);
          state->givenUp.insert(place);
        } else if (!state->givenUp.count(place)) {
          state->suspects.insert(place);
          state->retryDue = true;
          log->info("calendar: an event {} and is tried again later: {}",
                    result.status == Status::late ? "took its time" : "ended the reader", Log::priv(entry.file.string()));
        }
        return Outcome::again;
      }
      // The parse (or the reader's start on the file): tried again later, given up the second time.
      if (++state->parseFailures >= 2) {
        log->warn("calendar: a file {} twice and is given up until it changes: {}",
                  result.status == Status::late ? "took longer than its parse may" : "ended the reader",
                  Log::priv(entry.file.string()));
        givenUpRecord_.addFile(entry.file, state->stamp, wallNow());
        state->retryDue = false;
        state->lastRead = calls_;
        entry.done = true;
        return Outcome::read;
      }
      state->retryDue = true;
      return Outcome::left;
    }
  }

  const auto& outcome = result.outcome;
  const auto steps = static_cast<std::size_t>(std::min<std::uint64_t>(outcome.steps, budget));
  callSteps -= std::min(callSteps, steps);
  lastSteps_ += steps;
  if (state) {
    // The events left out, now known by their keys: those given up for good, and those that wait
    // to be tried again (also those a run before this one left waiting).
    const auto waiting = givenUpRecord_.suspects(entry.file);
    for (const auto& skipped : result.skipped) {
      if (state->givenUp.count(skipped.ordinal)) {
        if (givenUpRecord_.addEvent(entry.file, skipped.key, wallNow()))
          log->warn("calendar: an event took more than {} s twice and is given up: {}", maxSecondsPerEvent,
                    Log::priv(entry.file.string()));
      } else if (state->suspects.count(skipped.ordinal) ||
                 std::find(waiting.begin(), waiting.end(), skipped.key) != waiting.end()) {
        state->suspects.insert(skipped.ordinal);
        state->retryDue = true;
        givenUpRecord_.addSuspect(entry.file, skipped.key, wallNow());
      }
    }
    // A retry read through: the suspects it tried came through.
    if (retry) {
      state->suspects.clear();
      state->parseFailures = 0;
      state->retryDue = false;
      givenUpRecord_.clearSuspects(entry.file);
    }
  }
  // A file changed in the last seconds may change again within the same time stamp (file times
  // are coarse), so it is kept only once it has been still for a while, or seen unchanged for that
  // long (a time stamp ahead of this machine's clock). A read cut short by the call's steps says
  // nothing lasting about the file.
  const bool settled =
      state && (changedLongAgo(state->stamp, settled_) || stopwatch_() - state->stampSeen >= settled_);
  const double coverage = std::isnan(outcome.coverage.secondsSince1970) ? from.secondsSince1970
                                                                         : outcome.coverage.secondsSince1970;
  if (outcome.starved) {
    // The call's steps ran out with this file: it has not been read through, and goes before the
    // others next time. What an earlier read kept still holds as far as it covers the window.
    if (!(state && state->kept)) entry.read = std::move(result.occurrences);
    return Outcome::left;
  }
  if (state) state->lastRead = calls_;
  if (state && settled) {
    state->kept = true;
    state->from = from;
    state->to = std::min(until, Date(coverage));
    state->occurrences = std::move(result.occurrences);
  } else {
    if (state) state->kept = false;
    entry.read = std::move(result.occurrences);
  }
  entry.done = true;
  return Outcome::read;
}

EventKitCalendar::Outcome EventKitCalendar::readFile(Entry& entry, CalendarReaderProcess& reader, bool retry,
                                                     Date from, Date until, double callEnds, std::size_t& callSteps,
                                                     std::size_t& callBytes) const {
  const auto log = Log::category("calendar");
  FileState* state = entry.state;
  const double megabytes = entry.stamp ? static_cast<double>((*entry.stamp)[2]) / (1024.0 * 1024.0) : 0;
  for (;;) {
    if (stopped_ || stopwatch_() >= callEnds || callBytes >= maxBytesPerCall) return Outcome::left;
    if (!reader.start(callEnds)) {
      if (stopped_ || stopwatch_() >= callEnds) return Outcome::left;
      log->error("calendar reader not started: {}", reader.startError());
      return Outcome::noReader;
    }
    const std::size_t budget = std::min(maxStepsPerFile, callSteps);
    CalendarReading::Request request{entry.file.string(), from, until, budget, budget < maxStepsPerFile, {}, {}};
    if (state) {
      request.skipPlaces.assign(state->givenUp.begin(), state->givenUp.end());
      // A retry tries the suspects once more; else they are left out.
      if (!retry) request.skipPlaces.insert(request.skipPlaces.end(), state->suspects.begin(), state->suspects.end());
    }
    request.skipKeys = givenUpRecord_.events(entry.file, wallNow());
    if (!retry) {
      const auto waiting = givenUpRecord_.suspects(entry.file);
      request.skipKeys.insert(request.skipKeys.end(), waiting.begin(), waiting.end());
    }
    const CalendarReaderProcess::Bounds bounds{maxSecondsPerEvent + parseSecondsPerMegabyte * megabytes,
                                               retry ? maxSecondsPerEvent : firstTrySecondsPerEvent,
                                               std::min(maxBytesPerFile, maxBytesPerCall - callBytes)};
    ++lastReads_;
    if (!reader.begin(request, bounds)) {
      reader.abandon();
      continue;
    }
    // A parse longer than what is left of the call goes on beside the other files, in a reader of
    // its own, and is taken up at the end of this call or by the next ones.
    if (&reader != slow_.get() && !slow_busy() && bounds.parseSeconds > callEnds - stopwatch_()) {
      const std::lock_guard lock(processes_);
      std::swap(readerProcess_, slow_);
      inFlight_ = InFlight{entry.file, retry, from, until, budget};
      return Outcome::left;
    }
    auto result = reader.wait(callEnds);
    if (result.status == CalendarReaderProcess::Result::Status::pending) {
      // The call's time is over with the file under way: it goes on, and a later call takes it up.
      if (&reader != slow_.get() && !slow_busy()) {
        const std::lock_guard lock(processes_);
        std::swap(readerProcess_, slow_);
        inFlight_ = InFlight{entry.file, retry, from, until, budget};
      } else if (&reader != slow_.get()) {
        reader.abandon();
      }
      return Outcome::left;
    }
    const Outcome outcome = take(entry, result, retry, from, until, budget, callSteps, callBytes);
    if (outcome != Outcome::again) return outcome;
  }
}

bool EventKitCalendar::slow_busy() const { return slow_ && slow_->pending(); }

EventKitCalendar::Read EventKitCalendar::read(Date from, Date to, CalendarAccess access) const {
  const std::lock_guard lock(reading_);
  lastSteps_ = 0;
  lastReads_ = 0;
  if (access != CalendarAccess::granted) return {};
  ++calls_;
  const auto log = Log::category("calendar");
  const double callEnds = stopwatch_() + maxSecondsPerCall;
  std::size_t callSteps = maxStepsPerCall;
  std::size_t callBytes = 0;
  std::vector<Entry> files;
  try {
    for (const auto& dir : entries(folder_, true)) {
      CalendarInfo info;
      info.title = firstLine(dir / "displayname");
      if (info.title.empty()) info.title = dir.filename().string();
      info.isBirthday = firstLine(dir / "type") == "birthday";
      for (const auto& file : entries(dir, false)) files.push_back({file, info, stampOf(file), nullptr, false, {}});
    }
  } catch (const std::exception& e) {
    log->warn("calendar folder unreadable: {}", Log::priv(e.what()));
  }
  std::vector<fs::path> present;
  for (const auto& entry : files) present.push_back(entry.file);
  {
    const std::set<fs::path> seen(present.begin(), present.end());
    std::erase_if(files_, [&](const auto& state) { return !seen.count(state.first); });
  }
  givenUpRecord_.keepOnly(present);
  const double now = stopwatch_();
  const double wall = wallNow();
  for (auto& entry : files) {
    if (!entry.stamp) continue;
    FileState& state = files_[entry.file];
    if (state.stamp != *entry.stamp) {
      const std::uint64_t lastRead = state.lastRead;
      state = FileState();
      state.stamp = *entry.stamp;
      state.stampSeen = now;
      state.lastRead = lastRead;
    }
    entry.state = &state;
    if (givenUpRecord_.file(entry.file, state.stamp, wall)) {
      entry.done = true;  // given up until it changes: it gives nothing
      state.kept = false;
      state.occurrences.clear();
      continue;
    }
    entry.done = state.kept && state.from <= from && to <= state.to;
  }

  // Read for a week more than asked, so that the next windows come from memory while the file
  // stays as it is.
  const Date until = std::max(to, from + cachedAhead);
  bool noReader = false;

  // A large file's parse from an earlier call: taken up if it was for this version and window.
  Entry* slowEntry = nullptr;
  if (slow_busy()) {
    for (auto& entry : files)
      if (inFlight_ && entry.file == inFlight_->file && entry.state && !entry.done && inFlight_->from <= from &&
          to <= inFlight_->until && slow_->pending()->file == entry.file.string())
        slowEntry = &entry;
    if (!slowEntry) slow_->abandon();
  }

  // The files to read: the one read through longest ago first (one never read before all), so
  // that each has its turn however the others behave; the retries of what took its time once come
  // after every other file.
  std::vector<Entry*> order;
  for (auto& entry : files)
    if (!entry.done && &entry != slowEntry) order.push_back(&entry);
  auto tried = [](const Entry* e) { return e->state ? e->state->lastRead : 0; };
  std::stable_sort(order.begin(), order.end(), [&](const Entry* a, const Entry* b) { return tried(a) < tried(b); });
  // What took its time in an earlier call is tried again in this one, once its file is read.
  std::vector<Entry*> retries;
  for (auto& entry : files)
    if (entry.state && entry.state->retryDue && !entry.state->suspects.empty()) retries.push_back(&entry);
  std::stable_sort(retries.begin(), retries.end(), [&](const Entry* a, const Entry* b) { return tried(a) < tried(b); });

  try {
    // Without what took its time: a file whose parse did is simply read again.
    for (Entry* entry : order) {
      if (noReader) break;
      if (readFile(*entry, process(readerProcess_), false, from, until, callEnds, callSteps, callBytes) ==
          Outcome::noReader)
        noReader = true;
    }
    // The large file's parse, begun by this call or an earlier one, with what is left of the call.
    if (!slowEntry && slow_busy() && inFlight_)
      for (auto& entry : files)
        if (entry.file == inFlight_->file && !entry.done) slowEntry = &entry;
    if (slowEntry && slow_busy()) {
      auto result = slow_->wait(callEnds);
      if (result.status != CalendarReaderProcess::Result::Status::pending) {
        const InFlight flight = *inFlight_;
        inFlight_.reset();
        if (take(*slowEntry, result, flight.retry, flight.from, flight.until, flight.budget, callSteps, callBytes) ==
            Outcome::again)
          readFile(*slowEntry, process(readerProcess_), false, from, until, callEnds, callSteps, callBytes);
      }
    }
    for (Entry* entry : retries) {
      if (noReader || stopwatch_() >= callEnds) break;
      if (!entry->done) continue;
      Entry again = *entry;  // what the retry gives replaces what was kept only when it reads through
      again.done = false;
      if (readFile(again, process(readerProcess_), true, from, until, callEnds, callSteps, callBytes) ==
          Outcome::noReader)
        noReader = true;
      if (again.done) entry->read = std::move(again.read);
    }
  } catch (const std::exception& e) {
    log->warn("calendar files unreadable: {}", Log::priv(e.what()));
  }

  Read read;
  for (const auto& entry : files) {
    if (!entry.done) read.complete = false;
    // A file not reached gives what an earlier read of it gave, for as far as that holds.
    const bool fromMemory = entry.state && entry.state->kept;
    for (const auto& o : fromMemory ? entry.state->occurrences : entry.read) {
      const Date at = o.event.start;
      if (!(at < to && (at >= from || at + o.length > from))) continue;
      read.events.push_back(o.event);
      read.events.back().calendarTitle = entry.info.title;
      read.events.back().isBirthday = entry.info.isBirthday;
    }
  }
  if (!read.complete)
    log->warn("calendar: the read took its {} s; the files left are read next time", maxSecondsPerCall);
  std::stable_sort(read.events.begin(), read.events.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
  return read;
}
