/*
 * Does the disk work behind the value-typed store: whole-file reads, replacement through a
 * temporary file, quarantine and cleanup. A load first clears stale temporaries, then reads, and a
 * file that does not parse is renamed aside. A save goes from the encoder's text to a uniquely
 * named temporary file, which is synced and renamed over the target before the folder is synced.
 * The temporary names carry the writer's process id, which is how a later cleanup tells leftovers
 * from a save still under way. Low-level failures travel as errno values, so each one is captured
 * before the next system call can change it.
 */
#include "platform/JSONFileStore.hpp"

#include <atomic>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Log.hpp"

namespace fs = std::filesystem;

std::string JSONStoreEncoder::encode(const Json& json) const {
  // Compact output has "/" only inside strings (keys or values), so every one
  // of them is escaped.
  const std::string compact = json.dump();
  std::string out;
  out.reserve(compact.size());
  for (char c : compact) {
    // The value "a/b" goes out as "a\/b"; JSON parsers read both as the same text.
    if (c == '/') out += '\\';
    out += c;
  }
  return out;
}

namespace {

std::string describe(int code) { return std::generic_category().message(code); }

std::string fileName(const fs::path& url) { return url.filename().string(); }

std::system_error systemError(int code, const std::string& what) {
  return std::system_error(code, std::generic_category(), what);
}

// A bare "events.json" has an empty parent path, which cannot be opened as a folder, so the
// current folder stands in.
fs::path folderOf(const fs::path& url) { return url.has_parent_path() ? url.parent_path() : fs::path("."); }

// Makes the folder's entries (a rename, an unlink) durable.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw systemError(errno, "opening folder " + folder.string());
  // The error is kept before `close`, which could overwrite errno.
  const int failed = ::fsync(fd) != 0 ? errno : 0;
  ::close(fd);
  // Some file systems cannot sync a folder at all; that is no failure of ours.
  if (failed && failed != EINVAL && failed != ENOTSUP) throw systemError(failed, "syncing folder " + folder.string());
}

void writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // A write may take fewer bytes than offered: if 4 of 10 go out, the next pass offers the
    // remaining 6. A signal before any byte was written only repeats the call.
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw systemError(errno, "write");
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// rename(2) that fails with EEXIST instead of replacing `to`.
bool moveWithoutReplacing(const fs::path& from, const fs::path& to, int& error) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  error = errno;
  // Only these two errors suggest that the flag or the call is unsupported. Any other, EEXIST for
  // a taken name included, is the final answer.
  if (error != EINVAL && error != ENOSYS) return false;
  // The file system has no no-replace rename: a hard link cannot replace either.
  if (::link(from.c_str(), to.c_str()) != 0) {
    error = errno;
    return false;
  }
  // For a moment the file has both names. If the old one cannot be dropped, the new one is taken
  // back, so a failed move leaves the file where it was.
  if (::unlink(from.c_str()) != 0) {
    error = errno;
    ::unlink(to.c_str());
    return false;
  }
  return true;
}

}  // namespace

namespace StoreFile {

ReadResult read(const fs::path& url) {
  ReadResult result;
  // O_NONBLOCK keeps the open from hanging on a named pipe without a writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. The file type check below then turns such files
  // down.
  const int fd = ::open(url.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    // The result starts out as missing, so it can be returned untouched.
    if (errno == ENOENT) return result;
    result.status = ReadResult::Status::failed;
    result.error = describe(errno);
    return result;
  }
  struct stat info{};
  // Asks about the open descriptor, not the path, so the file checked is the one that gets read
  // even if the name is replaced meanwhile.
  const int statError = ::fstat(fd, &info) != 0 ? errno : 0;
  if (statError || !S_ISREG(info.st_mode)) {
    result.status = ReadResult::Status::failed;
    result.error = statError              ? describe(statError)
                   : S_ISDIR(info.st_mode) ? describe(EISDIR)
                                           : "Not a regular file";
    ::close(fd);
    return result;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes from earlier passes may already be in `data`, so callers go by the status, not by
      // whether there is text.
      result.status = ReadResult::Status::failed;
      result.error = describe(errno);
      ::close(fd);
      return result;
    }
    result.data.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  result.status = ReadResult::Status::read;
  return result;
}

void createFolder(const fs::path& url) { fs::create_directories(folderOf(url)); }

void writeAtomically(const fs::path& url, std::string_view data) {
  // Shared by all threads, so two saves running at once in this process get different temporary
  // names.
  static std::atomic<unsigned> counter{0};
  const fs::path folder = folderOf(url);
  fs::path temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    // ".events.json.<pid>.<n>.tmp": hidden, and never a name the store reads.
    temporary = temporaryURL(url, ::getpid(), counter.fetch_add(1));
    // O_EXCL refuses a name that exists. EEXIST moves on to the next number, for at most 101 tries
    // (attempts 0 to 100); any other error ends the loop at once.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 100))
      throw systemError(errno, "creating a temporary file for " + fileName(url));
  }
  // On any failure the temporary file goes and the old file stays as it was.
  auto fail = [&](int code, const char* step) {
    ::unlink(temporary.c_str());
    return systemError(code, "writing " + fileName(url) + " (" + step + ")");
  };
  // `writeAll` does not know the file, so its error is thrown again with the same code and the
  // file's name, after the descriptor is closed and the temporary file removed.
  try {
    writeAll(fd, data);
  } catch (const std::system_error& e) {
    ::close(fd);
    throw fail(e.code().value(), "write");
  }
  // The contents must reach the disk before the rename; otherwise a power loss could leave the
  // final name on an incomplete file.
  if (::fsync(fd) != 0) {
    const int code = errno;
    ::close(fd);
    throw fail(code, "fsync");
  }
  // Some file systems report a late write error only at close, so this result counts too.
  if (::close(fd) != 0) throw fail(errno, "close");
  if (::rename(temporary.c_str(), url.c_str()) != 0) throw fail(errno, "rename");
  syncFolder(folder);
}

