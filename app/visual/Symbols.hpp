#pragma once

#include <optional>
#include <span>
#include <string_view>

/// Symbol names as the views use them, drawn with the bundled Material Icons font: one
/// table from name to the font's code point. Where the font has no close glyph, the
/// entry names the stand-in it uses.
namespace Symbols {

struct Entry {
  std::string_view name;
  char32_t codePoint = 0;
  /// The Material icon's own name.
  std::string_view material;
  /// Set when the glyph only stands in for the symbol: what it shows instead.
  std::string_view standIn;
};

/// Every symbol the views name, sorted by name.
std::span<const Entry> all();
/// The entry of a name; nothing for an unknown one.
std::optional<Entry> find(std::string_view name);

/// The four-pointed star (agents in the energy list).
inline constexpr std::string_view kStar = "sparkle";

}  // namespace Symbols
