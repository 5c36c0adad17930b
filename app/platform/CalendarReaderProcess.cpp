/*
 * Runs the calendar reader program as a child process behind a socket pair and gathers its answer
 * to one request at a time. `start` spawns it and waits for its `ready`, a `begin` sends the
 * request through `hand`, and `wait` takes messages from `next` until a closing one, a broken
 * rule, the child's end or the deadline. A pending result leaves the work in place for another
 * `wait`; otherwise `finish` closes it and keeps the child only if the status is `read`.
 * `pidMutex_` guards the pid between `stop` and the rest.
 */
#include "platform/CalendarReaderProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>

extern char** environ;

namespace {

/// The longest single wait: the stopwatch is looked at again after it, whatever it is.
constexpr double kLongestReaderWait = 0.05;

// send may take part of the bytes, hence the loop. MSG_NOSIGNAL turns a reader that has gone into
// a false here instead of a SIGPIPE that could end this process.
bool sendToReader(int socket, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

/// Readers killed and not reaped yet, of every object of this process.
std::mutex killedMutex;
// Until it is reaped, an ended child keeps its pid, so no entry here can come to mean another
// process.
std::vector<pid_t> killed;

}  // namespace

void CalendarReaderProcess::reapEnded() {
  const std::lock_guard lock(killedMutex);
  std::erase_if(killed, [](pid_t pid) {
    // With WNOHANG a 0 means still running, and the pid stays for the next call. ECHILD means
    // there is no such child to wait for any more, so it is dropped too.
    const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
  });
}

bool CalendarReaderProcess::lingers(pid_t pid) {
  // Called before the lock is taken, since it locks the same mutex itself.
  reapEnded();
  const std::lock_guard lock(killedMutex);
  return std::find(killed.begin(), killed.end(), pid) != killed.end();
}

CalendarReaderProcess::CalendarReaderProcess(std::filesystem::path program, std::string timeZoneId,
                                             Stopwatch stopwatch)
    : program_(std::move(program)), timeZoneId_(std::move(timeZoneId)), stopwatch_(std::move(stopwatch)) {}

CalendarReaderProcess::~CalendarReaderProcess() { abandon(); }

bool CalendarReaderProcess::lost() {
  pid_t pid;
  {
    const std::lock_guard lock(pidMutex_);
    pid = pid_;
  }
  if (pid <= 0) return false;
  siginfo_t info{};
  // With nothing to report, waitid still returns 0 and leaves `si_pid` at 0, hence the second
  // test. WNOWAIT only looks: the child stays to be reaped through `abandon`. A stopped reader
  // counts as lost too.
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WSTOPPED | WNOHANG | WNOWAIT) != 0 ||
      info.si_pid != pid)
    return false;
  // Has to come before `abandon`, which clears `pid_` and would put its own SIGKILL in place of
  // the real ending.
  noteEnding();
  abandon();
  return true;
}

void CalendarReaderProcess::awaitEnding() {
  // Waits about a second at most. After a broken stream there is no wait, as the reader may well
  // be running still.
  for (int tries = 0; tries < 1000 && !in_.broken() && !noteEnding(); ++tries) ::usleep(1000);
}

bool CalendarReaderProcess::noteEnding() {
  if (pid_ <= 0) return false;
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WSTOPPED | WNOHANG | WNOWAIT) != 0 || info.si_pid != pid_)
    return false;
  // One line per reader, however often it is looked at; `start` clears the flag for the next one.
  if (noted_) return true;
  noted_ = true;
  const std::string reader = "reader " + std::to_string(pid_) + " ";
  switch (info.si_code) {
    case CLD_EXITED: endings_.push_back(reader + "ended with status " + std::to_string(info.si_status)); break;
    case CLD_KILLED:
    case CLD_DUMPED: endings_.push_back(reader + "ended by signal " + std::to_string(info.si_status)); break;
    default: endings_.push_back(reader + "stopped by signal " + std::to_string(info.si_status)); break;
  }
  endings_.back() += " without being asked";
  return true;
}

