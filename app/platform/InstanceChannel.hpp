#pragma once
// The running application's socket: one per user and storage root, in the user's own signal
// folder. A later `Zerith` hands its links (or a plain "reopen") to the one that runs: one JSON
// line in, one line back, close. The line is data only: it names no file, command or route of
// its own; links go through `Route::fromURL` on the receiving side.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/Json.hpp"

namespace InstanceChannel {

/// The longest request line, its newline included.
inline constexpr std::size_t maxLine = 4096;
/// How long the server waits for a whole line after a client connects.
inline constexpr double readSeconds = 1.0;
/// How long a later `Zerith` waits for the answer.
inline constexpr double answerSeconds = 2.0;

/// "<signal root>/instance-<16 hex digits of the SHA-256 of the storage root>.sock".
std::filesystem::path socketFor(const std::filesystem::path& storeRoot, const std::filesystem::path& signalRoot);
/// The socket of this process's storage root in its signal root.
std::filesystem::path currentSocket();

/// What a later start asks of the running application.
struct Request {
  /// Open these links, in this order.
  struct Open {
    std::vector<std::string> urls;
    bool operator==(const Open&) const = default;
  };
  /// The application was started again without a link.
  struct Reopen {
    bool operator==(const Reopen&) const = default;
  };
  /// Run a shortcut and answer with its outcome.
  struct Intent {
    enum class Kind { chargeFull, setLimit, batteryHealth };
    Kind kind = Kind::batteryHealth;
    std::optional<long long> hours;  // chargeFull
    std::optional<bool> on;          // setLimit
    /// Also show the outcome as a desktop notification.
    bool notify = false;
    bool operator==(const Intent&) const = default;
  };
  std::variant<Open, Reopen, Intent> value;

  static Request open(std::vector<std::string> urls) { return {Open{std::move(urls)}}; }
  static Request reopen() { return {Reopen{}}; }
  static Request intent(Intent intent) { return {std::move(intent)}; }
  template <class C> bool is() const { return std::holds_alternative<C>(value); }
  template <class C> const C* as() const { return std::get_if<C>(&value); }
  bool operator==(const Request&) const = default;
};

/// The raw value of an intent's kind: "chargeFull", "setLimit" or "batteryHealth".
std::string_view rawValue(Request::Intent::Kind kind);

/// The request as one line: {"open":["zerith://…",…]}, {"reopen":true} or
/// {"intent":"setLimit","on":true} (with "hours" for a full charge), newline included.
std::string encode(const Request& request);
/// The request of one line (without or with its newline); nothing for anything else: not JSON,
/// another key, an extra key, a link that is not a text, an unknown intent, hours that are no
/// whole number, "on" that is no flag, a line over `maxLine`.
std::optional<Request> parse(std::string_view line);
/// The answer line: {"ok":true} or {"ok":false}, newline included.
std::string answer(bool ok);
/// An intent's answer line: {"ok", "text"} and the entity when there is one, newline included.
std::string intentAnswer(bool ok, const std::string& text, const std::optional<Json>& entity);

/// Makes sure the signal folder of `socket` is the user's own (0700) and removes a socket left
/// there by a process that ended. Only the holder of the storage root's lock calls it, right
/// before it listens. False when the folder cannot be used.
bool prepare(const std::filesystem::path& socket);

/// True when the peer of the connected local socket `fd` runs as this user.
bool peerIsThisUser(int fd);

/// How one request went.
struct Reply {
  enum class Status { noServer, answered, noAnswer };
  Status status = Status::noServer;
  /// The answer line without its newline, when answered.
  std::string line;
  /// Whether the running application answered that it took the request (`answer(true)`).
  bool accepted() const;
};
/// Connects to `socket`, sends `line` and waits up to `seconds` for one line back. No server
/// when nothing listens there (no socket, or a socket left behind).
Reply send(const std::filesystem::path& socket, std::string_view line, double seconds);

}  // namespace InstanceChannel
