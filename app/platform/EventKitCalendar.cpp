#include "platform/EventKitCalendar.hpp"

#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <tuple>

#include <fmt/format.h>

#include "platform/Log.hpp"
#include "platform/OwnProgram.hpp"
#include "platform/ProcStat.hpp"
#include "platform/StoreRoot.hpp"

namespace fs = std::filesystem;

std::filesystem::path calendarFolder() {
  const char* value = std::getenv("ZERITH_CALENDAR_ROOT");
  if (value && *value) return fs::absolute(value);
  return storeRoot() / "calendars";
}

std::filesystem::path calendarReaderProgram() { return OwnProgram::beside("ZerithCalendarReader"); }

namespace {

using CalendarReading::Stamp;

/// This machine's clock, in seconds since 1970, as file times are written.
double realSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// A stamp's time at `at` (seconds, then nanoseconds), in seconds since 1970.
double stampSeconds(const Stamp& stamp, std::size_t at) {
  return static_cast<double>(stamp[at]) + static_cast<double>(stamp[at + 1]) * 1e-9;
}

/// Whether the file's last change (content or status) lies more than `seconds` back.
bool changedLongAgo(const Stamp& stamp, double seconds) {
  return std::max(stampSeconds(stamp, 3), stampSeconds(stamp, 5)) + seconds < realSeconds();
}

double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Why a folder or a file failed, in words.
std::string failureText(int error, const std::string& what = {}) { return error != 0 ? std::strerror(error) : what; }

/// Why a calendar of the desktop's store was not read, as its user reads it: the store's own
/// words name its backends, files and servers, and go to the log alone.
std::string plainStoreFailure(int error) {
  return error == ENOENT      ? "it's no longer in the calendar service"
         : error == ETIMEDOUT ? "doesn't answer"
                              : "the calendar service couldn't read it";
}

/// Where the desktop's calendar store, and each of its calendars by its UID, stand among the
/// calendar's paths: beside the folder's, which are absolute.
const fs::path kStorePath = "store:";
fs::path storePath(const std::string& uid) { return kStorePath.native() + uid; }
/// A calendar of the store, or the store's listing, by the path its jobs go by.
bool isStorePath(const fs::path& path) { return path.native().starts_with(kStorePath.native()); }

/// Whether this session has a bus where the desktop's calendar store may run. Only a socket's
/// path can be looked at here; any other address is the reader's to try. Without one, a reader
/// is not asked at all (it would look for a bus elsewhere, or start one).
bool sessionBusThere() {
  const char* value = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  std::string address = value ? value : "";
  if (address.empty()) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    address = std::string("unix:path=") + runtime + "/bus";
  }
  constexpr std::string_view unixPath = "unix:path=";
  if (!address.starts_with(unixPath) || address.find_first_of(",;") != std::string::npos) return true;
  struct stat info {};
  return ::stat(address.c_str() + unixPath.size(), &info) == 0 && S_ISSOCK(info.st_mode);
}

/// A job ended by its reader without a word (killed from outside) is done again in the same call,
/// a few times at most; a reader that cannot start is tried as often.
constexpr int kTriesPerCall = 3;

/// A process's state letter and processor time (clock ticks), as /proc gives them.
std::pair<char, long long> processState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  ProcStat::Fields fields;
  if (!ProcStat::parse(line, fields)) return {'?', 0};
  return {fields.state, static_cast<long long>(fields.ticks)};
}

}  // namespace

/// What a reader is asked to do: list the folder or one calendar, or read one file for a window.
struct EventKitCalendar::Job {
  using Kind = JobKind;
  Kind kind = Kind::root;
  fs::path path;
  std::size_t calendar = 0;  // a file's calendar, in the folder's order
  std::size_t place = 0;     // a file's place in its calendar
  Stamp stamp{};             // a file's version as listed
  Date from{}, until{};      // a file's window
  double parseSeconds = 0;   // a file's bound for its parse
  int kills = 0;             // its readers ended without a word in this call
  std::string revision = {};  // a store calendar's revision that the kept read holds
  CalendarReading::RecordRequest::Op op{};  // what is asked of the record
  std::string text{};                       // the record's text to write, or why it is set aside
  double handed = 0;                        // on the stopwatch, when it was last handed to a reader
};

/// A reader program and the job it does, which may go on from an earlier call.
struct EventKitCalendar::Slot {
  std::unique_ptr<CalendarReaderProcess> process;
  std::optional<Job> job;
  double since = 0;  // on the stopwatch, when the job was handed over
  /// Once the job has taken long: the reader's processor time and what it had said then, to
  /// tell a reader at work from one that waits.
  std::optional<std::pair<long long, std::size_t>> seen;
  /// Its answer to the job, taken between calls.
  std::optional<CalendarReaderProcess::Result> answer;
};

/// What one call has found so far.
struct EventKitCalendar::Call {
  Date from, to, until;
  double ends = 0;
  double wall = 0;
  std::deque<Job> listings;
  /// Files by their turn: those to read again first, then the one read longest ago, and among
  /// those never read, one of each calendar in turn.
  using Turn = std::tuple<int, std::uint64_t, std::size_t, std::size_t>;
  std::multimap<Turn, Job> files;
  /// Jobs of a mount whose readers all wait, by mount (with a file's turn): handed out again once
  /// one of its readers answers in this call.
  std::map<std::string, std::vector<std::pair<std::optional<Turn>, Job>>> held;
  bool rootListed = false;
  std::set<fs::path> calendarsListed;
  std::set<fs::path> done;       // read, or held in memory, for this call
  std::set<fs::path> unsettled;  // read in a version that may still be being written
  std::map<fs::path, std::vector<CalendarReading::EventRead>> read;  // what a read not kept gave
  std::set<fs::path> readThrough;  // files read through in this call (given up included)
  std::map<fs::path, std::string> why;  // what failed in this call (a folder or a file), in words
  bool failed = false;  // something failed, or was left: the read is not complete
  bool noReader = false;
  /// Files are handed out once the record has been read, or half the call has gone.
  double filesFrom = 0;
  bool storeAsked = false;   // the desktop's calendar store may run, and is asked
  bool storeListed = false;  // and was listed in this call
};

/// What a call hands back, as it is put together from the folder and the store as last listed.
struct EventKitCalendar::Assembly {
  Read read;
  std::size_t bytes = 0;  // said by the events handed back
  std::set<fs::path> calendarsPresent, filesPresent;
  std::set<fs::path> finished;  // the folder's calendars read through
  std::set<fs::path> storePresent{kStorePath};
};

