#pragma once
// Documents from outside (a peer's message, a file another program may write) are refused
// when they nest deeper than a fixed bound, before any value is built or copied: copying,
// writing or comparing a value recurses once per level, so a deeper document could overflow
// the stack. None of the system's own documents comes near the bound.
#include <string_view>

#include "model/Json.hpp"

namespace jsonc {

/// The deepest nesting of arrays and objects a document from outside may have.
inline constexpr int kMaxDepth = 64;

/// Whether `text` nests arrays and objects deeper than `limit`, counted over the raw text
/// (brackets inside strings do not count) without parsing it.
inline bool nestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

/// A document from outside (a peer's message, a file another program may write): the parsed
/// value, or a discarded one (`is_discarded()`) when it is not JSON or nests deeper than
/// `kMaxDepth`. Never throws.
inline Json parseOutside(std::string_view text) {
  if (nestsDeeperThan(text, kMaxDepth)) return Json(Json::value_t::discarded);
  return Json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace jsonc
