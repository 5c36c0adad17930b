/*
 * Puts listing, stat, open and read behind the test rules: each asks them first, goes to the
 * system if they raise no error, and hands a failure back as its return value. `fault` and
 * `ruleFor` read the rules through `eachRule`; with no rules file set they answer at once.
 * `readAll` joins the pieces: it opens through `open`, judges type and size on the descriptor,
 * then gathers chunks through `read` up to a bound, so a rule can strike at the open or at a later
 * chunk.
 */
#include "platform/CalendarFiles.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string_view>

#include <fmt/format.h>

namespace {

/// The file of test rules, or null where none is set.
const char* rulesFile() {
  const char* file = std::getenv("ZERITH_CALENDAR_FAULTS");
  return file && *file ? file : nullptr;
}

/// Hands `act` what each rule for `operation` on `path` says, a line of the rules file at a time
/// as it is applied (a rule added while an earlier one waits still counts), until `act` answers true.
template <typename Act>
void eachRule(const char* file, const char* operation, const std::string& path, Act act) {
  std::ifstream rules(file);
  for (std::string rule; std::getline(rules, rule);) {
    const auto first = rule.find(':');
    const auto last = rule.rfind(':');
    // The first and the last colon split the rule, so the path part may hold colons itself:
    // "read:/a:b:EIO" gives the part "/a:b" and the outcome "EIO". A line with fewer than two
    // colons is passed over.
    if (first == std::string::npos || first == last || rule.compare(0, first, operation) != 0) continue;
    const std::string part = rule.substr(first + 1, last - first - 1);
    if (part.ends_with('$') ? !path.ends_with(part.substr(0, part.size() - 1)) : path.find(part) == std::string::npos)
      continue;
    if (act(rule.substr(last + 1))) return;
  }
}

/// What the first rule for `operation` on `path` that begins with `prefix` says after it, if any.
std::optional<std::string> ruleFor(const char* operation, const std::string& path, std::string_view prefix) {
  const char* file = rulesFile();
  if (!file) return std::nullopt;
  std::optional<std::string> said;
  // Rules with another outcome are passed over, so an errno rule ahead of a "dev" one for the same
  // path does not hide it.
  eachRule(file, operation, path, [&](const std::string& what) {
    if (what.starts_with(prefix)) said = what.substr(prefix.size());
    return said.has_value();
  });
  return said;
}

}  // namespace

namespace CalendarFiles {

int fault(const char* operation, const std::string& path) {
  const char* file = rulesFile();
  if (!file) return 0;
  int error = 0;
  // A wait leaves `error` at 0, so the rules after it still apply. So does a word that names no
  // errno, such as "stream" or "dev5", which `ruleFor` picks up instead.
  eachRule(file, operation, path, [&](const std::string& what) {
    if (what.starts_with("wait")) {
      ::usleep(static_cast<useconds_t>(std::max(0, std::atoi(what.c_str() + 4))) * 1000);
    } else if (what == "hang") {
      // The stream is a temporary that closes at the end of this statement, so the line is written
      // out before the process goes quiet.
      std::ofstream(std::string(file) + ".hung", std::ios::app) << operation << ':' << path << ' ' << ::getpid()
                                                                     << '\n';
      for (;;) ::pause();
    } else {
      for (int e = 1; e < 134 && !error; ++e)
        if (const char* name = ::strerrorname_np(e); name && what == name) error = e;
    }
    return error != 0;
  });
  return error;
}

namespace {

/// The device of `folder`, open as `fd`: 0 when it is not known.
std::int64_t deviceOf(const std::string& folder, int fd) {
  if (const auto device = ruleFor("stat", folder, "dev")) return std::atoll(device->c_str());
  struct ::stat info {};
  return ::fstat(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_dev) : 0;
}

}  // namespace

int list(const std::string& folder, std::vector<Name>& names, std::int64_t* device) {
  if (const int e = fault("list", folder)) return e;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return errno;
  if (device) *device = deviceOf(folder, ::dirfd(dir));
  int error = 0;
  for (;;) {
    // readdir answers null both at the end and on a failure, and errno alone tells them apart. It
    // is cleared before each call because the stat below may have set it.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      error = errno;
      break;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    // Some file systems give no type, and a link has to be followed to know what it leads to. An
    // entry whose stat fails is still listed, as no folder.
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
  if (::stat(path.c_str(), &info) != 0) return errno;
  if (const auto device = ruleFor("stat", path, "dev")) info.st_dev = static_cast<dev_t>(std::atoll(device->c_str()));
  return 0;
}

int open(const std::string& path) {
  if (const int e = fault("open", path)) return -e;
  // O_NONBLOCK lets a FIFO without a writer open at once, so that `readAll` can refuse it by its
  // type. O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  return fd >= 0 ? fd : -errno;
}

ssize_t read(int fd, const std::string& path, char* buffer, std::size_t size) {
  if (const int e = fault("read", path)) return -e;
  if (ruleFor("read", path, "stream")) {
    std::fill_n(buffer, size, '\n');
    return static_cast<ssize_t>(size);
  }
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0) return n;
    if (errno != EINTR) return -errno;
  }
}

