/*
 * Takes a desktop-file id to a running, detached program in three steps: the entry is located in
 * the data folders, its Exec line becomes an argument vector, and that vector is started. Each
 * step takes the result of the one before and reports failure as an empty or false value, so a
 * caller can stop at the first that fails; nothing is kept between calls. Parsing undoes two
 * layers in a fixed order, first the escapes of the file's string values, then the quoting and
 * field codes of Exec.
 */
#include "platform/DesktopLaunch.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

// Empty pieces are dropped, so "/a::/b" gives two parts and a caller may read a part's first
// character unchecked.
std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, by))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

/// A string value's escapes: "\s", "\n", "\t", "\r" and "\\".
std::string unescapeValue(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out.push_back(value[i]);
      continue;
    }
    switch (char c = value[++i]) {
      case 's': out.push_back(' '); break;
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case 'r': out.push_back('\r'); break;
      case '\\': out.push_back('\\'); break;
      default:
        // An unknown escape keeps its backslash, so that \" in an Exec value still reaches the
        // quoting rules in `command` as an escaped quote.
        out.push_back('\\');
        out.push_back(c);
    }
  }
  return out;
}

struct Entry {
  std::optional<std::string> exec, name, icon;
};

Entry readEntry(const std::string& text) {
  Entry entry;
  bool inGroup = false;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // Any other group header ends the group, so the Exec of a "[Desktop Action ...]" group is
      // not taken for the application's own.
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inGroup) continue;
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Split at the first equals sign, so "Exec=env A=1 app" keeps "env A=1 app" as its value.
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(value.begin());
    // Only the first of a key counts; localized keys ("Name[de]") are other keys.
    if (key == "Exec" && !entry.exec) entry.exec = unescapeValue(value);
    else if (key == "Name" && !entry.name) entry.name = unescapeValue(value);
    else if (key == "Icon" && !entry.icon) entry.icon = unescapeValue(value);
  }
  return entry;
}

}  // namespace

