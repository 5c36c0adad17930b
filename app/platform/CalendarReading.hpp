#pragma once
// What the application and its calendar reader program (ZerithCalendarReader) say to each other
// over the reader's standard input and output: the application names the user's time zone once,
// then asks for one file at a time; the reader answers that it is ready, then for each file the
// key of its content, its occurrences, the events it left out as asked, what it gave up on its
// own work, its warnings and an end. Each message is a kind byte, a length of four bytes and the
// body; numbers travel in this machine's own byte order, as both ends are built together.
//
// The reader bounds its own work: the parse of a file and each of its events by the processor
// time the reader spends on it, and the walk of an event's rule by its steps. What reaches its
// bound is given up, and the reader says so, naming it by its content (`Key`); that is the only
// evidence against an event or a file. A reader that ends without saying so (killed from outside,
// its stream gone) blames nothing: what it was reading is read again.
#include <array>
#include <compare>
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
/// A title or an identifier longer than this is cut: far beyond what any calendar program
/// writes, or any screen or notification shows.
constexpr std::size_t maxTitleBytes = 4096;
/// A warning longer than this is cut.
constexpr std::size_t maxWarningBytes = 512;
/// Warnings of one file passed on; the rest are counted.
constexpr std::size_t maxWarningsPerFile = 8;

/// What names a file's content, or an event by its own text and the time zone definitions it
/// uses: the first half of their SHA-256. An edit gives a new key.
struct Key {
  std::array<std::uint8_t, 16> bytes{};
  auto operator<=>(const Key&) const = default;
  std::string hex() const;
  static std::optional<Key> fromHex(std::string_view text);
  /// The key of these bytes.
  static Key of(std::string_view data);
};

/// One occurrence as read, with its length for the window test and the place of its event in
/// the file, which keeps the file's order whatever order the occurrences come in.
struct Occurrence {
  CalendarTrigger::Event event;
  double length = 0;
  std::uint32_t ordinal = 0;
};

/// One file to read for the window [from, to). The parse may take `parseSeconds` and each event
/// `eventSeconds` of the reader's processor time. The file whose content has a key of `skip`,
/// and the events whose keys are there, are left out and named back.
struct Request {
  std::string file;
  Date from;
  Date to;
  double parseSeconds = 0;
  double eventSeconds = 0;
  std::vector<Key> skip;
};

/// What the reader gave up on its own work, and why.
struct GiveUp {
  enum class Reason : std::uint8_t {
    processorTime = 0,  // its bound of processor time ran out
    steps = 1,          // its rule's walk ran out of steps
    crashed = 2,        // libical crashed on it
    memory = 3,         // it took more memory than the reader has
  };
  Key key;
  /// The file's parse (`key` names the file's content), else one of its events.
  bool parse = false;
  Reason reason = Reason::processorTime;
  /// Seconds of processor time or steps, as `reason` says.
  double amount = 0;
};

/// How a file's read ended.
struct Outcome {
  /// What was read is complete before this instant.
  Date coverage{std::numeric_limits<double>::infinity()};
  /// The file changed while it was read: what was read may be part of one version and part of
  /// another.
  bool changed = false;
  /// Warnings beyond `maxWarningsPerFile`, not sent.
  std::uint32_t warningsLeftOut = 0;
};

enum class Kind : char {
  zone = 'Z',         // application → reader: the user's time zone, first
  request = 'F',      // application → reader: a file to read
  ready = 'R',        // reader → application: started
  file = 'P',         // reader → application: the key of the file's content, before its parse
  occurrence = 'O',   // reader → application: one occurrence of the file
  skipped = 'K',      // reader → application: the file or an event left out as asked, by its key
  gaveUp = 'G',       // reader → application: given up on its own work
  warning = 'W',      // reader → application: a line for the application's log
  end = 'E',          // reader → application: the file is read
};

struct Message {
  Kind kind;
  std::string body;
};

/// A whole message.
std::string frame(Kind kind, std::string_view body = {});

/// `text` cut to at most `bytes`, at a boundary of UTF-8 characters.
std::string cut(std::string_view text, std::size_t bytes);

std::string encode(const Request& request);
std::string encode(const Occurrence& occurrence);
std::string encode(const Outcome& outcome);
std::string encode(const GiveUp& giveUp);
std::string encode(const Key& key);
/// Nothing when the body is cut short or malformed.
std::optional<Request> decodeRequest(std::string_view body);
std::optional<Occurrence> decodeOccurrence(std::string_view body);
std::optional<Outcome> decodeOutcome(std::string_view body);
std::optional<GiveUp> decodeGiveUp(std::string_view body);
std::optional<Key> decodeKey(std::string_view body);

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
