#pragma once
// What the application and its calendar reader program (ZerithCalendarReader) say to each other
// over the reader's standard input and output: the application names the user's time zone once,
// then asks for one file at a time; the reader answers that it is ready, then for each file its
// occurrences (the single events first, then a mark, then the repeating ones), its warnings and
// an end. Each message is a kind byte, a length of four bytes and the body; numbers travel in
// this machine's own byte order, as both ends are built together.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "ledgers/CalendarTrigger.hpp"

namespace CalendarReading {

/// One occurrence as read, with its length for the window test and the place of its event in
/// the file, which keeps the file's order whatever order the occurrences come in.
struct Occurrence {
  CalendarTrigger::Event event;
  double length = 0;
  std::uint32_t ordinal = 0;
};

/// One file to read for the window [from, to) with `budget` steps; `shared` when the budget is
/// what a call had left rather than a file's own; `singlesOnly` reads its single events alone
/// (no repeating event is expanded).
struct Request {
  std::string file;
  Date from;
  Date to;
  std::uint64_t budget = 0;
  bool shared = false;
  bool singlesOnly = false;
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
};

enum class Kind : char {
  zone = 'Z',         // application → reader: the user's time zone, first
  request = 'F',      // application → reader: a file to read
  ready = 'R',        // reader → application: started
  occurrence = 'O',   // reader → application: one occurrence of the file
  singlesDone = 'S',  // reader → application: every single event of the file was sent
  warning = 'W',      // reader → application: a line for the application's log
  end = 'E',          // reader → application: the file is read
};

struct Message {
  Kind kind;
  std::string body;
};

/// A whole message.
std::string frame(Kind kind, std::string_view body = {});

std::string encode(const Request& request);
std::string encode(const Occurrence& occurrence);
std::string encode(const Outcome& outcome);
/// Nothing when the body is cut short or malformed.
std::optional<Request> decodeRequest(std::string_view body);
std::optional<Occurrence> decodeOccurrence(std::string_view body);
std::optional<Outcome> decodeOutcome(std::string_view body);

/// Gathers bytes as they come and hands out whole messages.
class Decoder {
 public:
  /// Messages longer than this are refused: the stream is then broken.
  static constexpr std::size_t maxBody = 16 * 1024 * 1024;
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
