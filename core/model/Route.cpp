/*
 * Maps alert kinds to places in the application, and converts routes to URL text and back. Parsing
 * has two stages: split checks the syntax and cuts the text into scheme, host and decoded path
 * segments, then fromURL matches these against the known names. The scheme and host are views into
 * the caller's text, so the parts must not outlive it. The words url() writes must stay the same
 * as those fromURL compares, or a written route no longer opens.
 */
#include "model/Route.hpp"

#include <cctype>
#include <vector>

Route Route::of(BatteryAlert::Kind kind) {
  using K = BatteryAlert::Kind;
  switch (kind) {
    case K::fullChargeDone:
    case K::fullChargeRestored:
    case K::weakCharger:
    case K::calendarFullCharge:
    case K::smartFullCharge:
    case K::lowBattery:
    case K::powerSource:
    case K::insight: return tab(DashboardTab::now);
    case K::healthMilestone: return tab(DashboardTab::health);
    case K::accessoryLow: return tab(DashboardTab::accessories);
    case K::weeklyNote: return tab(DashboardTab::habits);
    case K::backgroundDrain:
    case K::sleepDrain:
    case K::runningHot: return tab(DashboardTab::energy);
    case K::limitNotHolding:
    case K::limitTurnedOff:
    case K::hot:
    case K::limitRestoreFailed:
    case K::calibrating:
    case K::calibrationOver:
    case K::limitTurnedOn:
    case K::limitUnavailable: return tab(DashboardTab::alerts);
  }
  // Reached only by a value that matches no case above.
  return tab(DashboardTab::alerts);
}

std::string Route::url() const {
  const std::string prefix = std::string(scheme) + "://";
  if (auto t = as<Tab>()) return prefix + "tab/" + std::string(rawValue(t->tab));
  if (auto s = as<Settings>()) return prefix + "settings/" + std::string(rawValue(s->tab));
  // Neither a tab nor a settings section, so the variant holds AllowCalendar.
  return prefix + "calendar/allow";
}

namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Characters a URL may hold as they stand (RFC 3986), besides "%" escapes.
bool isURLCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (std::isalnum(u)) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=").find(c) != std::string_view::npos;
}

// A text is a URL only when every character is allowed and every "%" starts an escape.
bool isWellFormed(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%') {
      // Both hex digits must exist: for a text ending in "%4", i + 2 equals the size and the text
      // is refused.
      if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
      i += 2;
    } else if (!isURLCharacter(text[i])) {
      return false;
    }
  }
  return true;
}

// Relies on isWellFormed having run, because std::stoi throws when no hex digit follows the
// percent sign. "%41" becomes "A".
std::string percentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The parts of a URL that a route reads.
struct Parts {
  std::string_view scheme;
  std::optional<std::string_view> host;  // percent-encoded, as written
  std::vector<std::string> pathComponents;  // "/" first, then the decoded segments
};

std::optional<Parts> split(std::string_view text) {
  if (!isWellFormed(text)) return std::nullopt;
  Parts parts;

  // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
  const auto colon = text.find(':');
  // Refusing a colon at position 0 also guarantees that the scheme has a first character to test
  // below.
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  parts.scheme = text.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(parts.scheme[0]))) return std::nullopt;
  for (char c : parts.scheme)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::nullopt;

  auto rest = text.substr(colon + 1);
  // When the mark is absent, find gives npos and substr keeps the whole text.
  rest = rest.substr(0, rest.find('#'));
  rest = rest.substr(0, rest.find('?'));

  std::string_view path = rest;
  if (rest.substr(0, 2) == "//") {
    const auto authorityEnd = rest.find('/', 2);
    auto authority = rest.substr(2, authorityEnd == std::string_view::npos ? std::string_view::npos : authorityEnd - 2);
    path = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    // User information ends at the last "@", so "me@settings" leaves "settings".
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    // Colons inside brackets belong to an IPv6 address; only one after the closing bracket starts
    // a port, so "[::1]:80" keeps "[::1]".
    const auto bracket = authority.rfind(']');
    if (auto portColon = authority.rfind(':');
        portColon != std::string_view::npos && (bracket == std::string_view::npos || portColon > bracket)) {
      for (char c : authority.substr(portColon + 1))
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      authority = authority.substr(0, portColon);
    }
    if (!authority.empty()) parts.host = authority;
  }

  if (!path.empty() && path.front() == '/') parts.pathComponents.emplace_back("/");
  size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    // Empty segments are dropped, so "//about" in a path reads like "/about". Decoding after the
    // cut keeps an encoded slash inside its segment.
    if (end > start) parts.pathComponents.push_back(percentDecoded(path.substr(start, end - start)));
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::optional<Route> Route::fromURL(std::string_view url) {
  const auto parts = split(url);
  if (!parts || parts->scheme != scheme) return std::nullopt;
  // After a host the path is empty or starts with a slash, so two entries mean that index 1 is the
  // first real segment.
  if (parts->pathComponents.size() < 2) return std::nullopt;
  const auto& v = parts->pathComponents[1];
  if (!parts->host) return std::nullopt;
  const auto host = *parts->host;
  if (host == "tab") {
    if (auto t = dashboardTabFromRaw(v)) return tab(*t);
  } else if (host == "settings") {
    if (auto s = settingsTabFromRaw(v)) return settings(*s);
  } else if (host == "calendar") {
    if (v == "allow") return allowCalendar();
  }
  return std::nullopt;
}
