#include "platform/CalendarReaderProcess.hpp"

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

extern char** environ;

namespace {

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

}  // namespace

CalendarReaderProcess::CalendarReaderProcess(std::filesystem::path program, std::string timeZoneId,
                                             Stopwatch stopwatch)
    : program_(std::move(program)), timeZoneId_(std::move(timeZoneId)), stopwatch_(std::move(stopwatch)) {}

CalendarReaderProcess::~CalendarReaderProcess() { end(); }

bool CalendarReaderProcess::start(double deadline) {
  if (pid_ > 0) return true;
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    startError_ = std::strerror(errno);
    return false;
  }
  // The reader's end becomes its standard input and output; no other descriptor of ours goes
  // along (ours are opened close-on-exec), and it starts with the default signal handling.
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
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
  std::string path = program_.string();
  std::string parent = std::to_string(::getpid());
  char* argv[] = {path.data(), parent.data(), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::posix_spawnattr_destroy(&attributes);
  ::close(ends[1]);
  if (spawned != 0) {
    ::close(ends[0]);
    startError_ = path + ": " + std::strerror(spawned);
    return false;
  }
  pid_ = pid;
  socket_ = ends[0];
  in_ = CalendarReading::Decoder();
  ++starts_;
  CalendarReading::Message message;
  if (!sendToReader(socket_, CalendarReading::frame(CalendarReading::Kind::zone, timeZoneId_)) ||
      next(message, deadline) != Wait::message || message.kind != CalendarReading::Kind::ready) {
    startError_ = path + " did not start";
    end();
    return false;
  }
  return true;
}

CalendarReaderProcess::Result CalendarReaderProcess::read(const CalendarReading::Request& request, double deadline) {
  using CalendarReading::Kind;
  Result result;
  std::size_t singles = 0;  // the occurrences that came before the mark
  auto finish = [&](Result::Status status) {
    if (status != Result::Status::read) {
      end();
      result.occurrences.resize(result.singlesDone ? singles : 0);
    }
    result.status = status;
    std::stable_sort(result.occurrences.begin(), result.occurrences.end(),
                     [](const auto& a, const auto& b) { return a.ordinal < b.ordinal; });
    return std::move(result);
  };
  if (pid_ <= 0 || !sendToReader(socket_, CalendarReading::frame(Kind::request, CalendarReading::encode(request))))
    return finish(Result::Status::failed);
  for (;;) {
    CalendarReading::Message message;
    switch (next(message, deadline)) {
      case Wait::late: return finish(Result::Status::late);
      case Wait::gone: return finish(Result::Status::failed);
      case Wait::message: break;
    }
    switch (message.kind) {
      case Kind::occurrence: {
        auto occurrence = CalendarReading::decodeOccurrence(message.body);
        if (!occurrence) return finish(Result::Status::failed);
        result.occurrences.push_back(std::move(*occurrence));
        break;
      }
      case Kind::singlesDone:
        result.singlesDone = true;
        singles = result.occurrences.size();
        break;
      case Kind::warning: result.warnings.push_back(std::move(message.body)); break;
      case Kind::end: {
        auto outcome = CalendarReading::decodeOutcome(message.body);
        if (!outcome) return finish(Result::Status::failed);
        result.outcome = *outcome;
        return finish(Result::Status::read);
      }
      default: return finish(Result::Status::failed);
    }
  }
}

CalendarReaderProcess::Wait CalendarReaderProcess::next(CalendarReading::Message& message, double deadline) {
  for (;;) {
    // The bound holds however fast the reader talks.
    const double left = deadline - stopwatch_();
    if (left <= 0) return Wait::late;
    if (auto whole = in_.next()) {
      message = std::move(*whole);
      return Wait::message;
    }
    if (in_.broken()) return Wait::gone;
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
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  in_ = CalendarReading::Decoder();
}