EventKitCalendar::EventKitCalendar(fs::path folder, CalendarAccessSetting& access, Calendar calendar, fs::path reader,
                                   double settled, Stopwatch stopwatch, fs::path givenUp, Stopwatch wallClock,
                                   CalendarReadBounds bounds)
    : folder_(folder),
      nextFolder_(std::move(folder)),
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
      drainer_([this] { drain(); }) {}

EventKitCalendar::~EventKitCalendar() {
  {
    const std::lock_guard lock(drainGuard_);
    closing_ = true;
  }
  drainWake_.notify_all();
  drainer_.join();
  // What changed in the record is written, and waited for a moment so that a restart finds it; a
  // cache folder that does not answer holds only its reader, which goes with the others.
  if (stopped_) return;
  const std::lock_guard lock(reading_);
  const double until = steadySeconds() + 1;
  // A write under way is waited for, then what changed since is written, until the moment is up.
  while (steadySeconds() < until) {
    saveRecord(stopwatch_() + 1);
    Slot* saving = nullptr;
    for (auto& slot : slots_)
      if (slot->job && slot->job->kind == Job::Kind::record) saving = slot.get();
    if (!saving) break;
    auto result = answerOf(*saving, stopwatch_());
    if (result.status == CalendarReaderProcess::Result::Status::pending) {
      pollfd readable{saving->process->descriptor(), POLLIN, 0};
      ::poll(&readable, 1, 20);
      continue;
    }
    Call call;
    takeRecord(call, *saving->job, result);
    saving->job.reset();
  }
}

std::string EventKitCalendar::mountOf(const Job& job) const {
  if (job.kind == Job::Kind::file) return fmt::format("device {}", job.stamp[0]);
  if (job.kind == Job::Kind::record) return "folder " + job.path.parent_path().string();
  std::int64_t device = 0;
  if (job.kind == Job::Kind::root) device = root_.device;
  else if (const auto it = calendars_.find(job.path); it != calendars_.end()) device = it->second.device;
  return device != 0 ? fmt::format("device {}", device) : "folder " + job.path.string();
}

std::size_t EventKitCalendar::heldOn(const std::string& mount, double now) const {
  // A reader at work (a large file's parse) holds nothing: only one that waits counts.
  std::size_t held = 0;
  for (const auto& slot : slots_)
    if (slot->job && now - slot->since >= stallAfter && mountOf(*slot->job) == mount &&
        processState(slot->process->pid()).first != 'R')
      ++held;
  for (auto it = letGo_.begin(); it != letGo_.end();) {
    if (!CalendarReaderProcess::lingers(it->second.pid)) {
      it = letGo_.erase(it);
      continue;
    }
    held += it->second.mount == mount;
    ++it;
  }
  return held;
}

CalendarReaderProcess::Result EventKitCalendar::answerOf(Slot& slot, double deadline) const {
  if (slot.answer) {
    auto answer = std::move(*slot.answer);
    slot.answer.reset();
    return answer;
  }
  return slot.process->wait(deadline);
}

