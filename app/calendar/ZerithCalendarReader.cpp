// ZerithCalendarReader: lists the calendar folder and reads its files for the application, over its
// standard input and output (platform/CalendarReading.hpp); a mount that stalls holds this
// program, never the application. It bounds its own work: a timer on its reading thread's
// processor time is set afresh as the parse of a file, each zone and each event begins; when it
// runs out, or libical crashes, the reader says what it gave up (by its key) and ends. Waiting
// (for the disk, the application, a processor) never counts, nor does a signal from outside: the
// timer's real-time signal carries its own code, and a fault counts only when the kernel raised
// it. It ends when the application's end of the stream closes.
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "calendar/CalendarStore.hpp"
#include "model/Calendar.hpp"
#include "platform/CalendarFileReader.hpp"
#include "platform/CalendarFiles.hpp"
#include "platform/CalendarReading.hpp"
#include "platform/JSONFileStore.hpp"

#ifndef __has_feature
#define __has_feature(x) 0
#endif

namespace {

using namespace CalendarReading;

/// The address space the reader may take: libical's parse of the largest file it reads takes a
/// fraction of it. Beyond it an allocation fails, and the reader gives up what it was reading.
constexpr rlim_t kAddressSpace = 4ull * 1024 * 1024 * 1024;

/// The signal of the timer on the reading thread's processor time: a real-time signal, which
/// nothing else sends this program (a limit of processor time sends SIGXCPU, which ends it).
int timerSignal() { return SIGRTMIN + 3; }
/// What the timer's signal carries, to tell it from one queued from outside.
constexpr int kTimerCookie = 0x7a657269;

/// What the reader says if the work under way must be given up: made ready before the work
/// begins, so that a signal handler only writes it out.
struct Pending {
  char bytes[64];
  std::size_t size = 0;
  std::size_t amountAt = 0;   // where the amount (a double) stands in `bytes`
  std::size_t reasonAt = 0;   // where the reason stands
};
Pending pending;
volatile sig_atomic_t armed = 0;  // `pending` names the work under way
double boundSeconds = 0;

timer_t timer{};
bool timerMade = false;

/// Writes all of `bytes` to the application; false when its end has gone. Safe in a signal
/// handler.
bool writeAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return bytes.empty();
}

/// Writes what is pending with `reason` and ends: called where the work cannot go on.
[[noreturn]] void giveUpAndEnd(GiveUp::Reason reason, double amount) {
  if (armed) {
    pending.bytes[pending.reasonAt] = static_cast<char>(reason);
    std::memcpy(pending.bytes + pending.amountAt, &amount, sizeof amount);
    writeAll(std::string_view(pending.bytes, pending.size));
  }
  std::_Exit(3);
}

volatile sig_atomic_t timing = 0;  // the timer runs for the work under way

void onTimer(int, siginfo_t* info, void*) {
  // Only this program's own timer: a signal queued from outside carries another code.
  if (info->si_code != SI_TIMER || info->si_value.sival_int != kTimerCookie || !timing) return;
  giveUpAndEnd(GiveUp::Reason::processorTime, boundSeconds);
}

void onCrash(int signal, siginfo_t* info, void*) {
  // A fault the kernel raised on this program's own work, or an abort it raised itself, is
  // evidence against that work; the same signal sent from outside is not: the reader then ends
  // without a word, as if killed.
  const bool own = signal == SIGABRT ? info->si_pid == ::getpid() : info->si_code > 0;
  if (!own) armed = 0;
  giveUpAndEnd(GiveUp::Reason::crashed, 0);
}

/// Makes ready what is said if the work on `key` is given up, and sets the timer to `seconds` of
/// this thread's processor time from now.
void beginWork(const Key& key, bool parse, double seconds) {
  armed = 0;
  const std::string body = encode(GiveUp{key, parse, GiveUp::Reason::processorTime, seconds});
  const std::string message = frame(Kind::gaveUp, body);
  // The message ends in the reason (one byte) and the amount, which the handler fills in.
  if (message.size() > sizeof pending.bytes) std::abort();
  std::memcpy(pending.bytes, message.data(), message.size());
  pending.size = message.size();
  pending.amountAt = message.size() - sizeof(double);
  pending.reasonAt = pending.amountAt - 1;
  boundSeconds = seconds;
  armed = 1;
  timing = 1;
  if (timerMade) {
    itimerspec when{};
    const double whole = std::max(0.001, seconds);
    when.it_value.tv_sec = static_cast<time_t>(whole);
    when.it_value.tv_nsec = static_cast<long>((whole - static_cast<double>(when.it_value.tv_sec)) * 1e9);
    ::timer_settime(timer, 0, &when, nullptr);
  }
}

/// The work under way is over: its bound stops. A crash while what it leaves is freed is still
/// its own.
void stopTimer() {
  timing = 0;
  if (timerMade) {
    const itimerspec off{};
    ::timer_settime(timer, 0, &off, nullptr);
  }
}

