#pragma once
// The calendar reader program's only ways into the calendar folder: listing a folder, looking at
// a file and reading it (the application reads its record of what was given up so too). Each
// answers with an errno where the file system fails. For tests, which have no mount that fails or
// stalls, $ZERITH_CALENDAR_FAULTS names a file of rules that make them fail or never return on
// chosen paths, read afresh at each operation: one rule a line, "<operation>:<part of the
// path>:<what>", the operation being list, stat, open, read or write (the record's), and what
// happens an errno's name (EIO, EACCES, ENOTCONN, …), "wait<milliseconds>" or "hang", which
// first adds a line to the rules file's sibling "<rules>.hung"; a part of the path ending in "$"
// must end the path. The application never sets it.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/CalendarReading.hpp"

namespace CalendarFiles {

/// What the rules make of `operation` on `path`: 0 to go on, else an errno; never returns to hang.
int fault(const char* operation, const std::string& path);

/// The names in `folder`, each with whether it is a folder; an errno, or 0.
struct Name {
  std::string name;
  bool folder = false;
};
int list(const std::string& folder, std::vector<Name>& names);
/// stat(2) of `path`: 0 or an errno.
int stat(const std::string& path, struct ::stat& info);
/// Opens `path` to read, not waiting on a FIFO or a device: a descriptor, or minus an errno.
int open(const std::string& path);
/// read(2) of an open file: the bytes read, 0 at its end, or minus an errno.
ssize_t read(int fd, const std::string& path, char* buffer, std::size_t size);

/// What tells one version of a file from another.
CalendarReading::Stamp stampOf(const struct ::stat& info);

/// A regular file's content, as `readAll` found it.
struct Content {
  std::string text;
  struct ::stat info {};  // what was opened
  std::optional<CalendarReading::Failure> failure;  // why it was not read
};
/// The file at `path` when it is a regular file, read through `open` and `read` no further than
/// `most` bytes: a longer one gives its first `most` bytes when `cut`, else it is refused.
Content readAll(const std::string& path, std::uint64_t most, bool cut);

}  // namespace CalendarFiles