void EventKitCalendar::drain() {
  // A reader writes its answer as it goes; one whose job outlasts a call would otherwise wait on
  // its full stream until the next call, a minute or more later. Calls come first: this takes the
  // readers only between them, and sleeps while none has a job.
  std::vector<pollfd> readers;
  while (!closing_ && !stopped_) {
    readers.clear();
    if (!reading_.try_lock()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    {
      const std::lock_guard lock(reading_, std::adopt_lock);
      for (auto& slot : slots_) {
        if (!slot->job || slot->answer) continue;
        pollfd readable{slot->process->descriptor(), POLLIN, 0};
        if (readable.fd < 0) continue;
        if (::poll(&readable, 1, 0) > 0) {
          auto result = slot->process->wait(stopwatch_() - 1);
          if (result.status != CalendarReaderProcess::Result::Status::pending) {
            slot->answer = std::move(result);
            continue;
          }
        }
        readers.push_back(readable);
      }
    }
    if (readers.empty()) {
      std::unique_lock wait(drainGuard_);
      drainWake_.wait(wait, [this] { return jobsLeft_ || closing_ || stopped_; });
      jobsLeft_ = false;
      continue;
    }
    // Until a reader says more, a quarter of a second at most (a descriptor a call closes
    // meanwhile may not end the wait); a reader that says more at once is taken a moment later.
    const auto looked = std::chrono::steady_clock::now();
    ::poll(readers.data(), readers.size(), 250);
    if (std::chrono::steady_clock::now() - looked < std::chrono::milliseconds(10))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void EventKitCalendar::sayEndings() const {
  for (const auto& slot : slots_)
    for (const auto& ending : slot->process->takeEndings())
      Log::category("calendar")->warn("calendar {}; what it did is done again", ending);
}

EventKitCalendar::Slot* EventKitCalendar::freeReader(Call* call, double deadline) const {
  Slot* free = nullptr;
  for (auto& slot : slots_)
    if (!slot->job) {
      free = slot.get();
      break;
    }
  if (!free) {
    if (slots_.size() >= maxReaders) return nullptr;
    const std::lock_guard guard(processes_);
    slots_.push_back(std::make_unique<Slot>());
    slots_.back()->process = std::make_unique<CalendarReaderProcess>(reader_, calendar_.timeZoneId(), stopwatch_);
    free = slots_.back().get();
  }
  for (int attempt = 0; attempt < kTriesPerCall; ++attempt) {
    if (free->process->start(deadline)) {
      said_.erase("reader");
      return free;
    }
    if (stopped_ || stopwatch_() >= deadline) return nullptr;
  }
  sayOnce("reader", "calendar reader not started: " + free->process->startError());
  if (call) {
    call->why[folder_] = "the calendar reader program couldn't start: " + free->process->startError();
    call->noReader = true;
  }
  return nullptr;
}

bool EventKitCalendar::saveRecord(double deadline) const {
  using Op = CalendarReading::RecordRequest::Op;
  if (stopped_ || givenUpRecord_.file().empty()) return true;
  for (const auto& slot : slots_)
    if (slot->job && slot->job->kind == Job::Kind::record && slot->job->op == Op::save) return true;
  auto text = givenUpRecord_.toWrite();
  if (!text) return true;
  Job job{Job::Kind::record, givenUpRecord_.file()};
  job.op = Op::save;
  job.text = std::move(*text);
  const double now = stopwatch_();
  Slot* slot = heldOn(mountOf(job), now) < maxReadersPerMount ? freeReader(nullptr, deadline) : nullptr;
  if (!slot || !slot->process->begin(CalendarReading::RecordRequest{Op::save, job.path.string(), job.text, 0})) {
    if (slot) slot->process->abandon();
    givenUpRecord_.rewrite();
    return false;
  }
  slot->job = std::move(job);
  slot->since = now;
  slot->seen.reset();
  slot->answer.reset();
  return true;
}

void EventKitCalendar::takeRecord(Call& call, Job& job, CalendarReaderProcess::Result& result) const {
  using Op = CalendarReading::RecordRequest::Op;
  using Status = CalendarReaderProcess::Result::Status;
  if (result.status == Status::stopped) return;
  if (result.status != Status::read || !result.record) {
    // Ended without a word: asked again, a few times in a call; what was to be written is
    // written with the next change.
    if (job.op == Op::save) givenUpRecord_.rewrite();
    else if (job.op == Op::load && ++job.kills < kTriesPerCall) call.listings.push_front(std::move(job));
    return;
  }
  const auto& done = *result.record;
  switch (job.op) {
    case Op::load:
      if (auto why = givenUpRecord_.load(done.failure, done.text)) {
        Job aside{Job::Kind::record, job.path};
        aside.op = Op::setAside;
        aside.text = std::move(*why);
        call.listings.push_front(std::move(aside));
      }
      break;
    case Op::save:
      if (done.failure)
        sayOnce("record", fmt::format("calendar: the record of what was given up is not saved: {}", done.failure->what));
      else said_.erase("record");
      break;
    case Op::setAside:
      if (done.failure)
        Log::category("store")->error("{} unreadable ({}) and not moved: {}", job.path.filename().string(), job.text,
                                      done.failure->what);
      else Log::category("store")->error("{}", done.text);
      break;
  }
}

void EventKitCalendar::dropKept(FileState& state) const {
  if (state.kept) keptBytes_ -= state.bytes;
  state.kept = false;
  state.events.clear();
  state.bytes = 0;
}

void EventKitCalendar::setFolder(fs::path folder) {
  const std::lock_guard guard(folderGuard_);
  nextFolder_ = std::move(folder);
}

fs::path EventKitCalendar::folder() const {
  const std::lock_guard guard(folderGuard_);
  return nextFolder_;
}

void EventKitCalendar::takeFolder() const {
  fs::path next;
  {
    const std::lock_guard guard(folderGuard_);
    next = nextFolder_;
  }
  if (next == folder_) return;
  Log::category("calendar")->info("calendar folder now {}", Log::priv(next.string()));
  folder_ = std::move(next);
  // Readers still at the last folder are let go; nothing read there stands for the new one. The
  // desktop's calendar store stays as it was.
  auto ofStore = [](JobKind kind) { return kind == JobKind::storeList || kind == JobKind::storeCalendar; };
  for (auto& slot : slots_)
    if (slot->job && !ofStore(slot->job->kind)) {
      slot->process->abandon();
      slot->job.reset();
    }
  root_ = CalendarReading::Listing();
  calendars_.clear();
  for (auto file = files_.begin(); file != files_.end();) {
    if (isStorePath(file->first)) {
      ++file;
      continue;
    }
    dropKept(file->second);
    file = files_.erase(file);
  }
  stalls_.clear();
  said_.clear();
}

std::vector<CalendarSeen> EventKitCalendar::seen(const Call& call, const std::set<fs::path>& finished) const {
  // What failed under a path (itself or a file of it), in words.
  auto whyAt = [&](const fs::path& path) -> std::string {
    for (const auto& [at, why] : call.why)
      if (at == path || at.parent_path() == path) return why;
    return {};
  };
  // A slow read moves on at every call; one that fails, or does not answer, moves on no further.
  auto stalled = [&](const fs::path& path, bool done, bool movedOn) {
    int& count = stalls_[path];
    count = done || movedOn ? 0 : count + 1;
    return count >= failedAfter;
  };
  std::vector<CalendarSeen> seen;
  if (stalled(folder_, call.rootListed, false)) {
    const auto at = call.why.find(folder_);
    const std::string why = at != call.why.end() ? at->second : std::string();
    seen.push_back({folder_.string(), CalendarSeen::Origin::folder, CalendarSeen::State::failed,
                    why.empty() ? std::string("doesn't answer") : why});
  }
  std::set<fs::path> present{folder_};
  for (const auto& entry : root_.entries) {
    const fs::path calendar = folder_ / entry.name;
    present.insert(calendar);
    const auto listed = calendars_.find(calendar);
    CalendarSeen one{listed != calendars_.end() && !listed->second.title.empty() ? listed->second.title : entry.name};
    const bool done = finished.count(calendar) > 0;
    const bool movedOn = std::any_of(call.readThrough.begin(), call.readThrough.end(),
                                     [&](const fs::path& file) { return file.parent_path() == calendar; });
    if (stalled(calendar, done, movedOn)) {
      one.state = CalendarSeen::State::failed;
      one.failure = whyAt(calendar);
      if (one.failure.empty()) one.failure = "doesn't answer";
    } else {
      one.state = done ? CalendarSeen::State::read : CalendarSeen::State::reading;
    }
    seen.push_back(std::move(one));
  }
  std::erase_if(stalls_, [&](const auto& s) {
    return !present.count(s.first) && !isStorePath(s.first);
  });
  return seen;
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
  {
    const std::lock_guard lock(drainGuard_);
    stopped_ = true;
  }
  drainWake_.notify_all();
  const std::lock_guard lock(processes_);
  for (auto& slot : slots_) slot->process->stop();
}

bool EventKitCalendar::underWay(JobKind kind, const fs::path& path) const {
  return std::any_of(slots_.begin(), slots_.end(),
                     [&](const auto& slot) { return slot->job && slot->job->kind == kind && slot->job->path == path; });
}

bool EventKitCalendar::stillLetGo(const fs::path& path) const {
  const auto it = letGo_.find(path);
  if (it == letGo_.end()) return false;
  if (CalendarReaderProcess::lingers(it->second.pid)) return true;
  letGo_.erase(it);
  return false;
}

void EventKitCalendar::sayOnce(const std::string& what, const std::string& line) const {
  auto& last = said_[what];
  if (last == line) return;
  // The store, or one of its calendars, that is stuck is said so once until it answers again,
  // whether its reader waits or its request ends in the bus's time-out, turn by turn.
  if (!last.empty() && isStorePath(what)) return;
  last = line;
  Log::category("calendar")->warn("{}", line);
}

void EventKitCalendar::storeSilent(const Job& job) const {
  // A request of a period that is over (handed out before the store answered again) ends it no
  // second time, whichever way it ends now.
  if (storeStuck_ || job.handed < storeBack_) return;
  storeStuck_ = true;
  storeStuckAt_ = stopwatch_();
  storeStuckOn_ = job.kind;
  Log::category("calendar")->warn(
      "calendar: the desktop's calendar store does not answer (first: {}); what it gave before is used until it "
      "answers",
      job.kind == Job::Kind::storeList ? std::string("its list of calendars") : describe(job.kind, job.path));
}

void EventKitCalendar::storeAnswered(const Job& job) const {
  // Only a request of the kind that got stuck (the list of calendars, or a calendar: the store
  // answers each through a service of its own), handed out after it did, says that it answers
  // again.
  if (!storeStuck_ || job.kind != storeStuckOn_ || job.handed < storeStuckAt_) return;
  storeStuck_ = false;
  storeBack_ = job.handed;
}

std::string EventKitCalendar::describe(JobKind kind, const fs::path& path) const {
  if (kind == JobKind::storeList) return "the desktop's calendar store";
  if (kind == JobKind::storeCalendar) {
    for (const auto& c : store_.calendars)
      if (storePath(c.uid) == path) return fmt::format("the desktop's calendar \"{}\"", Log::priv(c.title));
  }
  return Log::priv(path.string());
}

void EventKitCalendar::takeStoreListing(Call& call, const Job& job, const CalendarReading::StoreListing& listing) const {
  using State = CalendarReading::StoreListing::State;
  if (listing.state == State::stuck) {
    // Not listed in the bus's time: its calendars as last listed, and the read is not complete.
    storeSilent(job);
    call.why[kStorePath] = "doesn't answer";
    call.failed = true;
  } else if (listing.state == State::failed) {
    // Not listed: its calendars as last listed, and the read is not complete.
    storeAnswered(job);
    sayOnce(kStorePath.string(), fmt::format("calendar: the desktop's calendar store could not be listed ({}); its "
                                             "calendars are read as last listed",
                                             Log::priv(listing.failure)));
    call.why[kStorePath] = "the calendar service couldn't list its calendars";
    call.failed = true;
  } else {
    storeAnswered(job);
    said_.erase(kStorePath.string());
    store_ = listing;
    call.storeListed = true;
  }
  for (std::size_t i = 0; i < store_.calendars.size(); ++i) {
    const fs::path path = storePath(store_.calendars[i].uid);
    if (stillLetGo(path)) {
      call.failed = true;
      continue;
    }
    FileState& state = files_[path];
    // What is kept is asked again for the window it was read for, with its revision: a calendar
    // still at that revision is not read again.
    const bool keptHolds = state.kept && !state.revision.empty() && state.from <= call.from && call.to <= state.to &&
                           call.wall < state.lapses;
    Job job{Job::Kind::storeCalendar, path, 1'000'000 + i, 0, {}, keptHolds ? state.from : call.from,
            keptHolds ? state.askedUntil : call.until, 0, 0, keptHolds ? state.revision : std::string()};
    // A reader still at this calendar from an earlier call is taken up when it reads for this
    // window; otherwise it is let go.
    bool underWayHere = false;
    for (auto& slot : slots_) {
      if (!slot->job || slot->job->kind != Job::Kind::storeCalendar || slot->job->path != path) continue;
      if (slot->job->from <= call.from && call.to <= slot->job->until) {
        underWayHere = true;
        continue;
      }
      slot->process->abandon();
      slot->job.reset();
    }
    if (!underWayHere) call.files.emplace(std::tuple(1, state.lastRead, 0, job.calendar), std::move(job));
  }
}

void EventKitCalendar::queueFile(Call& call, const fs::path& calendar, const CalendarReading::Listing::Entry& entry,
                                 std::size_t place, std::size_t index) const {
  const fs::path path = calendar / entry.name;
  if (entry.error != 0) {
    // Not looked at: what an earlier read gave stands, and the read is not complete.
    sayOnce(path.string(), fmt::format("calendar file not looked at ({}): {}", failureText(entry.error),
                                       Log::priv(path.string())));
    call.why[path] = failureText(entry.error);
    call.failed = true;
    return;
  }
  if (stillLetGo(path)) {
    call.failed = true;
    return;
  }
  FileState& state = files_[path];
  if (state.stamp != entry.stamp) {
    // A new version: what the last one gave stays until this one is read.
    state.stamp = entry.stamp;
    state.stampSeen = stopwatch_();
    state.givenUp = false;
  }
  if (state.grew == entry.stamp) {
    // It gave more than its size while it was read, and is still that version (a stream that
    // never ends): not read again until it changes, and the read is not complete.
    call.failed = true;
    return;
  }
  if (!state.unrecorded.empty() && call.wall >= state.unrecordedAt + CalendarGivenUp::retryAfter) {
    state.unrecorded.clear();
    state.lapses = call.wall;
  }
  const bool keptHolds = state.kept && state.keptStamp == state.stamp && state.from <= call.from &&
                         call.to <= state.to && call.wall < state.lapses;
  if ((state.givenUp && call.wall < state.lapses) || keptHolds) {
    call.done.insert(path);
    return;
  }
  // A reader still at this file for an earlier call is taken up when it reads this version for
  // this window; otherwise it is let go.
  for (auto& slot : slots_) {
    if (!slot->job || slot->job->kind != Job::Kind::file || slot->job->path != path) continue;
    if (slot->job->stamp == entry.stamp && slot->job->from <= call.from && call.to <= slot->job->until) return;
    slot->process->abandon();
    slot->job.reset();
  }
  // The file read through longest ago first, and among those never read, one of each calendar
  // in turn, so that each has its turn however the others behave.
  call.files.emplace(std::tuple(1, state.lastRead, place, index),
                     Job{Job::Kind::file, path, index, place, entry.stamp, call.from, call.until, 0, 0});
}

void EventKitCalendar::takeListing(Call& call, const Job& job, const CalendarReading::Listing& listing) const {
  const bool gone = listing.error == ENOENT;
  const bool failed = listing.error != 0 && !gone;
  if (listing.cut) {
    sayOnce(job.path.string(), fmt::format("calendar folder holds more than {} entries; the rest are not read: {}",
                                           CalendarReading::maxListing, Log::priv(job.path.string())));
    call.failed = true;
  }
  if (failed) {
    // Not listed: as it was last listed, and the read is not complete.
    sayOnce(job.path.string(), fmt::format("calendar folder not listed ({}): {}", failureText(listing.error),
                                           Log::priv(job.path.string())));
    call.why[job.path] = failureText(listing.error);
    call.failed = true;
  } else if (!listing.cut) {
    said_.erase(job.path.string());
  }
  if (job.kind == Job::Kind::root) {
    if (!failed) {
      root_ = gone ? CalendarReading::Listing() : listing;
      call.rootListed = true;
      rootListedOnce_ = true;
    }
    for (const auto& entry : root_.entries) {
      const fs::path calendar = folder_ / entry.name;
      if (stillLetGo(calendar)) call.failed = true;
      else if (!underWay(Job::Kind::calendar, calendar)) call.listings.push_back(Job{Job::Kind::calendar, calendar});
    }
    return;
  }
  if (failed) return;
  const auto& listed = calendars_[job.path] = gone ? CalendarReading::Listing() : listing;
  call.calendarsListed.insert(job.path);
  std::size_t index = 0;
  for (const auto& entry : root_.entries) {
    if (folder_ / entry.name == job.path) break;
    ++index;
  }
  for (std::size_t place = 0; place < listed.entries.size(); ++place)
    queueFile(call, job.path, listed.entries[place], place, index);
}

bool EventKitCalendar::take(Call& call, const Job& job, CalendarReaderProcess::Result& result) const {
  using Status = CalendarReaderProcess::Result::Status;
  using CalendarReading::GiveUp;
  const auto log = Log::category("calendar");
  const fs::path& file = job.path;
  FileState& state = files_[file];
  if (state.stamp != job.stamp) return true;  // listed anew since: that version is read instead
  // A store calendar's warnings say what the store keeps, which each of its reads finds again:
  // said once in a run.
  for (const auto& line : result.warnings)
    if (job.kind != Job::Kind::storeCalendar) log->warn("{}", line);
    else if (storeWarnings_.insert(file.string() + '\n' + line).second)
      log->warn("calendar: {}: {}", describe(job.kind, file), line);
  if (result.warningsLeftOut > 0) log->warn("calendar: {} more warnings of a file", result.warningsLeftOut);
  // When the first give-up it holds lapses: those in the record, and those left out for the run.
  auto lapses = [&] {
    const double recorded = givenUpRecord_.nextLapse(file, wallClock_());
    return state.unrecorded.empty() ? recorded : std::min(recorded, state.unrecordedAt + CalendarGivenUp::retryAfter);
  };
  auto giveUpFile = [&] {
    state.givenUp = true;
    state.lapses = lapses();
    dropKept(state);
    state.lastRead = calls_;
    call.done.insert(file);
    call.readThrough.insert(file);
    return true;
  };
  if (result.failure) {
    // No read: what an earlier read gave stands, and the read is not complete. A version that
    // gave more than its size is not read again.
    if (result.failure->grew && result.failure->stamp == job.stamp) state.grew = job.stamp;
    const std::string why = failureText(result.failure->error, result.failure->what);
    if (job.kind == Job::Kind::storeCalendar) {
      call.why[file] = plainStoreFailure(result.failure->error);
      if (result.failure->error == ETIMEDOUT) {
        storeSilent(job);
      } else {
        storeAnswered(job);
        sayOnce(file.string(), fmt::format("calendar: {} not read ({})", describe(job.kind, file), Log::priv(why)));
      }
    } else {
      call.why[file] = why;
      sayOnce(file.string(), fmt::format("calendar file not read ({}): {}", why, Log::priv(file.string())));
    }
    call.failed = true;
    return true;
  }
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
    case Status::failed: return false;  // nothing is blamed: read again
    case Status::tooMuch:
      // More than the application keeps: not read, and the read is not complete.
      sayOnce(file.string(), fmt::format("calendar file not read (its events say more than {} MB): {}",
                                         maxBytesKept >> 20, Log::priv(file.string())));
      call.why[file] = fmt::format("its events say more than {} MB", maxBytesKept >> 20);
      call.failed = true;
      return true;
    case Status::gaveUp: {
      const auto& last = result.gaveUp.back();
      // A file with more events given up than the record holds for one file is given up whole,
      // so that no give-up makes room by forgetting another, which would then be read again.
      if (givenUpRecord_.fileFull(file)) {
        if (result.fileKey) givenUpRecord_.replace(file, *result.fileKey, wallClock_());
        log->warn("calendar: a file gave up more than {} of its events and is given up whole for a week, or until it "
                  "changes: {}",
                  CalendarGivenUp::maxEntriesPerFile, Log::priv(file.string()));
        return giveUpFile();
      }
      // The record full (of other files' give-ups, which it keeps): this one is left out for the
      // run alone, without forgetting any, and a restart or a week tries it again.
      bool fresh;
      if (givenUpRecord_.full()) {
        fresh = std::find(state.unrecorded.begin(), state.unrecorded.end(), last.key) == state.unrecorded.end();
        if (fresh && state.unrecorded.empty()) state.unrecordedAt = wallClock_();
        if (fresh) state.unrecorded.push_back(last.key);
      } else {
        fresh = givenUpRecord_.add(file, last.key, wallClock_());
      }
      if (fresh) {
        const char* why = last.reason == GiveUp::Reason::processorTime ? "took more than its"
                          : last.reason == GiveUp::Reason::crashed    ? "crashed the reader within its"
                                                                      : "took more memory than the reader has within its";
        log->warn("calendar: {} {} {:g} s of processor time and is given up for a week, or until it changes: {}",
                  last.parse ? "a file's parse" : "an event or time zone", why,
                  last.reason == GiveUp::Reason::processorTime ? last.amount
                  : last.parse                                 ? job.parseSeconds
                                                               : bounds_.eventSeconds,
                  Log::priv(file.string()));
      }
      if (last.parse) return giveUpFile();
      return false;  // the rest of the file is read at once, without that event
    }
  }
  said_.erase(file.string());
  if (job.kind == Job::Kind::storeCalendar) storeAnswered(job);
  // Asked to leave the whole file out: it was given up before.
  if (result.fileKey && std::find(result.skipped.begin(), result.skipped.end(), *result.fileKey) != result.skipped.end())
    return giveUpFile();
  const auto& outcome = result.outcome;
  if (outcome.changed || outcome.stamp != job.stamp) return false;  // changed while it was read: read again
  // A file changed in the last seconds may still be being written, or change again within the
  // same time stamp (file times are coarse): what it gives now is used, but neither kept nor
  // complete, until it has been still for a while, or seen unchanged for that long (a time stamp
  // ahead of this machine's clock), or it holds what an earlier read found.
  const bool sameContent = result.fileKey && state.content == result.fileKey;
  const bool seenStill = stopwatch_() - state.stampSeen >= settled_;
  const bool settled = changedLongAgo(state.stamp, settled_) || seenStill || sameContent;
  if (!settled) call.unsettled.insert(file);
  const double coverage = std::isnan(outcome.coverage.secondsSince1970) ? call.from.secondsSince1970
                                                                         : outcome.coverage.secondsSince1970;
  state.content = result.fileKey;
  state.lastRead = calls_;
  std::size_t bytes = 0;
  for (const auto& e : result.events) bytes += e.bytes();
  dropKept(state);
  if (settled && keptBytes_ + bytes <= maxBytesKept) {
    state.kept = true;
    state.keptStamp = state.stamp;
    state.lapses = lapses();
    state.from = call.from;
    state.to = std::min(call.until, Date(coverage));
    state.events = std::move(result.events);
    state.bytes = bytes;
    state.revision = result.revision;
    state.askedUntil = job.until;
    keptBytes_ += bytes;
  } else {
    call.read[file] = std::move(result.events);
  }
  call.done.insert(file);
  call.readThrough.insert(file);
  if (job.kind == Job::Kind::storeCalendar) ++lastReads_;  // read anew, not found unchanged
  return true;
}

void EventKitCalendar::collect(Call& call, Slot& slot, CalendarReaderProcess::Result& result) const {
  using Status = CalendarReaderProcess::Result::Status;
  Job job = std::move(*slot.job);
  slot.job.reset();
  if (result.status == Status::stopped) return;
  // A reader of its mount answered: the jobs that waited for one go back to their turn.
  if (const auto held = call.held.find(mountOf(job)); held != call.held.end()) {
    for (auto& [turn, waiting] : held->second) {
      if (turn) call.files.emplace(*turn, std::move(waiting));
      else call.listings.push_back(std::move(waiting));
    }
    call.held.erase(held);
  }
  if (job.kind == Job::Kind::record) return takeRecord(call, job, result);
  const bool unexplained = result.status == Status::ended || result.status == Status::failed ||
                           result.status == Status::tooMuch;
  if (job.kind == Job::Kind::storeList) {
    if (!unexplained && result.storeListing) takeStoreListing(call, job, *result.storeListing);
    else if (++job.kills < kTriesPerCall) call.listings.push_front(std::move(job));
    else call.failed = true;
    return;
  }
  if (job.kind == Job::Kind::storeCalendar && result.status == Status::read && result.unchanged) {
    // Still at the revision read before: what was kept holds.
    storeAnswered(job);
    FileState& state = files_[job.path];
    if (state.kept && state.revision == result.revision) {
      state.lastRead = calls_;
      said_.erase(job.path.string());
      call.done.insert(job.path);
    } else {
      job.revision.clear();
      call.files.emplace(std::tuple(0, 0, 0, 0), std::move(job));
    }
    return;
  }
  if (job.kind != Job::Kind::file && job.kind != Job::Kind::storeCalendar) {
    if (!unexplained && result.listing) {
      takeListing(call, job, *result.listing);
    } else if (++job.kills < kTriesPerCall) {
      call.listings.push_front(std::move(job));
    } else {
      call.failed = true;
    }
    return;
  }
  if (take(call, job, result)) return;
  if (unexplained || result.status == Status::read) ++job.kills;
  if (job.kills < kTriesPerCall) call.files.emplace(std::tuple(0, 0, 0, 0), std::move(job));
  else call.failed = true;
}

EventKitCalendar::Call EventKitCalendar::beginCall(Date from, Date to) const {
  Call call;
  call.from = from;
  call.to = to;
  // Read for a week more than asked, so that the next windows come from memory while the files
  // stay as they are.
  call.until = std::max(to, from + cachedAhead);
  call.ends = stopwatch_() + maxSecondsPerCall;
  call.wall = wallClock_();

  // Readers that ended or were stopped since the last call are let go; what they did is done
  // again. The folder is listed anew unless a listing of it is under way.
  for (auto& slot : slots_)
    if (slot->process->lost() && !slot->answer) slot->job.reset();
  sayEndings();
  // The record is read first; the first call hands out no file before it has come, or before
  // half its time has gone: a cache folder that does not answer costs later calls nothing.
  using RecordOp = CalendarReading::RecordRequest::Op;
  const bool recordAsked = std::any_of(slots_.begin(), slots_.end(), [](const auto& slot) {
    return slot->job && slot->job->kind == Job::Kind::record && slot->job->op != RecordOp::save;
  });
  if (!givenUpRecord_.merged() && !recordAsked && !stillLetGo(givenUpRecord_.file())) {
    Job load{Job::Kind::record, givenUpRecord_.file()};
    load.op = RecordOp::load;
    call.listings.push_back(std::move(load));
  }
  call.filesFrom = calls_ == 1 ? call.ends - maxSecondsPerCall / 2 : 0;
  if (!underWay(Job::Kind::root, folder_) && !stillLetGo(folder_)) call.listings.push_back(Job{Job::Kind::root, folder_});
  // The desktop's calendar store, where this session may have one; without, there is none, and
  // that is no failure.
  call.storeAsked = sessionBusThere();
  if (!call.storeAsked) store_ = CalendarReading::StoreListing{CalendarReading::StoreListing::State::absent, {}, {}};
  else if (!underWay(Job::Kind::storeList, kStorePath) && !stillLetGo(kStorePath))
    call.listings.push_back(Job{Job::Kind::storeList, kStorePath});
  return call;
}

std::optional<EventKitCalendar::Job> EventKitCalendar::nextJob(Call& call, double now) const {
  std::map<std::string, bool> open;  // per mount: whether it may take another job
  // Whether the job may go now; else it waits with its mount's others.
  auto mayTake = [&](Job& job, std::optional<Call::Turn> turn) {
    const std::string mount = mountOf(job);
    auto it = open.find(mount);
    if (it == open.end()) it = open.emplace(mount, heldOn(mount, now) < maxReadersPerMount).first;
    if (!it->second) call.held[mount].emplace_back(turn, std::move(job));
    return it->second;
  };
  while (!call.listings.empty()) {
    Job job = std::move(call.listings.front());
    call.listings.pop_front();
    if (mayTake(job, std::nullopt)) return job;
  }
  if (!givenUpRecord_.merged() && now < call.filesFrom) return std::nullopt;
  while (!call.files.empty()) {
    const auto turn = call.files.begin()->first;
    Job job = std::move(call.files.begin()->second);
    call.files.erase(call.files.begin());
    if (mayTake(job, turn)) return job;
  }
  return std::nullopt;
}

bool EventKitCalendar::filesHeld(const Call& call) const {
  return !givenUpRecord_.merged() && stopwatch_() < call.filesFrom && !call.files.empty();
}

bool EventKitCalendar::letGoOldest(Call& call, double now) const {
  // All readers held: the one that has not answered longest is let go (killed; one stuck in the
  // kernel ends when its mount answers, and counts against that mount until then), and what it
  // did is not asked again before.
  Slot* oldest = nullptr;
  for (auto& slot : slots_)
    if (now - slot->since >= 2 * maxSecondsPerCall && (!oldest || slot->since < oldest->since)) oldest = slot.get();
  if (!oldest) return false;
  letGo_[oldest->job->path] = LetGo{oldest->process->pid(), mountOf(*oldest->job)};
  oldest->process->abandon();
  oldest->job.reset();
  call.failed = true;
  return true;
}

bool EventKitCalendar::send(Slot& free, Job& job, const Call& call) const {
  if (job.kind == Job::Kind::record)
    return free.process->begin(CalendarReading::RecordRequest{job.op, job.path.string(), job.text, call.wall});
  if (job.kind == Job::Kind::file) {
    ++lastReads_;
    const double megabytes = static_cast<double>(job.stamp[2]) / (1024.0 * 1024.0);
    job.parseSeconds = bounds_.parseSeconds + bounds_.parseSecondsPerMegabyte * megabytes;
    CalendarReading::Request request{job.path.string(), job.from, job.until, job.parseSeconds,
                                     bounds_.eventSeconds, givenUpRecord_.keys(job.path, wallClock_())};
    const auto& unrecorded = files_[job.path].unrecorded;
    request.skip.insert(request.skip.end(), unrecorded.begin(), unrecorded.end());
    // A file says at most what the application keeps, and a few warnings.
    return free.process->begin(request, maxBytesKept + 1024 * 1024);
  }
  if (job.kind == Job::Kind::storeCalendar) {
    // A calendar of the store: its size is known only once the store has given it, so its
    // parse has the bound of a small file; each event has its own.
    job.parseSeconds = bounds_.parseSeconds;
    const CalendarReading::Request request{job.path.string().substr(kStorePath.string().size()), job.from,
                                           job.until, job.parseSeconds, bounds_.eventSeconds,
                                           givenUpRecord_.keys(job.path, wallClock_())};
    return free.process->begin(CalendarReading::StoreRequest{request, job.revision}, maxBytesKept + 1024 * 1024);
  }
  if (job.kind == Job::Kind::storeList) return free.process->beginStoreList();
  return free.process->begin(CalendarReading::ListRequest{job.path.string(), job.kind == Job::Kind::calendar});
}

void EventKitCalendar::handOut(Call& call) const {
  // At most `readers` at work that have not taken long, and a reader of their own beside those
  // that have, up to `maxReaders`.
  while (!call.noReader && !stopped_ && (!call.listings.empty() || (!call.files.empty() && !filesHeld(call)))) {
    const double now = stopwatch_();
    std::size_t working = 0;
    bool anyFree = false;
    for (auto& slot : slots_) {
      if (!slot->job) anyFree = true;
      else if (now - slot->since < stallAfter) ++working;
    }
    if (working >= readers) return;
    if (!anyFree && slots_.size() >= maxReaders && !letGoOldest(call, now)) return;
    auto next = nextJob(call, now);
    if (!next) return;
    Job job = std::move(*next);
    Slot* free = freeReader(&call, call.ends);
    if (!free) {
      call.listings.push_front(std::move(job));
      return;
    }
    const bool listing = job.kind != Job::Kind::file && job.kind != Job::Kind::storeCalendar;
    if (!send(*free, job, call)) {
      free->process->abandon();
      if (++job.kills >= kTriesPerCall) call.failed = call.failed || job.kind != Job::Kind::record;
      else if (listing) call.listings.push_back(std::move(job));
      else call.files.emplace(std::tuple(2, 0, 0, 0), std::move(job));
      continue;
    }
    job.handed = now;
    free->job = std::move(job);
    free->since = now;
    free->seen.reset();
    free->answer.reset();
  }
}

void EventKitCalendar::runCall(Call& call) const {
  for (;;) {
    if (stopped_) break;
    saveRecord(call.ends);
    handOut(call);
    // Waited for: the jobs of this call, and those of earlier calls that have not taken two
    // whole calls yet. One that has (a mount that stalled) is taken up when it answers.
    std::vector<pollfd> ready;
    const double now = stopwatch_();
    bool waiting = !call.noReader && (!call.listings.empty() || !call.files.empty());
    bool answered = false;  // a reader answered between calls
    for (auto& slot : slots_) {
      if (!slot->job) continue;
      answered = answered || slot->answer;
      ready.push_back({slot->process->descriptor(), POLLIN, 0});
      // The record is not waited for: the first call holds its files for it instead.
      waiting = waiting || (now - slot->since < 2 * maxSecondsPerCall && slot->job->kind != Job::Kind::record);
      // A job that takes long: what its reader has done so far, to tell work from waiting.
      if (!slot->seen && now - slot->since >= stallAfter)
        slot->seen.emplace(processState(slot->process->pid()).second, slot->process->heard());
    }
    const bool last = !waiting || now >= call.ends;
    const double left = last || answered ? 0 : std::min(0.05, std::max(0.0, call.ends - now));
    ::poll(ready.data(), ready.size(), static_cast<int>(std::ceil(left * 1000)));
    bool taken = false;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      Slot& slot = *slots_[i];
      if (!slot.job) continue;
      auto result = answerOf(slot, stopwatch_() - 1);
      if (result.status == CalendarReaderProcess::Result::Status::pending) {
        // A reader stopped from outside is let go, and its job done again.
        if (stopwatch_() - slot.since >= stallAfter && slot.process->lost())
          result.status = CalendarReaderProcess::Result::Status::ended;
        else continue;
      }
      collect(call, slot, result);
      taken = true;
    }
    // What came last may call for more: it is handed out before the call ends.
    if (last && !(taken && now < call.ends)) break;
  }
}

void EventKitCalendar::addEvents(Assembly& into, const Call& call, const fs::path& file, const std::string& title,
                                 bool isBirthday) const {
  const auto fresh = call.read.find(file);
  const auto state = files_.find(file);
  const std::vector<EventRead>* events = fresh != call.read.end() ? &fresh->second
                                         : state != files_.end() && state->second.kept ? &state->second.events
                                                                                       : nullptr;
  if (!events) return;
  for (const auto& e : *events)
    for (double start : e.starts) {
      const Date at(start);
      if (!(at < call.to && (at >= call.from || at + e.length > call.from))) continue;
      into.bytes += e.id.size() + e.title.size() + title.size() + 64;
      if (into.bytes > maxBytesPerCall) {
        into.read.complete = false;
        continue;
      }
      into.read.events.push_back(e.occurrence(start));
      into.read.events.back().calendarTitle = title;
      into.read.events.back().isBirthday = isBirthday;
    }
}

void EventKitCalendar::addFolder(Assembly& into, const Call& call) const {
  // Each file gives what this call read of it, or else what an earlier read kept.
  for (const auto& rootEntry : root_.entries) {
    const fs::path calendar = folder_ / rootEntry.name;
    into.calendarsPresent.insert(calendar);
    const auto it = calendars_.find(calendar);
    if (!call.calendarsListed.count(calendar)) into.read.complete = false;
    if (it == calendars_.end()) continue;
    const auto& listing = it->second;
    bool calendarDone = call.calendarsListed.count(calendar) > 0 && !listing.cut;
    for (const auto& entry : listing.entries) {
      const fs::path file = calendar / entry.name;
      into.filesPresent.insert(file);
      if (!call.done.count(file) || call.unsettled.count(file)) into.read.complete = calendarDone = false;
      addEvents(into, call, file, listing.title, listing.isBirthday);
    }
    if (calendarDone) into.finished.insert(calendar);
  }
}

void EventKitCalendar::addStore(Assembly& into, const Call& call) const {
  // A store that runs and was not listed in this call leaves the read incomplete, as a folder does.
  if (call.storeAsked && !call.storeListed) into.read.complete = false;
  // The store itself, asked and not listed at several reads in a row, couldn't be read, nor
  // could its calendars that were not read.
  int& storeStalls = stalls_[kStorePath];
  storeStalls = !call.storeAsked || call.storeListed ? 0 : storeStalls + 1;
  const bool storeFailed = storeStalls >= failedAfter;
  const auto storeWhy = call.why.find(kStorePath);
  const std::string storeFailure = storeWhy != call.why.end() ? storeWhy->second : "doesn't answer";
  if (storeFailed && store_.calendars.empty())
    into.read.calendars.push_back({{}, CalendarSeen::Origin::store, CalendarSeen::State::failed, storeFailure});
  for (const auto& c : store_.calendars) {
    const fs::path path = storePath(c.uid);
    into.filesPresent.insert(path);
    CalendarSeen one{c.title, CalendarSeen::Origin::store, CalendarSeen::State::read, {}};
    // Two calendars of one title (a local "Personal" and an account's) are told apart by account.
    if (std::count_if(store_.calendars.begin(), store_.calendars.end(), [&](const auto& o) { return o.title == c.title; }) > 1)
      one.account = c.account;
    if (!call.done.count(path)) {
      into.read.complete = false;
      one.state = CalendarSeen::State::reading;
      // One read without its answer is no verdict: a calendar has failed when it did not answer
      // at several reads in a row, whether it failed, its reader waited, or no reader reached it
      // (the others held by the store).
      const auto why = call.why.find(path);
      if (++stalls_[path] >= failedAfter) {
        one.state = CalendarSeen::State::failed;
        one.failure = why != call.why.end() ? why->second : "doesn't answer";
      } else if (storeFailed) {
        one.state = CalendarSeen::State::failed;
        one.failure = storeFailure;
      }
    } else {
      stalls_.erase(path);
    }
    into.storePresent.insert(path);
    into.read.calendars.push_back(std::move(one));
    addEvents(into, call, path, c.title, c.isBirthday);
  }
}

void EventKitCalendar::forgetGone(const Assembly& made, const Call& call) const {
  // What is no longer in the folder is forgotten once the folder and all its calendars were listed.
  if (call.rootListed) std::erase_if(calendars_, [&](const auto& c) { return !made.calendarsPresent.count(c.first); });
  if (call.rootListed && call.calendarsListed.size() == made.calendarsPresent.size()) {
    for (auto f = files_.begin(); f != files_.end();) {
      if (made.filesPresent.count(f->first)) {
        ++f;
        continue;
      }
      dropKept(f->second);
      f = files_.erase(f);
    }
    givenUpRecord_.keepOnly(made.filesPresent);
  }
}

void EventKitCalendar::sayWaiting(Call& call, double now) const {
  // Said once while it lasts: a folder or file that does not answer (its reader waits, neither
  // working nor saying anything); the store once for a stuck period.
  for (const auto& slot : slots_) {
    if (!slot->job || now - slot->since < maxSecondsPerCall) continue;
    call.why.try_emplace(slot->job->path, "doesn't answer");
    const auto [state, ticks] = processState(slot->process->pid());
    const std::pair<long long, std::size_t> seen{ticks, slot->process->heard()};
    const bool working = state == 'R' || !slot->seen || *slot->seen != seen;
    slot->seen = seen;
    if (working) continue;
    const Job& job = *slot->job;
    if (job.kind == Job::Kind::storeList || job.kind == Job::Kind::storeCalendar) {
      storeSilent(job);
      continue;
    }
    const bool earlier = job.kind == Job::Kind::file || job.kind == Job::Kind::storeCalendar
                             ? files_.count(job.path) && files_.at(job.path).kept
                         : job.kind == Job::Kind::calendar ? calendars_.count(job.path) > 0
                         : job.kind == Job::Kind::root     ? rootListedOnce_
                                                           : false;
    sayOnce(job.path.string(),
            fmt::format("calendar: {} does not answer; {}", describe(job.kind, job.path),
                        earlier ? "what an earlier read gave is used until it does" : "it is read once it does"));
  }
}

void EventKitCalendar::leaveToDrainer() const {
  // What the readers still work on is taken as they say it, until the next call.
  if (std::any_of(slots_.begin(), slots_.end(), [](const auto& slot) { return slot->job && !slot->answer; })) {
    {
      const std::lock_guard lock(drainGuard_);
      jobsLeft_ = true;
    }
    drainWake_.notify_all();
  }
}

EventKitCalendar::Read EventKitCalendar::read(Date from, Date to, CalendarAccess access) const {
  const std::lock_guard lock(reading_);
  lastReads_ = 0;
  if (access != CalendarAccess::granted) return {};
  takeFolder();
  ++calls_;
  const auto log = Log::category("calendar");
  Call call = beginCall(from, to);
  try {
    runCall(call);
  } catch (const std::exception& e) {
    log->warn("calendar files unreadable: {}", Log::priv(e.what()));
    call.failed = true;
  }
  // What the readers still work on goes on, for a later call.

  // Assembled from the folder and the store as last listed.
  Assembly made;
  made.read.complete = call.rootListed && !call.failed && !stopped_ && call.listings.empty() && call.files.empty() &&
                       call.held.empty();
  addFolder(made, call);
  addStore(made, call);
  if (made.bytes > maxBytesPerCall)
    sayOnce("size", fmt::format("calendar: the events of the window say more than {} MB; the rest are left out",
                                maxBytesPerCall >> 20));
  else said_.erase("size");
  forgetGone(made, call);
  if (!stopped_) saveRecord(call.ends);
  sayEndings();
  const double now = stopwatch_();
  sayWaiting(call, now);
  Read& read = made.read;
  auto inFolder = seen(call, made.finished);
  read.calendars.insert(read.calendars.begin(), inFolder.begin(), inFolder.end());
  std::erase_if(stalls_, [&](const auto& s) { return isStorePath(s.first) && !made.storePresent.count(s.first); });
  if (read.complete) said_.erase("call");
  else if (now >= call.ends)
    sayOnce("call", fmt::format("calendar: the read took its {:g} s; the files left are read next time",
                                maxSecondsPerCall));
  CalendarReaderProcess::reapEnded();
  leaveToDrainer();
  std::stable_sort(read.events.begin(), read.events.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
  return std::move(made.read);
}
