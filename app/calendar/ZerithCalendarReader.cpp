// ZerithCalendarReader: reads calendar files for the application, which starts it beside itself
// and talks to it over its standard input and output (platform/CalendarReading.hpp). libical may
// take seconds on some rules of a file, or never return; here the application can end it at the
// bound it gives each file. It ends with the thread of the application that started it.
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/Calendar.hpp"
#include "platform/CalendarFileReader.hpp"
#include "platform/CalendarReading.hpp"

namespace {

using namespace CalendarReading;

bool sendAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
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

}  // namespace

int main(int argc, char** argv) {
  // Ends with the application's thread that started it; a parent gone already is not waited for.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (argc != 2 || ::getppid() != std::atol(argv[1])) return 2;

  Decoder in;
  auto zone = receive(in);
  if (!zone || zone->kind != Kind::zone) return 2;
  const Calendar user = Calendar::gregorian(zone->body);
  if (!sendAll(frame(Kind::ready))) return 1;

  // What is said goes out in batches: at the mark after the single events (so that the
  // application has them should it end this program later), at the end of a file, and whenever
  // a batch grows large.
  std::string out;
  bool writing = true;
  auto say = [&](Kind kind, std::string_view body, bool now) {
    out += frame(kind, body);
    if (now || out.size() >= 65'536) {
      writing = writing && sendAll(out);
      out.clear();
    }
  };
  const CalendarFileReader::Sink sink{
      [&](const Occurrence& o) { say(Kind::occurrence, encode(o), false); },
      [&] { say(Kind::singlesDone, {}, true); },
      [&](const std::string& line) { say(Kind::warning, line, false); },
  };
  while (auto message = receive(in)) {
    if (message->kind != Kind::request) return 2;
    const auto request = decodeRequest(message->body);
    if (!request) return 2;
    const Outcome outcome = CalendarFileReader::read(*request, user, sink);
    say(Kind::end, encode(outcome), true);
    if (!writing) return 1;
  }
  return 0;
}
