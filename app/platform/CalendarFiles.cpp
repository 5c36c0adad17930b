#include "platform/CalendarFiles.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

struct Fault {
  std::string operation;
  std::string path;
  int error = 0;  // 0: never returns
};

std::vector<Fault> faultsOf(const char* rules) {
  std::vector<Fault> faults;
  std::string_view rest(rules ? rules : "");
  while (!rest.empty()) {
    const auto end = rest.find(';');
    const std::string_view rule = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const auto first = rule.find(':');
    const auto last = rule.rfind(':');
    if (first == std::string_view::npos || first == last) continue;
    Fault fault{std::string(rule.substr(0, first)), std::string(rule.substr(first + 1, last - first - 1))};
    const std::string what(rule.substr(last + 1));
    for (int e = 1; e < 134 && what != "hang"; ++e)
      if (const char* name = ::strerrorname_np(e); name && what == name) fault.error = e;
    if (what == "hang" || fault.error != 0) faults.push_back(std::move(fault));
  }
  return faults;
}

/// What the rules make of `operation` on `path`: 0 to go on, else an errno; never returns to hang.
int fault(const char* operation, const std::string& path) {
  static const std::vector<Fault> faults = faultsOf(std::getenv("ZERITH_CALENDAR_FAULTS"));
  for (const auto& f : faults) {
    if (f.operation != operation || path.find(f.path) == std::string::npos) continue;
    if (f.error != 0) return f.error;
    for (;;) ::pause();
  }
  return 0;
}

}  // namespace

namespace CalendarFiles {

int list(const std::string& folder, std::vector<Name>& names) {
  if (const int e = fault("list", folder)) return e;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return errno;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      error = errno;
      break;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct ::stat info {};
      isFolder = CalendarFiles::stat(folder + "/" + std::string(name), info) == 0 && S_ISDIR(info.st_mode);
    }
    names.push_back({std::string(name), isFolder});
  }
  ::closedir(dir);
  return error;
}

int stat(const std::string& path, struct ::stat& info) {
  if (const int e = fault("stat", path)) return e;
  return ::stat(path.c_str(), &info) == 0 ? 0 : errno;
}

int open(const std::string& path) {
  if (const int e = fault("open", path)) return -e;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  return fd >= 0 ? fd : -errno;
}

ssize_t read(int fd, const std::string& path, char* buffer, std::size_t size) {
  if (const int e = fault("read", path)) return -e;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return n;
    if (errno != EINTR) return -errno;
  }
}

}  // namespace CalendarFiles