bool CalendarReaderProcess::start(double deadline) {
  reapEnded();
  // Clears away a reader that has ended or stopped since its last use; otherwise the next line
  // would take it for a live one.
  lost();
  if (pid_ > 0) return true;
  if (stopped_) {
    startError_ = "stopped";
    return false;
  }
  std::string path = program_.string();
  if (::access(path.c_str(), F_OK) != 0) {
    startError_ = path + ": not found";
    return false;
  }
  if (::access(path.c_str(), X_OK) != 0) {
    startError_ = path + ": not executable";
    return false;
  }
  // `ends[0]` stays here and `ends[1]` goes to the reader. Our copy of the latter is closed after
  // the spawn: while it was open, the reader's end would not show as the end of the stream. Both
  // close on exec, but the copies made by dup2 do not.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    startError_ = std::strerror(errno);
    return false;
  }
  // The reader's end becomes its standard input and output; no other descriptor of ours goes
  // along, and it starts with the default signal handling.
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  // An ignored signal stays ignored across exec, so these are set back by name.
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string parent = std::to_string(::getpid());
  char* argv[] = {path.data(), parent.data(), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  ::close(ends[1]);
  // posix_spawn returns its error number and need not set errno.
  if (spawned != 0) {
    ::close(ends[0]);
    startError_ = path + ": " + std::strerror(spawned);
    return false;
  }
  {
    const std::lock_guard lock(pidMutex_);
    pid_ = pid;
  }
  socket_ = ends[0];
  // A fresh decoder, so no half message of an earlier reader is joined to the first bytes of this
  // one.
  in_ = CalendarReading::Decoder();
  heard_ = 0;
  noted_ = false;
  CalendarReading::Message message;
  const bool sent = sendToReader(socket_, CalendarReading::frame(CalendarReading::Kind::zone, timeZoneId_));
  // Running out of time here counts as a failed start as well: the reader is killed, not kept for
  // a later try.
  const Wait waited = sent ? next(message, deadline) : Wait::gone;
  if (waited != Wait::message || message.kind != CalendarReading::Kind::ready) {
    // One that ended before it was ready (killed from outside as it started) is said too.
    if (waited == Wait::gone) awaitEnding();
    startError_ = path + ": did not start";
    abandon();
    return false;
  }
  return true;
}

bool CalendarReaderProcess::begin(const CalendarReading::Request& request, std::size_t bytes) {
  using CalendarReading::Kind;
  return hand(Kind::request, CalendarReading::encode(request), Kind::end, bytes);
}

bool CalendarReaderProcess::begin(const CalendarReading::StoreRequest& request, std::size_t bytes) {
  return hand(CalendarReading::Kind::storeRead, CalendarReading::encode(request), CalendarReading::Kind::end, bytes);
}

bool CalendarReaderProcess::beginStoreList() {
  // Room for one message of the largest body, counted as `wait` counts it, with 5 added to each
  // body.
  return hand(CalendarReading::Kind::storeList, {}, CalendarReading::Kind::storeListing, CalendarReading::Decoder::maxBody + 5);
}

bool CalendarReaderProcess::begin(const CalendarReading::ListRequest& request) {
  using CalendarReading::Kind;
  return hand(Kind::list, CalendarReading::encode(request), Kind::listing, CalendarReading::Decoder::maxBody + 5);
}

bool CalendarReaderProcess::begin(const CalendarReading::RecordRequest& request) {
  using CalendarReading::Kind;
  return hand(Kind::record, CalendarReading::encode(request), Kind::recordDone, CalendarReading::Decoder::maxBody + 5);
}

bool CalendarReaderProcess::hand(CalendarReading::Kind kind, const std::string& body, CalendarReading::Kind answer,
                                 std::size_t bytes) {
  // Killing the busy reader leaves no pid, so the next line returns false and `start` has to run
  // again before another request.
  if (busy_) abandon();
  if (pid_ <= 0 || stopped_ || !sendToReader(socket_, CalendarReading::frame(kind, body))) return false;
  busy_ = true;
  answer_ = answer;
  maySay_ = bytes;
  result_ = Result();
  bytes_ = 0;
  lastGaveUp_ = false;
  return true;
}

