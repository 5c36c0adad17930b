/*
 * Turns each message body into bytes and back, and splits the incoming byte stream into whole
 * messages. The encoders chain calls on a `WireWriter`; the decoders run a `WireReader` through
 * `decoded`. Nothing in the bytes names a field, so a decoder has to read the same types in the
 * same order as its encoder wrote them, and a change to one needs the same change to the other. A
 * body that is too short, too long or holds a value out of range decodes to nothing, not to a
 * partly filled value.
 */
#include "platform/CalendarReading.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include <fmt/format.h>

#include "model/Sha256.hpp"
#include "rules/BatteryAlert.hpp"

namespace CalendarReading {

namespace {

class WireWriter {
 public:
  // The argument's type sets the width on the wire, so the reading side must use a type of the
  // same size. Whole arrays go through here too: a key is its 16 bytes with no length before them.
  template <class T>
  WireWriter& number(T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out_.append(bytes, sizeof(T));
    return *this;
  }
  // The length comes first, in four bytes, so a text may hold any byte, zeros included: "abc"
  // takes 7 bytes.
  WireWriter& text(std::string_view value) {
    number(static_cast<std::uint32_t>(value.size()));
    out_.append(value);
    return *this;
  }
  WireWriter& flag(bool value) { return number(static_cast<std::uint8_t>(value ? 1 : 0)); }
  WireWriter& key(const Key& value) { return number(value.bytes); }
  /// A count, then each item as `each` writes it.
  template <class T, class F>
  WireWriter& list(const std::vector<T>& items, F each) {
    number(static_cast<std::uint32_t>(items.size()));
    for (const auto& item : items) each(*this, item);
    return *this;
  }
  // Moves the bytes out, so it comes last in a chain.
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
};

// Each read checks what is left before it moves `at_`, so `at_` never passes the end and
// `in_.size() - at_` cannot wrap. The reader only views the body, which must outlive it. After a
// failed read `at_` may already stand past a length, so the reading is dropped as a whole and not
// resumed.
class WireReader {
 public:
  explicit WireReader(std::string_view in) : in_(in) {}
  template <class T>
  bool number(T& value) {
    if (in_.size() - at_ < sizeof(T)) return false;
    // Copied rather than cast, because a number may start at any offset after a text and need not
    // be aligned for its type.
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
    // Only 0 and 1 are flags; another byte means the two sides are out of step.
    if (!number(byte) || byte > 1) return false;
    value = byte == 1;
    return true;
  }
  bool date(Date& value) { return number(value.secondsSince1970); }
  bool key(Key& value) { return number(value.bytes); }
  /// A count, then each item as `each` reads it; an item takes at least `least` bytes, so a
  /// count the body cannot hold is refused before anything is made.
  template <class T, class F>
  bool list(std::vector<T>& items, std::size_t least, F each) {
    std::uint32_t count = 0;
    // With 40 bytes left after the count and `least` 16, a count of 2 passes and 3 is refused,
    // before `resize` would allocate for it. `least` must not be zero, nor more than the smallest
    // real item, or good bodies would be refused.
    if (!number(count) || count > (in_.size() - at_) / least) return false;
    items.resize(count);
    return std::all_of(items.begin(), items.end(), [&](T& item) { return each(*this, item); });
  }
  bool done() const { return at_ == in_.size(); }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
};

/// A `T` as `fields` read it from `body`: nothing unless they took all of it.
template <class T, class F>
std::optional<T> decoded(std::string_view body, F fields) {
  WireReader r(body);
  T value{};
  // Bytes left over refuse the body as well, which catches an encoder that writes more fields than
  // are read here.
  if (fields(r, value) && r.done()) return value;
  return std::nullopt;
}

}  // namespace

// The header is the kind byte and the length that `text` writes, so an empty body gives 5 bytes. A
// body longer than `Decoder::maxBody` would break the stream at the receiving `Decoder`.
std::string frame(Kind kind, std::string_view body) {
  WireWriter w;
  w.number(static_cast<char>(kind)).text(body);
  return w.take();
}

std::string cut(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return std::string(text);
  // `text[end]` is the first byte to be dropped; if it continues a character, the cut would split
  // that character. "aé" is 61 C3 A9: cut to 2 bytes, `end` steps back from A9 to C3, and "a" is
  // left.
  std::size_t end = bytes;
  // Back to the start of a character: continuation bytes are 10xxxxxx.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

std::string Key::hex() const { return fmt::format("{:02x}", fmt::join(bytes, "")); }

// Takes only what `hex` writes, 32 lowercase digits, so a key has a single spelling.
std::optional<Key> Key::fromHex(std::string_view text) {
  Key key;
  if (text.size() != 2 * key.bytes.size()) return std::nullopt;
  for (std::size_t i = 0; i < key.bytes.size(); ++i) {
    const char* digits = text.data() + 2 * i;
    // `from_chars` alone would not do: it accepts capitals, and stops quietly at the first
    // character that is no digit, reading "1g" as 1.
    if (!std::all_of(digits, digits + 2, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
      return std::nullopt;
    std::from_chars(digits, digits + 2, key.bytes[i], 16);
  }
  return key;
}

Key Key::of(std::string_view data) {
  const auto digest = sha256(data);
  Key key;
  std::copy_n(digest.begin(), key.bytes.size(), key.bytes.begin());
  return key;
}

std::string encode(const Key& key) { return WireWriter().key(key).take(); }

std::optional<Key> decodeKey(std::string_view body) {
  return decoded<Key>(body, [](WireReader& r, Key& key) { return r.key(key); });
}

std::string encode(const Request& request) {
  return WireWriter()
      .text(request.file)
      .number(request.from.secondsSince1970)
      .number(request.to.secondsSince1970)
      .number(request.parseSeconds)
      .number(request.eventSeconds)
      .list(request.skip, [](WireWriter& w, const Key& key) { w.key(key); })
      .take();
}

std::string encode(const EventRead& e) {
  return WireWriter()
      .text(e.id)
      .text(e.title)
      .flag(e.isAllDay)
      .number(e.length)
      .number(e.ordinal)
      .list(e.starts, [](WireWriter& w, double start) { w.number(start); })
      .take();
}

std::string encode(const ListRequest& request) { return WireWriter().text(request.folder).flag(request.calendar).take(); }

std::string encode(const Listing& listing) {
  return WireWriter()
      .number(listing.error)
      .text(listing.title)
      .flag(listing.isBirthday)
      .flag(listing.cut)
      .list(listing.entries,
            [](WireWriter& w, const Listing::Entry& entry) { w.text(entry.name).number(entry.error).number(entry.stamp); })
      .number(listing.device)
      .take();
}

std::string encode(const Failure& failure) {
  return WireWriter().number(failure.error).text(failure.what).flag(failure.grew).number(failure.stamp).take();
}

std::string encode(const RecordRequest& request) {
  return WireWriter()
      .number(static_cast<std::uint8_t>(request.op))
      .text(request.file)
      .text(request.text)
      .number(request.now)
      .take();
}

std::string encode(const RecordDone& done) {
  WireWriter w;
  w.flag(done.failure.has_value());
  // The failure travels as a text holding its own encoding, present only when the flag before it
  // is set.
  if (done.failure) w.text(encode(*done.failure));
  return w.text(done.text).take();
}

CalendarTrigger::Event EventRead::occurrence(double start) const {
  CalendarTrigger::Event event;
  // Occurrences of one event share its UID, so the start is added to tell them apart.
  event.id = id + "@" + shortestSeconds(start);
  event.title = title;
  event.isAllDay = isAllDay;
  event.start = Date(start);
  return event;
}

std::string encode(const Outcome& outcome) {
  return WireWriter()
      .number(outcome.coverage.secondsSince1970)
      .flag(outcome.changed)
      .number(outcome.warningsLeftOut)
      .number(outcome.stamp)
      .take();
}

std::string encode(const GiveUp& giveUp) {
  return WireWriter()
      .key(giveUp.key)
      .flag(giveUp.parse)
      .number(static_cast<std::uint8_t>(giveUp.reason))
      .number(giveUp.amount)
      .take();
}

std::optional<Request> decodeRequest(std::string_view body) {
  return decoded<Request>(body, [](WireReader& r, Request& q) {
    // `&&` runs from left to right and stops at the first failure, so this chain is the order of
    // the fields on the wire.
    return r.text(q.file) && r.date(q.from) && r.date(q.to) && r.number(q.parseSeconds) && r.number(q.eventSeconds) &&
           r.list(q.skip, sizeof(Key::bytes), [](WireReader& r, Key& key) { return r.key(key); });
  });
}

std::optional<EventRead> decodeEvent(std::string_view body) {
  return decoded<EventRead>(body, [](WireReader& r, EventRead& e) {
    return r.text(e.id) && r.text(e.title) && r.flag(e.isAllDay) && r.number(e.length) && r.number(e.ordinal) &&
           r.list(e.starts, sizeof(double), [](WireReader& r, double& start) { return r.number(start); });
  });
}

std::optional<ListRequest> decodeListRequest(std::string_view body) {
  return decoded<ListRequest>(body, [](WireReader& r, ListRequest& q) { return r.text(q.folder) && r.flag(q.calendar); });
}

std::optional<Listing> decodeListing(std::string_view body) {
  // Each entry takes at least its name's length, its error and its stamp.
  constexpr std::size_t least = sizeof(std::uint32_t) + sizeof(std::int32_t) + sizeof(Stamp);
  return decoded<Listing>(body, [](WireReader& r, Listing& l) {
    return r.number(l.error) && r.text(l.title) && r.flag(l.isBirthday) && r.flag(l.cut) &&
           r.list(l.entries, least,
                  [](WireReader& r, Listing::Entry& e) { return r.text(e.name) && r.number(e.error) && r.number(e.stamp); }) &&
           r.number(l.device);
  });
}

std::optional<Failure> decodeFailure(std::string_view body) {
  return decoded<Failure>(body, [](WireReader& r, Failure& f) {
    return r.number(f.error) && r.text(f.what) && r.flag(f.grew) && r.number(f.stamp);
  });
}

std::optional<RecordRequest> decodeRecordRequest(std::string_view body) {
  return decoded<RecordRequest>(body, [](WireReader& r, RecordRequest& q) {
    std::uint8_t op = 0;
    // The byte is compared with the last enumerator before the cast, so 3 is refused. An operation
    // added after `setAside` has to move this bound.
    if (!(r.number(op) && r.text(q.file) && r.text(q.text) && r.number(q.now)) ||
        op > static_cast<std::uint8_t>(RecordRequest::Op::setAside))
      return false;
    q.op = static_cast<RecordRequest::Op>(op);
    return true;
  });
}

std::optional<RecordDone> decodeRecordDone(std::string_view body) {
  return decoded<RecordDone>(body, [](WireReader& r, RecordDone& d) {
    bool failed = false;
    std::string failure;
    if (!r.flag(failed) || (failed && !r.text(failure))) return false;
    // Assigns and tests at once: a nested failure that does not decode refuses the whole answer.
    if (failed && !(d.failure = decodeFailure(failure))) return false;
    return r.text(d.text);
  });
}

std::optional<Outcome> decodeOutcome(std::string_view body) {
  return decoded<Outcome>(body, [](WireReader& r, Outcome& o) {
    return r.date(o.coverage) && r.flag(o.changed) && r.number(o.warningsLeftOut) && r.number(o.stamp);
  });
}

std::optional<GiveUp> decodeGiveUp(std::string_view body) {
  return decoded<GiveUp>(body, [](WireReader& r, GiveUp& g) {
    std::uint8_t reason = 0;
    // As for a record's operation, the bound is the last enumerator, `memory`; a new reason after
    // it must take its place here.
    if (!(r.key(g.key) && r.flag(g.parse) && r.number(reason) && r.number(g.amount)) ||
        reason > static_cast<std::uint8_t>(GiveUp::Reason::memory))
      return false;
    g.reason = static_cast<GiveUp::Reason>(reason);
    return true;
  });
}

std::string encode(const StoreListing& listing) {
  return WireWriter()
      .number(static_cast<std::uint8_t>(listing.state))
      .text(listing.failure)
      .list(listing.calendars,
            [](WireWriter& w, const StoreListing::Calendar& c) { w.text(c.uid).text(c.title).text(c.account).flag(c.isBirthday); })
      .take();
}

std::optional<StoreListing> decodeStoreListing(std::string_view body) {
  // Each calendar takes at least its two lengths and its flag.
  constexpr std::size_t least = 2 * sizeof(std::uint32_t) + 1;
  return decoded<StoreListing>(body, [](WireReader& r, StoreListing& l) {
    std::uint8_t state = 0;
    // States beyond `stuck` are refused before the cast.
    if (!r.number(state) || state > static_cast<std::uint8_t>(StoreListing::State::stuck)) return false;
    l.state = static_cast<StoreListing::State>(state);
    return r.text(l.failure) && r.list(l.calendars, least, [](WireReader& r, StoreListing::Calendar& c) {
      return r.text(c.uid) && r.text(c.title) && r.text(c.account) && r.flag(c.isBirthday);
    });
  });
}

// The inner request goes as one text, so `decodeRequest` can read it with its own check that
// nothing is left over.
std::string encode(const StoreRequest& request) { return WireWriter().text(encode(request.read)).text(request.revision).take(); }

std::optional<StoreRequest> decodeStoreRequest(std::string_view body) {
  std::string read;
  auto request = decoded<StoreRequest>(body, [&](WireReader& r, StoreRequest& q) { return r.text(read) && r.text(q.revision); });
  if (!request) return std::nullopt;
  auto inner = decodeRequest(read);
  if (!inner) return std::nullopt;
  request->read = std::move(*inner);
  return request;
}

// To be called until it returns nothing after each `feed`, since one feed may complete several
// messages. Nothing means either that more bytes are needed or that the stream is broken; `broken`
// tells which. A message still incomplete leaves `offset_` where it was.
std::optional<Message> Decoder::next() {
  if (broken_) return std::nullopt;
  const std::string_view rest = std::string_view(buffer_).substr(offset_);
  constexpr std::size_t head = 1 + sizeof(std::uint32_t);
  if (rest.size() < head) return std::nullopt;
  std::uint32_t size = 0;
  std::memcpy(&size, rest.data() + 1, sizeof size);
  // Checked before waiting for the body, or a wrong length would have the buffer gather up to 4
  // GiB. Without a length to trust, the next message's start cannot be found, so `broken_` stays
  // set.
  if (size > maxBody) {
    broken_ = true;
    return std::nullopt;
  }
  if (rest.size() - head < size) return std::nullopt;
  // The body is copied out before the erase below, which would leave `rest` pointing at moved
  // bytes.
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
