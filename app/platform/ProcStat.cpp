#include "platform/ProcStat.hpp"

#include <cstring>

namespace ProcStat {

bool parse(std::string_view text, Fields& out) {
  const auto open = text.find('(');
  const auto close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
  out.comm = text.substr(open + 1, close - open - 1);
  // Fields from 3 (state) on, each followed by one space.
  const char* p = text.data() + close + 2;
  const char* end = text.data() + text.size();
  std::uint64_t utime = 0;
  for (int field = 3; field <= 22; ++field) {
    if (p >= end) return false;
    if (field != 4 && field != 9 && field != 14 && field != 15 && field != 22) {
      if (field == 3) out.state = *p;
      const void* space = std::memchr(p, ' ', static_cast<std::size_t>(end - p));
      if (!space) return false;
      p = static_cast<const char*>(space) + 1;
      continue;
    }
    bool negative = false;
    if (*p == '-') {
      negative = true;
      ++p;
    }
    const char* digits = p;
    std::uint64_t value = 0;
    while (p < end && *p >= '0' && *p <= '9') value = value * 10 + static_cast<std::uint64_t>(*p++ - '0');
    if (p == digits || (p < end && *p != ' ' && *p != '\n')) return false;
    ++p;
    switch (field) {
      case 4: out.parent = negative ? 0 : static_cast<std::int32_t>(value); break;
      case 9: out.flags = static_cast<unsigned long>(value); break;
      case 14: utime = value; break;
      case 15: out.ticks = utime + value; break;
      default: out.startTicks = value; break;
    }
  }
  return true;
}

}  // namespace ProcStat