CalendarReading::Stamp stampOf(const struct ::stat& info) {
  return {static_cast<long long>(info.st_dev),  static_cast<long long>(info.st_ino),
          static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
          info.st_mtim.tv_nsec,                 static_cast<long long>(info.st_ctim.tv_sec),
          info.st_ctim.tv_nsec};
}

Content readAll(const std::string& path, std::uint64_t most, bool cut) {
  Content content;
  auto fail = [&](int error, std::string what) {
    content.text.clear();
    content.failure = CalendarReading::Failure{error, error != 0 ? std::strerror(error) : std::move(what)};
    return std::move(content);
  };
  const int fd = open(path);
  if (fd < 0) return fail(-fd, {});
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // What it is is judged on what was opened.
  if (::fstat(fd, &content.info) != 0) return fail(errno, {});
  if (!S_ISREG(content.info.st_mode)) return fail(0, "not a regular file");
  const auto tooLarge = [&] {
    return fail(0, most % (1 << 20) == 0 ? fmt::format("larger than {} MB", most >> 20)
                                         : fmt::format("larger than {} bytes", most));
  };
  const auto size = static_cast<std::uint64_t>(content.info.st_size);
  if (!cut && size > most) return tooLarge();
  if (!cut) content.text.reserve(static_cast<std::size_t>(size));
  // A file that gives more than its size and a margin (a stream that never ends, or one written
  // while it is read) is not read on: it changed while it was read.
  const std::uint64_t until = cut ? most : std::min(most, size + CalendarReading::grownBytes);
  char buffer[65'536];
  for (;;) {
    if (cut && content.text.size() >= most) break;
    const ssize_t n = read(fd, path, buffer, sizeof buffer);
    if (n < 0) return fail(static_cast<int>(-n), {});
    if (n == 0) break;
    if (!cut && content.text.size() + static_cast<std::size_t>(n) > until) {
      // Either bound may have been passed. Where the size plus its margin goes beyond `most`, the
      // file is too large; otherwise it outgrew its margin, and the failure carries the stamp of
      // the file as it was opened.
      if (until == most && size + CalendarReading::grownBytes > most) return tooLarge();
      content.text.clear();
      content.failure = CalendarReading::Failure{0, fmt::format("it gave more than its {} bytes while it was read", size),
                                                 true, stampOf(content.info)};
      return content;
    }
    // Trims only a cut read: with `most` at 100000 and full reads, the first gives 65536 bytes and
    // 34464 of the second are kept. Without `cut`, the check above has made sure that the chunk
    // fits.
    content.text.append(buffer, std::min(static_cast<std::size_t>(n), static_cast<std::size_t>(until - content.text.size())));
  }
  return content;
}

}  // namespace CalendarFiles
