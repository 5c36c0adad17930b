#pragma once
// What the application and its calendar reader programs (ZerithCalendarReader) say to each other
// over the reader's standard input and output, and the limits both sides hold to. The application
// names the user's time zone once, then asks for a folder to be listed or a file to be read; the
// reader answers with what it found, what it left out as asked, what it gave up on its own work
// (named by its content, `Key`: the only evidence against an event or a file) and what failed.
// Each message is a kind byte, a length of four bytes and the body, in this machine's byte order
// (both ends are built together).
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

/// Occurrences of one repeating event in one window.
constexpr std::size_t maxInstances = 500;
/// Steps of one event's recurrence before it is given up: the stretches of the calendar the
/// rule passes through, found or not (a period of the rule for one that repeats within a day,
/// a second for every second; a day for the others), or the occurrences it gives where they
/// are more.
constexpr std::size_t maxSteps = 100'000;
/// Files larger than this are not read, and a read with one is not complete: a reader holds the
/// file it reads, and one event of it at a time.
constexpr std::uint64_t maxFileBytes = 512ull * 1024 * 1024;
/// A title or an identifier longer than this is cut: far beyond what any calendar program
/// writes, or any screen or notification shows.
constexpr std::size_t maxTitleBytes = 4096;
/// A warning longer than this is cut.
constexpr std::size_t maxWarningBytes = 512;
/// Warnings of one file passed on; the rest are counted.
constexpr std::size_t maxWarningsPerFile = 8;
/// Entries of one listing: beyond them a listing is cut, and the read with it not complete.
constexpr std::size_t maxListing = 50'000;
/// Bytes a file may give beyond the size it had when opened, before it counts as changed while
/// it was read.
constexpr std::uint64_t grownBytes = 1024 * 1024;
/// The largest record of what was given up.
constexpr std::uint64_t maxRecordBytes = 2 * 1024 * 1024;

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

/// One event as read: what it says once, and the starts of its occurrences that overlap the
/// window, at most `maxInstances`. Its place in the file keeps the file's order.
struct EventRead {
  std::string id;  // the event's UID, cut to `maxTitleBytes`
  std::string title;
  bool isAllDay = false;
  double length = 0;
  std::uint32_t ordinal = 0;
  std::vector<double> starts;
  /// Bytes it holds, as the application counts them.
  std::size_t bytes() const { return id.size() + title.size() + starts.size() * sizeof(double) + 64; }
  /// The occurrence starting at `start`, as the calendar trigger takes it.
  CalendarTrigger::Event occurrence(double start) const;
};

/// A folder to list: the calendar folder (its sub-folders), or one calendar (its title, whether
/// it is the birthday calendar, and its .ics files, each looked at).
struct ListRequest {
  std::string folder;
  bool calendar = false;
};

/// What a file looked like: device, inode, size, change and status-change times.
using Stamp = std::array<long long, 7>;

/// A folder as the reader found it.
struct Listing {
  /// Why the folder could not be listed (an errno), or 0.
  std::int32_t error = 0;
  std::string title;
  bool isBirthday = false;
  struct Entry {
    std::string name;
    /// Why the file could not be looked at (an errno), or 0.
    std::int32_t error = 0;
    Stamp stamp{};
  };
  std::vector<Entry> entries;
  /// Entries beyond `maxListing` were left out.
  bool cut = false;
  /// The device the folder lies on, when it was listed (0: not known).
  std::int64_t device = 0;
};

/// Why a file was not read.
struct Failure {
  std::int32_t error = 0;  // an errno, or 0 with `what` alone
  std::string what;
  /// It gave more than its size said while it was read (a stream whose reads never reach an
  /// end, or a file written meanwhile): the version opened, `stamp`, is not read again.
  bool grew = false;
  Stamp stamp{};
};

/// The record of what was given up, which lies in the application's cache folder and which the
/// readers read and write for it, as they do every calendar file: read its text (at most
/// `maxRecordBytes`), write `text` over it (atomically), or set it aside as unreadable (`text`
/// says why; `now` names the file it becomes).
struct RecordRequest {
  enum class Op : std::uint8_t { load = 0, save = 1, setAside = 2 };
  Op op = Op::load;
  std::string file;
  std::string text;
  double now = 0;
};

