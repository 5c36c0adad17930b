#pragma once
// The fields of /proc/<pid>/stat that the energy sampler and the calendar readers' watch need,
// read without allocating (proc(5); the name in field 2 may hold spaces and parentheses).
#include <cstdint>
#include <string_view>

namespace ProcStat {

struct Fields {
  std::string_view comm;  // within the text parsed
  char state = '?';
  std::int32_t parent = 0;
  unsigned long flags = 0;
  std::uint64_t ticks = 0;       // utime + stime
  std::uint64_t startTicks = 0;  // since boot
};

/// Parses one stat line (fields 1 to 22 at least); false where it is cut short or malformed.
bool parse(std::string_view text, Fields& out);

}  // namespace ProcStat
