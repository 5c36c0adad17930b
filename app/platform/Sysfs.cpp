/*
 * Turns small attribute files into trimmed text, whole numbers or lists of choices. The text and
 * integer readers go through readSmall, which hands errno back through a reference, so a failed
 * read becomes an empty optional. The parsers and the name check work on strings alone and can be
 * used without a file.
 */
#include "platform/Sysfs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <algorithm>
#include <cstring>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string trimmed(std::string s) {
  size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Reads the whole (small) file; sets `error` to errno on failure.
std::optional<std::string> readSmall(const std::filesystem::path& file, int& error) {
  // O_NONBLOCK keeps the open from waiting when the path is a FIFO without a writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  std::string out;
  char buffer[4096];
  // A read may return less than asked, so reading goes on until end of file or 4096 bytes; a
  // longer file is cut there, not refused.
  while (out.size() < sizeof buffer) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer - out.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved before close, which may overwrite errno.
      error = errno;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace

namespace Sysfs {

std::optional<std::string> text(const std::filesystem::path& file) {
  int error = 0;
  auto raw = readSmall(file, error);
  if (!raw) return std::nullopt;
  return trimmed(std::move(*raw));
}

std::optional<std::int64_t> parseInteger(std::string_view s) {
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    // from_chars takes "-" but not "+", so the plus is removed by hand; without this test "+-5"
    // would pass as -5.
    if (!s.empty() && s.front() == '-') return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // "12abc" stops after two characters and is refused, as is a number beyond 64 bits.
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> integer(const std::filesystem::path& file) {
  std::string ignored;
  return integer(file, ignored);
}

std::optional<std::int64_t> integer(const std::filesystem::path& file, std::string& whyNot) {
  int error = 0;
  auto raw = readSmall(file, error);
  if (!raw) {
    whyNot = std::strerror(error);
    return std::nullopt;
  }
  const std::string value = trimmed(std::move(*raw));
  auto number = parseInteger(value);
  if (!number) whyNot = "not a whole number: “" + value.substr(0, 40) + "”";
  return number;
}

bool isPlainFile(const std::filesystem::path& file) {
  struct stat info {};
  return ::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isOneComponent(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, UTF-8 bytes would be negative and count as control characters without
    // this cast.
    const auto u = static_cast<unsigned char>(c);
    return c == '/' || u < 0x20 || u == 0x7f;
  });
}

bool Choices::offers(std::string_view word) const {
  return std::find(offered.begin(), offered.end(), word) != offered.end();
}

Choices choices(std::string_view text) {
  Choices out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSpace(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && !isSpace(text[end])) ++end;
    if (end > i) {
      std::string word(text.substr(i, end - i));
      // "[]" is too short to hold a word, so it stays as it is.
      const bool bracketed = word.size() > 2 && word.front() == '[' && word.back() == ']';
      if (bracketed) word = word.substr(1, word.size() - 2);
      // The first bracketed word wins; it is copied before the move below empties it.
      if (bracketed && !out.active) out.active = word;
      if (!word.empty()) out.offered.push_back(std::move(word));
    }
    i = end;
  }
  return out;
}

}  // namespace Sysfs