namespace DesktopLaunch {

std::vector<std::filesystem::path> dataFolders() {
  std::vector<std::filesystem::path> folders;
  const char* home = std::getenv("XDG_DATA_HOME");
  // The order of the list is the precedence in `find`: the user's folder comes before the
  // system's. A relative path counts as unset.
  if (home && *home == '/') folders.emplace_back(home);
  else if (const char* user = std::getenv("HOME"); user && *user == '/')
    folders.push_back(std::filesystem::path(user) / ".local/share");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  auto list = split(dirs && *dirs ? dirs : "/usr/local/share:/usr/share", ':');
  for (const auto& dir : list)
    if (dir.front() == '/') folders.emplace_back(dir);
  return folders;
}

std::optional<std::filesystem::path> find(const std::string& id, const std::vector<std::filesystem::path>& folders) {
  if (id.empty() || id.find('/') != std::string::npos || id.find('\0') != std::string::npos || id.front() == '.' ||
      id.find("..") != std::string::npos)
    return std::nullopt;
  // "vendor-app" may also live in "applications/vendor/app.desktop".
  std::vector<std::string> names{id};
  // Dashes turn into slashes one after another and stay turned: "a-b-c" is tried as "a-b-c",
  // "a/b-c" and "a/b/c".
  std::string nested = id;
  for (auto dash = nested.find('-'); dash != std::string::npos; dash = nested.find('-', dash + 1)) {
    nested[dash] = '/';
    names.push_back(nested);
  }
  // Folders are the outer loop, so a nested entry in an earlier folder wins over a plainly named
  // one in a later folder.
  for (const auto& folder : folders)
    for (const auto& name : names) {
      auto path = folder / "applications" / (name + ".desktop");
      // With the error code, a folder that cannot be read counts as having no entry instead of
      // throwing.
      std::error_code ec;
      if (std::filesystem::is_regular_file(path, ec)) return path;
    }
  return std::nullopt;
}

// Walks Exec once, character by character, collecting `current` until an unquoted blank ends the
// argument. Expanded names and paths are not scanned again, so a Name with spaces stays within one
// argument.
std::optional<std::vector<std::string>> command(const std::string& text, const std::string& location) {
  const Entry entry = readEntry(text);
  if (!entry.exec) return std::nullopt;
  const std::string& exec = *entry.exec;
  std::vector<std::string> args;
  std::string current;
  bool inArg = false;   // an argument has begun (even an empty quoted one)
  bool quoted = false;
  bool onlyCode = false;  // the argument so far is a single dropped field code
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (quoted) {
      if (c == '"') {
        quoted = false;
      } else if (c == '\\' && i + 1 < exec.size() && std::string_view("\"`$\\").find(exec[i + 1]) != std::string::npos) {
        // Inside quotes a backslash is removed just before a quote, backtick, dollar sign or
        // backslash; before anything else it stays as text.
        current.push_back(exec[++i]);
      } else {
        current.push_back(c);
      }
      continue;
    }
    if (c == ' ' || c == '\t') {
      // "app %U" gives just "app", since the lone code leaves `onlyCode` set and `current` empty.
      // "app --file=%f" keeps "--file=", and a quoted "" is kept as an empty argument.
      if (inArg && !(onlyCode && current.empty())) args.push_back(current);
      current.clear();
      inArg = onlyCode = false;
      continue;
    }
    if (c == '"') {
      quoted = inArg = true;
      onlyCode = false;
      continue;
    }
    if (c == '%') {
      if (i + 1 == exec.size()) return std::nullopt;
      const char code = exec[++i];
      // Must be read before `inArg` is set, or no code would ever count as standing alone.
      const bool alone = !inArg;
      inArg = true;
      switch (code) {
        case '%': current.push_back('%'); onlyCode = false; break;
        case 'f': case 'F': case 'u': case 'U': case 'd': case 'D': case 'n': case 'N': case 'v': case 'm':
          onlyCode = alone || onlyCode;
          break;
        case 'i':
          // This code expands to two arguments, so it cannot continue one already begun: "x%i"
          // makes the whole line malformed.
          if (!alone) return std::nullopt;
          if (entry.icon && !entry.icon->empty()) {
            args.push_back("--icon");
            current = *entry.icon;
          } else {
            onlyCode = true;
          }
          break;
        case 'c': current += entry.name.value_or(""); onlyCode = false; break;
        case 'k': current += location; onlyCode = false; break;
        default: return std::nullopt;
      }
      continue;
    }
    inArg = true;
    onlyCode = false;
    current.push_back(c);
  }
  if (quoted) return std::nullopt;
  if (inArg && !(onlyCode && current.empty())) args.push_back(current);
  // The first argument is the program to run, so an empty one is refused even when others follow.
  if (args.empty() || args.front().empty()) return std::nullopt;
  return args;
}

std::optional<std::vector<std::string>> command(const std::filesystem::path& entry) {
  std::ifstream in(entry);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return command(text, entry.string());
}

bool start(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  // Everything the child needs is made before the fork: after it only plain system calls run.
  std::vector<char*> argv;
  // The pointers borrow the caller's strings, which outlive the call; exec wants non-const
  // pointers but does not write through them.
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int status[2];
  // Close-on-exec lets the parent tell success from failure: a successful exec closes the write
  // end without sending anything.
  if (::pipe2(status, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(status[0]);
    ::close(status[1]);
    return false;
  }
  if (child == 0) {
    // The middle process: a new session, the program in a grandchild, then gone, so the
    // program is nobody's child here and never left a zombie.
    ::close(status[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    // The exit status reports a failed second fork, which the pipe alone could not: it would close
    // empty, just as after a successful exec.
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execvp(argv[0], argv.data());
    // Saved at once, because the write below may change errno.
    const int error = errno;
    [[maybe_unused]] auto written = ::write(status[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(status[1]);
  int waited = 0;
  while (::waitpid(child, &waited, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes on a successful exec; an error number arrives when it failed.
  int error = 0;
  ssize_t got;
  while ((got = ::read(status[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(status[0]);
  // Both reports are needed. A missing program leaves status 0 but sends an error number, so `got`
  // is above 0; a failed second fork gives status 1 with `got` at 0.
  return WIFEXITED(waited) && WEXITSTATUS(waited) == 0 && got == 0;
}

}  // namespace DesktopLaunch