/// Blocks the timer's signal on this thread (`block`) or sets `old` back.
void quiet(bool block, sigset_t& old) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, timerSignal());
  ::pthread_sigmask(block ? SIG_BLOCK : SIG_SETMASK, block ? &set : &old, block ? &old : nullptr);
}

/// Writes a message with the timer's signal blocked, so that what the handler writes never lands
/// inside it.
bool sendAll(std::string_view bytes) {
  sigset_t old;
  quiet(true, old);
  const bool sent = writeAll(bytes);
  quiet(false, old);
  return sent;
}

/// The next message from the application; nothing once it has closed its end.
std::optional<Message> receive(Decoder& in) {
  for (;;) {
    if (auto message = in.next()) return message;
    if (in.broken()) return std::nullopt;
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    in.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}

void limitItself() {
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  // A sanitizer reserves far more address space than any limit that still bounds libical.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !__has_feature(address_sanitizer) && \
    !__has_feature(thread_sanitizer) && !__has_feature(memory_sanitizer)
  const rlimit space{kAddressSpace, kAddressSpace};
  ::setrlimit(RLIMIT_AS, &space);
#endif
}

/// The timer on this thread's processor time, and what ends the reader when it runs out or when
/// libical crashes.
void makeTimer() {
  // A stack of its own for the handlers, so that a stack overflow in libical is caught too.
  static char altStack[256 * 1024];
  stack_t stack{};
  stack.ss_sp = altStack;
  stack.ss_size = sizeof altStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = onTimer;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  ::sigaction(timerSignal(), &action, nullptr);
  action.sa_sigaction = onCrash;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(signal, &action, nullptr);
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = timerSignal();
  event.sigev_value.sival_int = kTimerCookie;
  event._sigev_un._tid = static_cast<pid_t>(::syscall(SYS_gettid));
  timerMade = ::timer_create(CLOCK_THREAD_CPUTIME_ID, &event, &timer) == 0;
}

/// The first line of a small side file of a calendar, trimmed: read only when it is a regular
/// file, without waiting on it, and no further than a short length.
std::string firstLine(const std::string& path) {
  // One byte beyond the title's bound shows whether the bound falls inside a character.
  std::string line = CalendarFiles::readAll(path, maxTitleBytes + 1, true).text;
  line = line.substr(0, line.find_first_of("\n\0", 0, 2));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.erase(line.begin());
  return cut(line, maxTitleBytes);
}

/// A folder as asked: the calendar folder's sub-folders, or one calendar's title, kind and .ics
/// files, each looked at. What fails is said with its errno.
Listing list(const ListRequest& asked) {
  Listing listing;
  std::vector<CalendarFiles::Name> names;
  listing.error = CalendarFiles::list(asked.folder, names, &listing.device);
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  if (asked.calendar) {
    listing.title = firstLine(asked.folder + "/displayname");
    if (listing.title.empty()) {
      const auto slash = asked.folder.find_last_of('/');
      listing.title = cut(slash == std::string::npos ? asked.folder : asked.folder.substr(slash + 1), maxTitleBytes);
    }
    listing.isBirthday = firstLine(asked.folder + "/type") == "birthday";
  }
  // A listing is one message: it is cut well before the longest one.
  std::size_t bytes = 0;
  for (const auto& name : names) {
    if (asked.calendar ? name.folder || !name.name.ends_with(".ics") : !name.folder) continue;
    if (listing.entries.size() >= maxListing || bytes > Decoder::maxBody / 2) {
      listing.cut = true;
      break;
    }
    Listing::Entry entry{name.name, 0, {}};
    if (asked.calendar) {
      struct stat info {};
      entry.error = CalendarFiles::stat(asked.folder + "/" + name.name, info);
      // A link to nothing, or one that loops, is as a file that was deleted.
      if (entry.error == ENOENT || entry.error == ELOOP) continue;
      if (entry.error == 0 && !S_ISREG(info.st_mode)) continue;
      if (entry.error == 0) entry.stamp = CalendarFiles::stampOf(info);
    }
    bytes += name.name.size() + 64;
    listing.entries.push_back(std::move(entry));
  }
  return listing;
}

/// Does what is asked of the record of what was given up.
RecordDone keepRecord(const RecordRequest& asked) {
  RecordDone done;
  switch (asked.op) {
    case RecordRequest::Op::load: {
      auto content = CalendarFiles::readAll(asked.file, maxRecordBytes, false);
      done.failure = std::move(content.failure);
      done.text = std::move(content.text);
      break;
    }
    case RecordRequest::Op::save:
      try {
        if (const int error = CalendarFiles::fault("write", asked.file))
          throw std::system_error(error, std::generic_category());
        StoreFile::createFolder(asked.file);
        StoreFile::writeAtomically(asked.file, asked.text);
      } catch (const std::exception& e) {
        done.failure = Failure{0, e.what()};
      }
      break;
    case RecordRequest::Op::setAside:
      if (const int error = CalendarFiles::fault("write", asked.file)) done.failure = Failure{error, std::strerror(error)};
      else done.text = StoreFile::setAside(asked.file, asked.text, Date(asked.now));
      break;
  }
  if (done.failure) done.failure->what = cut(done.failure->what, maxWarningBytes);
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || ::getppid() != std::atol(argv[1])) return 2;
  limitItself();
  // libical writes its own complaints to the standard error, as many as a file provokes: what
  // the application hears goes over the stream, counted.
  if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
  // Ends as soon as the application's end of the stream is gone (the application ended, or let
  // this reader go), even while libical holds the main thread. The timer's signal is not its.
  sigset_t old;
  quiet(true, old);
  std::thread([] {
    pollfd hangup{STDIN_FILENO, POLLRDHUP, 0};
    while (::poll(&hangup, 1, -1) < 0 && errno == EINTR) {
    }
    std::_Exit(0);
  }).detach();
  quiet(false, old);
  makeTimer();

  Decoder in;
  auto zone = receive(in);
  if (!zone || zone->kind != Kind::zone) return 2;
  const Calendar user = Calendar::gregorian(zone->body);
  if (!sendAll(frame(Kind::ready))) return 1;

  // What is said goes out in batches: at the end of a file, and whenever a batch grows large.
  std::string out;
  bool writing = true;
  auto say = [&](Kind kind, std::string_view body, bool now) {
    out += frame(kind, body);
    if (now || out.size() >= 65'536) {
      writing = writing && sendAll(out);
      out.clear();
    }
  };
  std::uint32_t warnings = 0;
  std::uint32_t warningsLeftOut = 0;
  bool failed = false;
  Request request;
  CalendarFileReader::Sink sink;
  sink.event = [&](const EventRead& e) { say(Kind::event, encode(e), false); };
  sink.failed = [&](const Failure& failure) {
    failed = true;
    say(Kind::failed, encode(failure), true);
  };
  sink.skipped = [&](const Key& key) { say(Kind::skipped, encode(key), false); };
  sink.gaveUp = [&](const GiveUp& giveUp) { say(Kind::gaveUp, encode(giveUp), false); };
  sink.warning = [&](const std::string& line) {
    if (++warnings > maxWarningsPerFile) ++warningsLeftOut;
    else say(Kind::warning, cut(line, maxWarningBytes), false);
  };
  sink.begin = [&](const Key& key, bool parse) {
    // The file's key goes out before its parse: a reader that gives up ends with its batch
    // unsent, and the application reads the file again without what was given up.
    if (parse) say(Kind::file, encode(key), true);
    beginWork(key, parse, parse ? request.parseSeconds : request.eventSeconds);
  };
  sink.end = [] { stopTimer(); };
  while (auto message = receive(in)) {
    if (message->kind == Kind::list) {
      auto asked = decodeListRequest(message->body);
      if (!asked) return 2;
      say(Kind::listing, encode(list(*asked)), true);
      if (!writing) return 1;
      continue;
    }
    if (message->kind == Kind::record) {
      auto asked = decodeRecordRequest(message->body);
      if (!asked) return 2;
      say(Kind::recordDone, encode(keepRecord(*asked)), true);
      if (!writing) return 1;
      continue;
    }
    if (message->kind == Kind::storeList) {
      say(Kind::storeListing, encode(CalendarStore::list()), true);
      if (!writing) return 1;
      continue;
    }
    const bool store = message->kind == Kind::storeRead;
    if (message->kind != Kind::request && !store) return 2;
    std::optional<StoreRequest> decoded;
    if (store) decoded = decodeStoreRequest(message->body);
    else if (auto plain = decodeRequest(message->body)) decoded = StoreRequest{std::move(*plain), {}};
    if (!decoded) return 2;
    request = std::move(decoded->read);
    warnings = warningsLeftOut = 0;
    failed = false;
    Outcome outcome;
    try {
      if (store) {
        // A calendar of the desktop's store: its events of the window, read as a file's are.
        decoded->read = request;
        auto answer = CalendarStore::read(*decoded, user, sink);
        if (answer.failure) {
          sink.failed(*answer.failure);
        } else if (answer.unchanged) {
          stopTimer();
          armed = 0;
          say(Kind::unchanged, answer.revision, true);
          if (!writing) return 1;
          continue;
        } else {
          say(Kind::revision, answer.revision, false);
          outcome = answer.outcome;
        }
      } else {
        outcome = CalendarFileReader::read(request, user, sink);
      }
    } catch (const std::bad_alloc&) {
      giveUpAndEnd(GiveUp::Reason::memory, 0);  // past its address space
    }
    stopTimer();
    armed = 0;  // between files, nothing to give up
    if (!failed) {
      outcome.warningsLeftOut = warningsLeftOut;
      say(Kind::end, encode(outcome), true);
    }
    // What the file took goes back to the system before the next.
    ::malloc_trim(0);
    if (!writing) return 1;
  }
  return 0;
}
