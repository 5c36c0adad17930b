// ZerithCalendarReader: reads calendar files for the application, which starts it beside itself
// and talks to it over its standard input and output (platform/CalendarReading.hpp). libical may
// take seconds on some rules or zones of a file, or never return; here the application can end
// it at the bound it gives the parse of a file and each of its events, knowing from the shared
// page which one was under way. It ends when the application's end of the stream closes,
// whichever thread of the application started it.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <thread>

#include "model/Calendar.hpp"
#include "platform/CalendarFileReader.hpp"
#include "platform/CalendarReading.hpp"

namespace {

using namespace CalendarReading;

/// The address space the reader may take: libical's parse of the largest file it reads takes a
/// fraction of it. Beyond it an allocation fails and the reader ends, which costs the application
/// only the event or file under way.
constexpr rlim_t kAddressSpace = 4ull * 1024 * 1024 * 1024;

Progress* progress = nullptr;

bool sendAll(std::string_view bytes) {
  progress->waiting.store(1, std::memory_order_release);
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  progress->waiting.store(0, std::memory_order_release);
  return bytes.empty();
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

/// The page shared with the application, or one of its own when it was started without one.
Progress* mapProgress() {
  void* page = ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED, progressDescriptor, 0);
  ::close(progressDescriptor);
  if (page == MAP_FAILED) return new Progress;
  return new (page) Progress;
}

void limitItself() {
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  const rlimit space{kAddressSpace, kAddressSpace};
  ::setrlimit(RLIMIT_AS, &space);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || ::getppid() != std::atol(argv[1])) return 2;
  limitItself();
  progress = mapProgress();
  // libical writes its own complaints to the standard error, as many as a file provokes: what
  // the application hears goes over the stream, counted.
  if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
  // Ends as soon as the application's end of the stream is gone (the application ended, or let
  // this reader go), even while libical holds the main thread.
  std::thread([] {
    pollfd hangup{STDIN_FILENO, POLLRDHUP, 0};
    while (::poll(&hangup, 1, -1) < 0 && errno == EINTR) {
    }
    std::_Exit(0);
  }).detach();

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
  const CalendarFileReader::Sink sink{
      [&](const Occurrence& o) { say(Kind::occurrence, encode(o), false); },
      [&](const Skipped& s) { say(Kind::skipped, encode(s), false); },
      [&](const std::string& line) {
        if (++warnings > maxWarningsPerFile) ++warningsLeftOut;
        else say(Kind::warning, cut(line, maxWarningBytes), false);
      },
      [&](std::int64_t unit) {
        progress->unit.store(unit, std::memory_order_relaxed);
        progress->units.fetch_add(1, std::memory_order_release);
      },
  };
  try {
    while (auto message = receive(in)) {
      if (message->kind != Kind::request) return 2;
      const auto request = decodeRequest(message->body);
      if (!request) return 2;
      warnings = warningsLeftOut = 0;
      Outcome outcome = CalendarFileReader::read(*request, user, sink);
      outcome.warningsLeftOut = warningsLeftOut;
      sink.unit(Progress::idle);
      say(Kind::end, encode(outcome), true);
      if (!writing) return 1;
    }
  } catch (const std::bad_alloc&) {
    return 3;  // past its address space: the application hears it ended
  }
  return 0;
}