fs::path quarantineURL(const fs::path& url, Date now) {
  ::tzset();
  // Rounds down before 1970 as well: -0.5 becomes -1, where a plain cast would give 0.
  const auto whole = static_cast<std::time_t>(std::floor(now.secondsSince1970));
  std::tm local{};
  ::localtime_r(&whole, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return folderOf(url) / (url.stem().string() + ".unreadable-" + stamp + ".json");
}

std::string setAside(const fs::path& url, const std::string& description, Date now) {
  const fs::path target = quarantineURL(url, now);
  int error = 0;
  // The stamp has whole seconds, so a second quarantine of the same file within one second finds
  // its name taken. The file then stays put and the returned line says so; nothing is thrown for
  // it.
  if (moveWithoutReplacing(url, target, error))
    return fmt::format("{} unreadable, moved to {}: {}", fileName(url), fileName(target), description);
  return fmt::format("{} unreadable ({}) and not moved: {}", fileName(url), description, describe(error));
}

void quarantine(const fs::path& url, const std::string& description, Date now) {
  Log::category("store")->error("{}", setAside(url, description, now));
}

// `removeStaleTemporaries` takes this name apart again, so the two must change together.
fs::path temporaryURL(const fs::path& url, long pid, unsigned n) {
  return folderOf(url) / fmt::format(".{}.{}.{}.tmp", fileName(url), pid, n);
}

void removeStaleTemporaries(const fs::path& url) {
  const std::string prefix = fmt::format(".{}.", fileName(url));
  constexpr std::string_view suffix = ".tmp";
  std::error_code error;
  fs::directory_iterator entries(folderOf(url), error);
  // A folder that does not exist yet has nothing to clean.
  if (error) return;
  const long self = ::getpid();
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    std::string_view rest(name);
    if (!rest.starts_with(prefix) || !rest.ends_with(suffix)) continue;
    rest.remove_prefix(prefix.size());
    rest.remove_suffix(suffix.size());
    // "<pid>.<n>" between the two, digits only.
    long pid = 0;
    unsigned long n = 0;
    // For "4711.3" this reads 4711 and must stop at the dot; the second number must then use up
    // the rest, so "4711.3x" is skipped. A minus sign is accepted here, which is why the pid is
    // checked for being positive before `kill`, where zero or a negative number would address
    // process groups.
    const auto [afterPid, pidError] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (pidError != std::errc{} || afterPid == rest.data() || afterPid == rest.data() + rest.size() || *afterPid != '.')
      continue;
    const auto [afterN, nError] = std::from_chars(afterPid + 1, rest.data() + rest.size(), n);
    if (nError != std::errc{} || afterN == afterPid + 1 || afterN != rest.data() + rest.size()) continue;
    // Only a process that is gone cannot be writing it (another one may be mid-save).
    if (pid <= 0 || pid == self || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    // Signal 0 only tests for existence. A process of another user gives EPERM, not ESRCH, so its
    // file is kept.
    if (::unlink(entry.path().c_str()) == 0)
      Log::category("store")->info("removed {}, left by a save that did not finish", name);
  }
}

void logDecoderFailure(const fs::path& url, const std::string& error) {
  Log::category("store")->error("{} could not be decoded and stays as it is; not saving over it: {}", fileName(url),
                                error);
}

void logReadFailure(const fs::path& url, const std::string& error) {
  Log::category("store")->error("{} could not be read and will not be saved over: {}", fileName(url), error);
}

void refuseSave(const fs::path& url, const std::string& readError) {
  throw std::runtime_error(fileName(url) + " could not be read (" + readError +
                           "); not saving over it until it can be read again");
}

void remove(const fs::path& url) {
  if (::unlink(url.c_str()) != 0) {
    // Nothing changed in the folder, so there is nothing to sync.
    if (errno == ENOENT) return;
    throw systemError(errno, "removing " + fileName(url));
  }
  syncFolder(folderOf(url));
}

const Clock& systemClock() {
  // Built on first use and kept until the process ends, so stores can hold its address.
  static const SystemClock clock;
  return clock;
}

}  // namespace StoreFile
