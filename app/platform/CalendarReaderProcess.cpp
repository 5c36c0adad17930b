#include "platform/CalendarReaderProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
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

using CalendarReading::Progress;

/// The longest single wait: the stopwatch is looked at again after it, whatever it is.
constexpr double kLongestReaderWait = 0.05;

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
std::vector<pid_t> killed;

}  // namespace

void CalendarReaderProcess::reapEnded() {
  const std::lock_guard lock(killedMutex);
  std::erase_if(killed, [](pid_t pid) {
    const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
  });
}

CalendarReaderProcess::CalendarReaderProcess(std::filesystem::path program, std::string timeZoneId,
                                             Stopwatch stopwatch)
    : program_(std::move(program)), timeZoneId_(std::move(timeZoneId)), stopwatch_(std::move(stopwatch)) {}

CalendarReaderProcess::~CalendarReaderProcess() { end(); }

bool CalendarReaderProcess::start(double deadline) {
  reapEnded();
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
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    startError_ = std::strerror(errno);
    return false;
  }
  // The page the reader says what it works on in; above the standard descriptors, so that it
  // is moved to its place in the reader (and close-on-exec here).
  int page = ::memfd_create("zerith-calendar-progress", MFD_CLOEXEC);
  if (page >= 0 && page <= CalendarReading::progressDescriptor) {
    const int moved = ::fcntl(page, F_DUPFD_CLOEXEC, CalendarReading::progressDescriptor + 1);
    ::close(page);
    page = moved;
  }
  void* shared = MAP_FAILED;
  if (page >= 0 && ::ftruncate(page, sizeof(Progress)) == 0)
    shared = ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED, page, 0);
  if (shared == MAP_FAILED) {
    startError_ = std::string("no shared page: ") + std::strerror(errno);
    if (page >= 0) ::close(page);
    ::close(ends[0]);
    ::close(ends[1]);
    return false;
  }
  progress_ = new (shared) Progress;
  // The reader's end becomes its standard input and output, the page its fourth descriptor; no
  // other descriptor of ours goes along, and it starts with the default signal handling.
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, page, CalendarReading::progressDescriptor);
  ::posix_spawn_file_actions_addclosefrom_np(&actions, CalendarReading::progressDescriptor + 1);
  posix_spawnattr_t attributes;
  ::posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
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
  ::close(page);
  if (spawned != 0) {
    ::close(ends[0]);
    ::munmap(progress_, sizeof(Progress));
    progress_ = nullptr;
    startError_ = path + ": " + std::strerror(spawned);
    return false;
  }
  {
    const std::lock_guard lock(pidMutex_);
    pid_ = pid;
  }
  socket_ = ends[0];
  in_ = CalendarReading::Decoder();
  ++starts_;
  CalendarReading::Message message;
  bool late = false;
  if (!sendToReader(socket_, CalendarReading::frame(CalendarReading::Kind::zone, timeZoneId_)) ||
      next(message, deadline, late) != Wait::message || message.kind != CalendarReading::Kind::ready) {
    startError_ = path + ": did not start";
    end();
    return false;
  }
  return true;
}

bool CalendarReaderProcess::begin(const CalendarReading::Request& request, const Bounds& bounds) {
  if (busy_) abandon();
  if (pid_ <= 0 || stopped_ ||
      !sendToReader(socket_, CalendarReading::frame(CalendarReading::Kind::request, CalendarReading::encode(request))))
    return false;
  busy_ = true;
  request_ = request;
  bounds_ = bounds;
  result_ = Result();
  bytes_ = 0;
  unitsSeen_ = progress_->units.load(std::memory_order_acquire);
  unitSince_ = stopwatch_();
  return true;
}

void CalendarReaderProcess::abandon() {
  end();
}

void CalendarReaderProcess::stop() {
  stopped_ = true;
  const std::lock_guard lock(pidMutex_);
  if (pid_ > 0) ::kill(pid_, SIGKILL);
}

