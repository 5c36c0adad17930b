#include "platform/Utf8.hpp"

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The number of bytes of the sequence led by `lead`, or 0 for a byte that cannot lead.
int sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The allowed range of the byte after `lead` (excludes overlongs, surrogates and > U+10FFFF).
bool secondByteFits(unsigned char lead, unsigned char b) {
  switch (lead) {
    case 0xE0: return b >= 0xA0 && b <= 0xBF;
    case 0xED: return b >= 0x80 && b <= 0x9F;
    case 0xF0: return b >= 0x90 && b <= 0xBF;
    case 0xF4: return b >= 0x80 && b <= 0x8F;
    default: return b >= 0x80 && b <= 0xBF;
  }
}
}  // namespace

std::string utf8Repaired(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const int length = sequenceLength(lead);
    if (length == 1) {
      out += bytes[i++];
      continue;
    }
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    // Take continuation bytes while they fit; a sequence cut short is one replacement.
    size_t j = i + 1;
    while (j < bytes.size() && static_cast<int>(j - i) < length) {
      const auto b = static_cast<unsigned char>(bytes[j]);
      const bool fits = j == i + 1 ? secondByteFits(lead, b) : (b >= 0x80 && b <= 0xBF);
      if (!fits) break;
      ++j;
    }
    if (static_cast<int>(j - i) == length) out.append(bytes.substr(i, length));
    else out += kReplacement;
    i = j;
  }
  return out;
}