void CalendarReaderProcess::stop() {
  // Set before the kill: a `start` that spawns its reader just after this finds the flag in `next`
  // and lets the reader go. Under the lock, `pid_` cannot be handed over and reaped between the
  // test and the kill.
  stopped_ = true;
  const std::lock_guard lock(pidMutex_);
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

CalendarReaderProcess::Result CalendarReaderProcess::finish(Result::Status status) {
  Result result = std::move(result_);
  result_ = Result();
  busy_ = false;
  if (status == Result::Status::ended && !noted_ && pid_ > 0) {
    endings_.push_back("reader " + std::to_string(pid_) + " said what it may not and was let go");
    noted_ = true;
  }
  // After `read` the reader stays for the next request. After any other status the stream may
  // still hold parts of the old answer, so it is not used again.
  if (status != Result::Status::read) abandon();
  result.status = status;
  std::stable_sort(result.events.begin(), result.events.end(),
                   [](const auto& a, const auto& b) { return a.ordinal < b.ordinal; });
  return result;
}

CalendarReaderProcess::Result CalendarReaderProcess::wait(double deadline) {
  using CalendarReading::Kind;
  if (!busy_) return Result();  // failed
  for (;;) {
    if (stopped_) return finish(Result::Status::stopped);
    CalendarReading::Message message;
    switch (next(message, deadline)) {
      case Wait::late: {
        // A new result carries the status, while what has come so far stays in `result_` and
        // `busy_` stays set, so the next `wait` goes on from there.
        Result pending;
        pending.status = Result::Status::pending;
        return pending;
      }
      case Wait::gone:
        // `stop` kills the reader, so its end may be our own doing and is not noted as unasked.
        if (stopped_) return finish(Result::Status::stopped);
        // A reader that gave up on its own work says so as its last word.
        if (lastGaveUp_ && !in_.broken()) return finish(Result::Status::gaveUp);
        // It ended without a word: how is noted once it has ended, which a killed one does at once.
        // Its end closed, so it is ending; on a loaded machine that may take a moment.
        awaitEnding();
        if (!noted_ && !in_.broken() && pid_ > 0) {
          endings_.push_back("reader " + std::to_string(pid_) + " closed its end without being asked");
          noted_ = true;
        }
        return finish(Result::Status::ended);
      case Wait::message: break;
    }
    bytes_ += message.body.size() + 5;
    // Counted over the whole request, across several calls of `wait`, and checked before the body
    // is decoded or stored.
    if (bytes_ > maySay_) return finish(Result::Status::tooMuch);
    lastGaveUp_ = false;
    // A listing or a record is answered by its one message alone.
    if (answer_ != Kind::end && message.kind != answer_) return finish(Result::Status::ended);
    switch (message.kind) {
      case Kind::file:
      case Kind::skipped: {
        auto key = CalendarReading::decodeKey(message.body);
        if (!key) return finish(Result::Status::ended);
        if (message.kind == Kind::file) result_.fileKey = *key;
        else result_.skipped.push_back(*key);
        break;
      }
      case Kind::event: {
        auto event = CalendarReading::decodeEvent(message.body);
        // One event says at most its texts and `maxInstances` starts.
        if (!event || event->starts.size() > CalendarReading::maxInstances ||
            event->id.size() > CalendarReading::maxTitleBytes || event->title.size() > CalendarReading::maxTitleBytes)
          return finish(Result::Status::ended);
        result_.events.push_back(std::move(*event));
        break;
      }
      case Kind::listing: {
        auto listing = CalendarReading::decodeListing(message.body);
        // The check above the switch lets each kind through when `answer_` is `end`; this one
        // refuses a listing that nobody asked for.
        if (!listing || answer_ != Kind::listing) return finish(Result::Status::ended);
        result_.listing = std::move(*listing);
        return finish(Result::Status::read);
      }
      case Kind::recordDone: {
        auto done = CalendarReading::decodeRecordDone(message.body);
        if (!done || answer_ != Kind::recordDone) return finish(Result::Status::ended);
        result_.record = std::move(*done);
        return finish(Result::Status::read);
      }
      case Kind::storeListing: {
        auto listing = CalendarReading::decodeStoreListing(message.body);
        if (!listing || answer_ != Kind::storeListing) return finish(Result::Status::ended);
        // Texts too long are shortened here, while an event with a text too long ends the reading.
        for (auto& c : listing->calendars) c.title = CalendarReading::cut(c.title, CalendarReading::maxTitleBytes);
        listing->failure = CalendarReading::cut(listing->failure, CalendarReading::maxWarningBytes);
        result_.storeListing = std::move(*listing);
        return finish(Result::Status::read);
      }
      case Kind::revision:
        result_.revision = CalendarReading::cut(message.body, CalendarReading::maxTitleBytes);
        break;
      case Kind::unchanged:
        result_.revision = CalendarReading::cut(message.body, CalendarReading::maxTitleBytes);
        result_.unchanged = true;
        return finish(Result::Status::read);
      case Kind::failed: {
        auto failure = CalendarReading::decodeFailure(message.body);
        if (!failure) return finish(Result::Status::ended);
        failure->what = CalendarReading::cut(failure->what, CalendarReading::maxWarningBytes);
        result_.failure = std::move(*failure);
        // The reader did its work although the file could not be read, so the status is `read`,
        // the reason is in `failure` and the reader is kept.
        return finish(Result::Status::read);
      }
      case Kind::gaveUp: {
        auto giveUp = CalendarReading::decodeGiveUp(message.body);
        if (!giveUp) return finish(Result::Status::ended);
        result_.gaveUp.push_back(*giveUp);
        // Given up on its processor time (or a crash, or its memory), the reader ends; an event
        // out of its steps is said as the reading goes on.
        lastGaveUp_ = giveUp->reason != CalendarReading::GiveUp::Reason::steps;
        continue;
      }
      case Kind::warning:
        // Warnings over the limit are only counted, and the reader's own count joins at `end`: 2
        // left out here and 3 there make 5.
        if (result_.warnings.size() < CalendarReading::maxWarningsPerFile)
          result_.warnings.push_back(CalendarReading::cut(message.body, CalendarReading::maxWarningBytes));
        else ++result_.warningsLeftOut;
        break;
      case Kind::end: {
        auto outcome = CalendarReading::decodeOutcome(message.body);
        if (!outcome) return finish(Result::Status::ended);
        result_.outcome = *outcome;
        result_.warningsLeftOut += outcome->warningsLeftOut;
        return finish(Result::Status::read);
      }
      default: return finish(Result::Status::ended);
    }
  }
}

CalendarReaderProcess::Wait CalendarReaderProcess::next(CalendarReading::Message& message, double deadline) {
  for (;;) {
    // One recv may bring several messages; those already whole are given before the socket, the
    // stop flag or the time is looked at.
    if (auto whole = in_.next()) {
      message = std::move(*whole);
      return Wait::message;
    }
    if (in_.broken() || socket_ < 0) return Wait::gone;
    if (stopped_) return Wait::late;
    // What has come is taken even when the time is over; beyond that, no longer than it.
    const double left = std::max(0.0, deadline - stopwatch_());
    pollfd readable{socket_, POLLIN, 0};
    // Rounded up, since 0.4 ms cut down to 0 would make the loop spin. With no time left the
    // timeout is 0, which still finds bytes that have come.
    const int ready = ::poll(&readable, 1, static_cast<int>(std::ceil(std::min(left, kLongestReaderWait) * 1000)));
    if (ready < 0 && errno != EINTR) return Wait::gone;
    if (ready <= 0) {
      if (left <= 0) return Wait::late;
      continue;
    }
    char buffer[65'536];
    // Does not block even if poll's word no longer holds; the loop then looks at the time again. A
    // return of 0 is the reader's closed end.
    const ssize_t n = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return Wait::gone;
    heard_ += static_cast<std::size_t>(n);
    in_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}

void CalendarReaderProcess::abandon() {
  pid_t killedNow = -1;
  {
    const std::lock_guard lock(pidMutex_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      killedNow = pid_;
      // Taken inside `pidMutex_`; `reapEnded` and `lingers` hold this one alone, so the two cannot
      // lock each other out.
      const std::lock_guard reap(killedMutex);
      killed.push_back(pid_);
      pid_ = -1;
    }
  }
  // A killed reader ends at once, unless it is stuck in the kernel (a mount that stopped
  // answering): it is reaped now, or once it has ended, never waited for longer than a moment.
  for (int tries = 0; killedNow > 0 && tries < 100; ++tries) {
    siginfo_t info{};
    // Only looks, for about 100 ms in all; the reaping is left to `reapEnded`, which also takes
    // the pid off the list.
    if (::waitid(P_PID, static_cast<id_t>(killedNow), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == killedNow)
      break;
    ::usleep(1000);
  }
  reapEnded();
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  // This also forgets that the stream was broken, so `wait` asks `broken` before it calls
  // `finish`.
  in_ = CalendarReading::Decoder();
  busy_ = false;
}
