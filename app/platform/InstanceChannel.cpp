#include "platform/InstanceChannel.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "model/Json.hpp"
#include "model/Sha256.hpp"
#include "platform/CrossSignal.hpp"
#include "platform/Log.hpp"
#include "platform/SocketAddress.hpp"
#include "platform/StoreRoot.hpp"

namespace fs = std::filesystem;

namespace InstanceChannel {
namespace {

int millisecondsLeft(std::chrono::steady_clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

fs::path socketFor(const fs::path& storeRoot, const fs::path& signalRoot) {
  static constexpr char digits[] = "0123456789abcdef";
  const auto digest = sha256(storeRoot.lexically_normal().string());
  std::string hex;
  for (std::size_t i = 0; i < 8; ++i) {
    hex += digits[digest[i] >> 4];
    hex += digits[digest[i] & 0xf];
  }
  return signalRoot / ("instance-" + hex + ".sock");
}

fs::path currentSocket() { return socketFor(resolveStoreRoot(currentStoreRootInputs()), CrossSignal::defaultRoot()); }

std::string_view rawValue(Request::Intent::Kind kind) {
  switch (kind) {
    case Request::Intent::Kind::chargeFull:
      return "chargeFull";
    case Request::Intent::Kind::setLimit:
      return "setLimit";
    case Request::Intent::Kind::batteryHealth:
      return "batteryHealth";
  }
  return "batteryHealth";
}

std::string encode(const Request& request) {
  Json j = Json::object();
  if (const auto* open = request.as<Request::Open>()) {
    j["open"] = open->urls;
  } else if (const auto* intent = request.as<Request::Intent>()) {
    j["intent"] = std::string(rawValue(intent->kind));
    if (intent->hours) j["hours"] = *intent->hours;
    if (intent->on) j["on"] = *intent->on;
    if (intent->notify) j["notify"] = true;
  } else {
    j["reopen"] = true;
  }
  return j.dump() + "\n";
}

namespace {

std::optional<Request> parseIntent(const Json& j) {
  for (const auto& [key, value] : j.items())
    if (key != "intent" && key != "hours" && key != "on" && key != "notify") return std::nullopt;
  const auto name = jsonc::decode<std::string>(j.at("intent"));
  Request::Intent intent;
  bool known = false;
  for (auto kind : {Request::Intent::Kind::chargeFull, Request::Intent::Kind::setLimit,
                    Request::Intent::Kind::batteryHealth})
    if (name == rawValue(kind)) {
      intent.kind = kind;
      known = true;
    }
  if (!known) return std::nullopt;
  intent.hours = jsonc::getOptional<long long>(j, "hours");
  intent.on = jsonc::getOptional<bool>(j, "on");
  intent.notify = jsonc::getOptional<bool>(j, "notify").value_or(false);
  return Request::intent(intent);
}

}  // namespace

std::optional<Request> parse(std::string_view line) {
  if (line.size() > maxLine) return std::nullopt;
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (line.find('\n') != std::string_view::npos) return std::nullopt;
  try {
    const Json j = Json::parse(line);
    if (!j.is_object()) return std::nullopt;
    if (j.contains("intent")) return parseIntent(j);
    if (j.size() != 1) return std::nullopt;
    if (j.contains("reopen")) {
      if (jsonc::decode<bool>(j.at("reopen")) != true) return std::nullopt;
      return Request::reopen();
    }
    if (j.contains("open")) return Request::open(jsonc::decode<std::vector<std::string>>(j.at("open")));
  } catch (const jsonc::DecodingError&) {
  } catch (const Json::exception&) {
  }
  return std::nullopt;
}

std::string answer(bool ok) { return Json{{"ok", ok}}.dump() + "\n"; }

bool Reply::accepted() const { return status == Status::answered && line + "\n" == answer(true); }

std::string intentAnswer(bool ok, const std::string& text, const std::optional<Json>& entity) {
  Json j{{"ok", ok}, {"text", text}};
  if (entity) j["entity"] = *entity;
  // Invalid UTF-8 in a text is replaced, never thrown.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool prepare(const fs::path& socket) {
  if (!CrossSignal::ownFolder(socket.parent_path())) return false;
  struct stat info {};
  if (::lstat(socket.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode)) {
      Log::category("instance")->warn("{} is no socket: not replaced", socket.string());
      return false;
    }
    // Only the holder of the storage root's lock gets here: whoever made this socket has ended.
    ::unlink(socket.c_str());
  }
  return true;
}

bool peerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) return false;
  return peer.uid == ::getuid();
}

Reply send(const fs::path& socket, std::string_view line, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                           std::chrono::duration<double>(seconds));
  const auto to = SocketAddress::of(socket);
  if (!to) return {};
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return {};
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::connect(fd, to->get(), to->size()) != 0) {
    // A listener whose queue is full still runs: wait for it like for an answer.
    if (errno != EAGAIN && errno != EINPROGRESS) return {};
    pollfd writable{fd, POLLOUT, 0};
    if (::poll(&writable, 1, millisecondsLeft(end)) <= 0) return {Reply::Status::noAnswer, {}};
  }
  std::size_t sent = 0;
  while (sent < line.size()) {
    const ssize_t n = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd writable{fd, POLLOUT, 0};
      if (::poll(&writable, 1, millisecondsLeft(end)) > 0) continue;
    }
    return {Reply::Status::noAnswer, {}};
  }
  std::string received;
  while (true) {
    pollfd readable{fd, POLLIN, 0};
    const int ready = ::poll(&readable, 1, millisecondsLeft(end));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {Reply::Status::noAnswer, {}};
    char buffer[1024];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return {Reply::Status::noAnswer, {}};
    received.append(buffer, static_cast<std::size_t>(n));
    if (const auto newline = received.find('\n'); newline != std::string::npos)
      return {Reply::Status::answered, received.substr(0, newline)};
    if (received.size() > maxLine) return {Reply::Status::noAnswer, {}};
  }
}

}  // namespace InstanceChannel
