#pragma once
// Bytes from outside (a tool's output, a firmware string) turned into valid UTF-8.
#include <string>
#include <string_view>

/// `bytes` as UTF-8 text, every invalid sequence replaced by U+FFFD (one per maximal
/// invalid subpart, as the Unicode standard recommends).
std::string utf8Repaired(std::string_view bytes);