/// What became of a record request: the text read, or the line that says where a record was
/// set aside; or why it failed.
struct RecordDone {
  std::optional<Failure> failure;
  std::string text;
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
  /// The version that was read.
  Stamp stamp{};
};

/// The desktop's calendar store (evolution-data-server) as a reader found it: its enabled
/// calendars, by their sources' UIDs.
struct StoreListing {
  enum class State : std::uint8_t {
    listed = 0,  // the store answered
    absent = 1,  // no store on this session (not installed, no session bus): no failure
    failed = 2,  // the store is there but could not be listed
    stuck = 3,   // the store is there but did not answer within the bus's time-out
  };
  State state = State::listed;
  std::string failure;  // why, when failed or stuck
  struct Calendar {
    std::string uid;
    std::string title;  // its display name
    std::string account;  // the display name of the account it belongs to ("On This Computer")
    bool isBirthday = false;  // the calendar the store makes of its contacts
    bool operator==(const Calendar&) const = default;
  };
  std::vector<Calendar> calendars;
};

/// A calendar of the store to read for the window [from, to), as a file is: its repeating events
/// unexpanded with their moved and cancelled occurrences, and its one-off events of the window,
/// with the time zones the store holds for them, read and expanded one event at a time under the
/// same bounds. `file` is the calendar's UID. `revision`, when not
/// empty, is the one an earlier read gave: the reader then only says `unchanged` when the store
/// is still there.
struct StoreRequest {
  Request read;
  std::string revision;
};

enum class Kind : char {
  zone = 'Z',         // application → reader: the user's time zone, first
  request = 'F',      // application → reader: a file to read
  ready = 'R',        // reader → application: started
  file = 'P',         // reader → application: the key of the file's content, before its parse
  event = 'V',        // reader → application: one event of the file and its occurrences
  list = 'L',         // application → reader: a folder to list
  listing = 'D',      // reader → application: the folder as listed
  failed = 'X',       // reader → application: the file was not read, and why
  skipped = 'K',      // reader → application: the file or an event left out as asked, by its key
  gaveUp = 'G',       // reader → application: given up on its own work
  warning = 'W',      // reader → application: a line for the application's log
  end = 'E',          // reader → application: the file is read
  storeList = 'S',    // application → reader: list the desktop's calendar store
  storeListing = 'T', // reader → application: the store's calendars as listed
  storeRead = 'Q',    // application → reader: a calendar of the store to read, as a file is
  revision = 'N',     // reader → application: the store calendar's revision that was read, before `end`
  unchanged = 'U',    // reader → application: the store calendar is still at the revision named
  record = 'C',       // application → reader: read, write or set aside the record of what was given up
  recordDone = 'B',   // reader → application: what became of it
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
std::string encode(const EventRead& event);
std::string encode(const ListRequest& request);
std::string encode(const Listing& listing);
std::string encode(const Failure& failure);
std::string encode(const Outcome& outcome);
std::string encode(const GiveUp& giveUp);
std::string encode(const Key& key);
std::string encode(const RecordRequest& request);
std::string encode(const RecordDone& done);
std::string encode(const StoreListing& listing);
std::string encode(const StoreRequest& request);
/// Nothing when the body is cut short or malformed.
std::optional<Request> decodeRequest(std::string_view body);
std::optional<EventRead> decodeEvent(std::string_view body);
std::optional<ListRequest> decodeListRequest(std::string_view body);
std::optional<Listing> decodeListing(std::string_view body);
std::optional<Failure> decodeFailure(std::string_view body);
std::optional<Outcome> decodeOutcome(std::string_view body);
std::optional<GiveUp> decodeGiveUp(std::string_view body);
std::optional<Key> decodeKey(std::string_view body);
std::optional<RecordRequest> decodeRecordRequest(std::string_view body);
std::optional<RecordDone> decodeRecordDone(std::string_view body);
std::optional<StoreListing> decodeStoreListing(std::string_view body);
std::optional<StoreRequest> decodeStoreRequest(std::string_view body);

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
