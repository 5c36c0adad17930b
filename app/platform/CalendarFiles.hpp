#pragma once
// The calendar reader program's only ways into the calendar folder: listing a folder, looking at
// a file and reading it (the application reads its record of what was given up so too). Each
// answers with an errno where the file system fails. For tests, which have no mount that fails or
// stalls, $ZERITH_CALENDAR_FAULTS names a file of rules that make them fail or never return on
// chosen paths, read afresh at each operation: one rule a line, "<operation>:<part of the
// path>:<what>", the operation being list, stat, open, read or write (the record's), and what
// happens an errno's name (EIO, EACCES, ENOTCONN, …), "wait<milliseconds>" or "hang", which
// first adds a line "<operation>:<path> <pid>" to the rules file's sibling "<rules>.hung"; a part
// of the path ending in "$" must end the path. Two more stand in for what only a mount shows:
// "stat:<part>:dev<number>" gives what is there (a file, or a folder listed) that device, and
// "read:<part>:stream" makes reads give text without end. The application never sets it, and
// never calls these: the record of what was given up is read and written by the readers too.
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
/// `device`, when given, becomes the folder's device (0: not known).
int list(const std::string& folder, std::vector<Name>& names, std::int64_t* device = nullptr);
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
/// `most` bytes: a longer one gives its first `most` bytes when `cut`, else it is refused. Unless
/// `cut`, it is read no further than its size when opened and `CalendarReading::grownBytes`:
/// a file that gives more is refused as changed while it was read (`Failure::grew`).
Content readAll(const std::string& path, std::uint64_t most, bool cut);

}  // namespace CalendarFiles
