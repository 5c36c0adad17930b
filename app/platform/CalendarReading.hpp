#pragma once
// What the application and its calendar reader program (ZerithCalendarReader) say to each other
// over the reader's standard input and output: the application names the user's time zone once,
// then asks for one file at a time; the reader answers that it is ready, then for each file its
// occurrences, the events it left out as asked, its warnings and an end. Each message is a kind
// byte, a length of four bytes and the body; numbers travel in this machine's own byte order, as
// both ends are built together.
//
// Beside the stream the two share one page of memory (`Progress`), in which the reader says what
// it is working on: the parse of the file, or one event by its place in the file. The
// application reads it to bound each of them on its own, and to know which event was under way
// when it had to end the reader.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledgers/CalendarTrigger.hpp"

namespace CalendarReading {

/// Files larger than this are not read.
constexpr std::uint64_t maxFileBytes = 64ull * 1024 * 1024;
/// A title or an identifier longer than this is cut (no screen or notification shows more).
constexpr std::size_t maxTitleBytes = 256;
/// A warning longer than this is cut.
constexpr std::size_t maxWarningBytes = 512;
/// Warnings of one file passed on; the rest are counted.
constexpr std::size_t maxWarningsPerFile = 8;

/// One occurrence as read, with its length for the window test and the place of its event in
/// the file, which keeps the file's order whatever order the occurrences come in.
struct Occurrence {
  CalendarTrigger::Event event;
  double length = 0;
  std::uint32_t ordinal = 0;
};

/// An event as it is known across versions of its file: its UID and which of the events with
/// that UID it is (0 for the first in the file).
struct EventKey {
  std::string uid;
  std::uint32_t nth = 0;
  auto operator<=>(const EventKey&) const = default;
};

/// One file to read for the window [from, to) with `budget` steps; `shared` when the budget is
/// what a call had left rather than a file's own. The events at `skipPlaces` (of this version of
/// the file) and those of `skipKeys` are left out and named back with their keys.
struct Request {
  std::string file;
  Date from;
  Date to;
  std::uint64_t budget = 0;
  bool shared = false;
  std::vector<std::uint32_t> skipPlaces;
  std::vector<EventKey> skipKeys;
};

/// How a file's read ended.
struct Outcome {
  std::uint64_t steps = 0;
  /// What was read is complete before this instant.
  Date coverage{std::numeric_limits<double>::infinity()};
  /// A repeating event was given up because the call's steps ran out.
  bool starved = false;
  /// A repeating event was given up for lack of steps.
  bool gaveUp = false;
  /// Warnings beyond `maxWarningsPerFile`, not sent.
  std::uint32_t warningsLeftOut = 0;
};

/// An event left out as asked: its place and key.
struct Skipped {
  std::uint32_t ordinal = 0;
  EventKey key;
};

enum class Kind : char {
  zone = 'Z',         // application → reader: the user's time zone, first
  request = 'F',      // application → reader: a file to read
  ready = 'R',        // reader → application: started
  occurrence = 'O',   // reader → application: one occurrence of the file
  skipped = 'K',      // reader → application: an event left out as asked
  warning = 'W',      // reader → application: a line for the application's log
  end = 'E',          // reader → application: the file is read
};

struct Message {
  Kind kind;
  std::string body;
};

/// The page the reader writes what it works on into, and the application reads.
struct Progress {
  static constexpr std::int64_t idle = -2;   // waiting for a request
  static constexpr std::int64_t parse = -1;  // reading and parsing the file
  /// Units begun: each change of `unit`, or the same event begun again.
  std::atomic<std::uint64_t> units{0};
  /// What is under way: `idle`, `parse`, or an event's place in the file.
  std::atomic<std::int64_t> unit{idle};
  /// The reader waits for the application to take what it says: that time is not its own.
  std::atomic<std::uint32_t> waiting{0};
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free);

/// The reader's descriptor for the shared page.
constexpr int progressDescriptor = 3;

/// A whole message.
std::string frame(Kind kind, std::string_view body = {});

/// `text` cut to at most `bytes`, at a boundary of UTF-8 characters.
std::string cut(std::string_view text, std::size_t bytes);

std::string encode(const Request& request);
std::string encode(const Occurrence& occurrence);
std::string encode(const Outcome& outcome);
std::string encode(const Skipped& skipped);
/// Nothing when the body is cut short or malformed.
std::optional<Request> decodeRequest(std::string_view body);
std::optional<Occurrence> decodeOccurrence(std::string_view body);
std::optional<Outcome> decodeOutcome(std::string_view body);
std::optional<Skipped> decodeSkipped(std::string_view body);

/// Gathers bytes as they come and hands out whole messages.
class Decoder {
 public:
  /// Messages longer than this are refused: the stream is then broken.
  static constexpr std::size_t maxBody = 4 * 1024 * 1024;
  void feed(std::string_view bytes) { buffer_.append(bytes); }
  /// The next whole message, if one has come.
  std::optional<Message> next();
  /// Whether the stream holds a message that cannot be right.
  bool broken() const { return broken_; }

 private:
  std::string buffer_;
  std::size_t offset_ = 0;
  bool broken_ = false;
};

}  // namespace CalendarReading
