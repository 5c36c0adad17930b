#include "platform/CalendarReading.hpp"

#include <cstring>

namespace CalendarReading {

namespace {

class WireWriter {
 public:
  template <class T>
  WireWriter& number(T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out_.append(bytes, sizeof(T));
    return *this;
  }
  WireWriter& text(std::string_view value) {
    number(static_cast<std::uint32_t>(value.size()));
    out_.append(value);
    return *this;
  }
  WireWriter& flag(bool value) { return number(static_cast<std::uint8_t>(value ? 1 : 0)); }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

class WireReader {
 public:
  explicit WireReader(std::string_view in) : in_(in) {}
  template <class T>
  bool number(T& value) {
    if (in_.size() - at_ < sizeof(T)) return false;
    std::memcpy(&value, in_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return true;
  }
  bool text(std::string& value) {
    std::uint32_t size = 0;
    if (!number(size) || in_.size() - at_ < size) return false;
    value.assign(in_.substr(at_, size));
    at_ += size;
    return true;
  }
  bool flag(bool& value) {
    std::uint8_t byte = 0;
    if (!number(byte) || byte > 1) return false;
    value = byte == 1;
    return true;
  }
  bool date(Date& value) { return number(value.secondsSince1970); }
  bool done() const { return at_ == in_.size(); }
  std::size_t left() const { return in_.size() - at_; }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
};

}  // namespace

std::string frame(Kind kind, std::string_view body) {
  WireWriter w;
  w.number(static_cast<char>(kind)).text(body);
  return w.take();
}

std::string cut(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return std::string(text);
  std::size_t end = bytes;
  // Back to the start of a character: continuation bytes are 10xxxxxx.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

std::string encode(const Request& request) {
  WireWriter w;
  w.text(request.file)
      .number(request.from.secondsSince1970)
      .number(request.to.secondsSince1970)
      .number(request.budget)
      .flag(request.shared)
      .number(static_cast<std::uint32_t>(request.skipPlaces.size()));
  for (auto place : request.skipPlaces) w.number(place);
  w.number(static_cast<std::uint32_t>(request.skipKeys.size()));
  for (const auto& key : request.skipKeys) w.text(key.uid).number(key.nth);
  return w.take();
}

std::string encode(const Occurrence& o) {
  return WireWriter()
      .text(o.event.id)
      .text(o.event.title)
      .flag(o.event.isAllDay)
      .number(o.event.start.secondsSince1970)
      .number(o.length)
      .number(o.ordinal)
      .take();
}

std::string encode(const Outcome& outcome) {
  return WireWriter()
      .number(outcome.steps)
      .number(outcome.coverage.secondsSince1970)
      .flag(outcome.starved)
      .flag(outcome.gaveUp)
      .number(outcome.warningsLeftOut)
      .take();
}

std::string encode(const Skipped& skipped) {
  return WireWriter().number(skipped.ordinal).text(skipped.key.uid).number(skipped.key.nth).take();
}

std::optional<Request> decodeRequest(std::string_view body) {
  WireReader r(body);
  Request request;
  std::uint32_t places = 0;
  if (!(r.text(request.file) && r.date(request.from) && r.date(request.to) && r.number(request.budget) &&
        r.flag(request.shared) && r.number(places)))
    return std::nullopt;
  // Each place takes four bytes: a count the body cannot hold is refused before anything is made.
  if (places > r.left() / sizeof(std::uint32_t)) return std::nullopt;
  request.skipPlaces.resize(places);
  for (auto& place : request.skipPlaces)
    if (!r.number(place)) return std::nullopt;
  std::uint32_t keys = 0;
  if (!r.number(keys) || keys > r.left() / (2 * sizeof(std::uint32_t))) return std::nullopt;
  request.skipKeys.resize(keys);
  for (auto& key : request.skipKeys)
    if (!r.text(key.uid) || !r.number(key.nth)) return std::nullopt;
  if (!r.done()) return std::nullopt;
  return request;
}

std::optional<Occurrence> decodeOccurrence(std::string_view body) {
  WireReader r(body);
  Occurrence o;
  if (r.text(o.event.id) && r.text(o.event.title) && r.flag(o.event.isAllDay) && r.date(o.event.start) &&
      r.number(o.length) && r.number(o.ordinal) && r.done())
    return o;
  return std::nullopt;
}

std::optional<Outcome> decodeOutcome(std::string_view body) {
  WireReader r(body);
  Outcome outcome;
  if (r.number(outcome.steps) && r.date(outcome.coverage) && r.flag(outcome.starved) && r.flag(outcome.gaveUp) &&
      r.number(outcome.warningsLeftOut) && r.done())
    return outcome;
  return std::nullopt;
}

std::optional<Skipped> decodeSkipped(std::string_view body) {
  WireReader r(body);
  Skipped skipped;
  if (r.number(skipped.ordinal) && r.text(skipped.key.uid) && r.number(skipped.key.nth) && r.done()) return skipped;
  return std::nullopt;
}

std::optional<Message> Decoder::next() {
  if (broken_) return std::nullopt;
  const std::string_view rest = std::string_view(buffer_).substr(offset_);
  constexpr std::size_t head = 1 + sizeof(std::uint32_t);
  if (rest.size() < head) return std::nullopt;
  std::uint32_t size = 0;
  std::memcpy(&size, rest.data() + 1, sizeof size);
  if (size > maxBody) {
    broken_ = true;
    return std::nullopt;
  }
  if (rest.size() - head < size) return std::nullopt;
  Message message{static_cast<Kind>(rest[0]), std::string(rest.substr(head, size))};
  offset_ += head + size;
  // Drop what was handed out once it is most of the buffer.
  if (offset_ > 65'536 && offset_ * 2 > buffer_.size()) {
    buffer_.erase(0, offset_);
    offset_ = 0;
  }
  return message;
}

}  // namespace CalendarReading
