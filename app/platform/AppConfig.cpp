/*
 * Turns the generated key and value table into a map once, and answers questions about it. Each
 * check takes the map as a parameter, so it works on any information file; the overloads without
 * one pass builtInfo(). All lookups go through infoString, so an empty or placeholder value counts
 * as missing everywhere.
 */
#include "platform/AppConfig.hpp"

#include <cctype>

#include "platform/AppInfoValues.hpp"

namespace AppConfig {

const Info& builtInfo() {
  static const Info info = [] {
    Info out;
    // emplace leaves an existing key alone, so the first of two equal keys in the table wins.
    for (const auto& [key, value] : AppInfoValues::values) out.emplace(std::string(key), std::string(value));
    return out;
  }();
  return info;
}

std::optional<std::string> infoString(const Info& info, std::string_view key) {
  auto it = info.find(key);
  if (it == info.end() || it->second.empty()) return std::nullopt;
  if (it->second.find("PLACEHOLDER") != std::string::npos) return std::nullopt;
  return it->second;
}

bool isAddress(std::string_view text) {
  const auto colon = text.find(':');
  // Refuses ":x", which has no scheme, and "https:", which has nothing after it.
  if (colon == std::string_view::npos || colon == 0 || colon + 1 >= text.size()) return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = text[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  for (std::size_t i = colon + 1; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c >= 0x7f) return false;
    if (std::string_view("<>\"{}|\\^`").find(static_cast<char>(c)) != std::string_view::npos) return false;
    if (c == '%') {
      // Both digits must lie inside the text: in "a:%4" the percent sign is at 2 and the size is
      // 4, so 2 + 2 reaches the end and it is refused.
      if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
        return false;
    }
  }
  return true;
}

std::optional<std::string> supportEmail(const Info& info) { return infoString(info, supportEmailKey); }

std::optional<std::string> siteURL(const Info& info) {
  auto text = infoString(info, siteURLKey);
  if (!text || !isAddress(*text)) return std::nullopt;
  return text;
}

bool updateFeedConfigured(const Info& info) {
  return infoString(info, updateFeedKey).has_value() && infoString(info, updatePublicKeyKey).has_value();
}

std::optional<std::string> infoString(std::string_view key) { return infoString(builtInfo(), key); }

const std::optional<std::string>& supportEmail() {
  // Computed at the first call and kept until the process ends, so the returned reference stays
  // valid.
  static const auto value = supportEmail(builtInfo());
  return value;
}

const std::optional<std::string>& siteURL() {
  static const auto value = siteURL(builtInfo());
  return value;
}

bool updateFeedConfigured() {
  static const bool value = updateFeedConfigured(builtInfo());
  return value;
}

}  // namespace AppConfig