CalendarReaderProcess::Result CalendarReaderProcess::finish(Result::Status status) {
  Result result = std::move(result_);
  result_ = Result();
  busy_ = false;
  if (status != Result::Status::read) {
    result.unit = progress_ ? progress_->unit.load(std::memory_order_acquire) : Progress::idle;
    end();
  }
  result.status = status;
  std::stable_sort(result.occurrences.begin(), result.occurrences.end(),
                   [](const auto& a, const auto& b) { return a.ordinal < b.ordinal; });
  return result;
}

CalendarReaderProcess::Result CalendarReaderProcess::wait(double deadline) {
  using CalendarReading::Kind;
  if (!busy_) {
    Result none;
    none.status = Result::Status::failed;
    return none;
  }
  for (;;) {
    if (stopped_) return finish(Result::Status::stopped);
    CalendarReading::Message message;
    bool unitLate = false;
    switch (next(message, deadline, unitLate)) {
      case Wait::late: {
        if (unitLate) return finish(Result::Status::late);
        Result pending;
        pending.status = Result::Status::pending;
        return pending;
      }
      case Wait::gone: return finish(stopped_ ? Result::Status::stopped : Result::Status::ended);
      case Wait::message: break;
    }
    bytes_ += message.body.size() + 5;
    if (bytes_ > bounds_.bytes) return finish(Result::Status::tooMuch);
    switch (message.kind) {
      case Kind::occurrence: {
        auto occurrence = CalendarReading::decodeOccurrence(message.body);
        if (!occurrence) return finish(Result::Status::ended);
        result_.occurrences.push_back(std::move(*occurrence));
        break;
      }
      case Kind::skipped: {
        auto skipped = CalendarReading::decodeSkipped(message.body);
        if (!skipped) return finish(Result::Status::ended);
        skipped->key.uid = CalendarReading::cut(skipped->key.uid, CalendarReading::maxTitleBytes);
        result_.skipped.push_back(std::move(*skipped));
        break;
      }
      case Kind::warning:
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

bool CalendarReaderProcess::unitOverdue() {
  if (!busy_ || !progress_) return false;
  const double now = stopwatch_();
  const std::uint64_t units = progress_->units.load(std::memory_order_acquire);
  // Time the reader spends waiting for us to take what it says is not its own.
  if (units != unitsSeen_ || progress_->waiting.load(std::memory_order_acquire) != 0) {
    unitsSeen_ = units;
    unitSince_ = now;
    return false;
  }
  const std::int64_t unit = progress_->unit.load(std::memory_order_acquire);
  if (unit == Progress::idle) return false;
  const double bound = unit == Progress::parse ? bounds_.parseSeconds : bounds_.eventSeconds;
  return now - unitSince_ > bound;
}

CalendarReaderProcess::Wait CalendarReaderProcess::next(CalendarReading::Message& message, double deadline,
                                                        bool& unitLate) {
  for (;;) {
    if (auto whole = in_.next()) {
      message = std::move(*whole);
      return Wait::message;
    }
    if (in_.broken()) return Wait::gone;
    // The bounds hold however fast the reader talks.
    if (unitOverdue()) {
      unitLate = true;
      return Wait::late;
    }
    const double left = deadline - stopwatch_();
    if (left <= 0 || stopped_) return Wait::late;
    pollfd readable{socket_, POLLIN, 0};
    const int ready = ::poll(&readable, 1, static_cast<int>(std::ceil(std::min(left, kLongestReaderWait) * 1000)));
    if (ready < 0 && errno != EINTR) return Wait::gone;
    if (ready <= 0) continue;
    char buffer[65'536];
    const ssize_t n = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return Wait::gone;
    in_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}

void CalendarReaderProcess::end() {
  {
    const std::lock_guard lock(pidMutex_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      // Reaped once it has ended: a reader stuck in the kernel (a mount that stopped answering)
      // is not waited for.
      const std::lock_guard reap(killedMutex);
      killed.push_back(pid_);
      pid_ = -1;
    }
  }
  reapEnded();
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  if (progress_) ::munmap(progress_, sizeof(Progress));
  progress_ = nullptr;
  in_ = CalendarReading::Decoder();
  busy_ = false;
}
