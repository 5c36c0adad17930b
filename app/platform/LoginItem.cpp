/*
 * Writes, reads and removes the desktop entry that starts the application at login, builds a
 * support mail link, and launches a desktop's settings program. The entry file is the only state
 * behind the login setting: status and entryProgram read it anew on each call, set writes or
 * deletes it, and renew decides from the first two whether to call set. Writing quotes each
 * argument and then escapes the whole Exec value, so reading must undo the escapes first and the
 * quoting second.
 */
#include "platform/LoginItem.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "model/AppInfo.hpp"
#include "platform/AppConfig.hpp"
#include "platform/JSONFileStore.hpp"
#include "platform/OwnProgram.hpp"
#include "platform/StoreRoot.hpp"

namespace fs = std::filesystem;

namespace LoginItem {

fs::path autostartFolder(const std::optional<fs::path>& xdgConfigHome, const std::optional<fs::path>& home) {
  if (xdgConfigHome && xdgConfigHome->is_absolute()) return *xdgConfigHome / "autostart";
  return home.value_or(fs::path("/")) / ".config" / "autostart";
}

fs::path autostartFolder() {
  std::optional<fs::path> config;
  // A variable that is set but empty counts as unset.
  if (const char* value = std::getenv("XDG_CONFIG_HOME"); value && *value) config = fs::path(value);
  return autostartFolder(config, currentStoreRootInputs().home);
}

std::string entryFileName() { return std::string(AppInfo::bundleId) + ".desktop"; }

std::string quoteExecArgument(std::string_view argument) {
  static constexpr std::string_view reserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string doubled;
  for (char c : argument) {
    doubled += c;
    // A single "%" would start a field code such as "%f" in an Exec line, so it is doubled before
    // the quoting is decided. "%" is not a reserved character here: "50%" becomes 50%% without
    // quotes.
    if (c == '%') doubled += '%';
  }
  if (!doubled.empty() && doubled.find_first_of(reserved) == std::string::npos) return doubled;
  std::string out = "\"";
  for (char c : doubled) {
    // These four keep a special meaning inside double quotes. The argument a b$c comes out as "a
    // b\$c", quotes included.
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

std::string escapeValue(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string desktopEntry(const std::vector<std::string>& command) {
  std::string exec;
  for (const auto& argument : command) {
    if (!exec.empty()) exec += ' ';
    exec += quoteExecArgument(argument);
  }
  std::string out = "[Desktop Entry]\n";
  out += "Type=Application\n";
  out += "Name=" + escapeValue(AppInfo::name) + "\n";
  // The second escaping layer also doubles the backslashes that the quoting added: an argument a$b
  // is quoted as "a\$b" and stands in the file as "a\\$b".
  out += "Exec=" + escapeValue(exec) + "\n";
  out += "Terminal=false\n";
  out += "NoDisplay=true\n";
  out += "X-GNOME-Autostart-enabled=true\n";
  return out;
}

namespace {

/// The keys and values of the entry's main group, in order, as written (values not unescaped);
/// nothing without an entry.
std::optional<std::vector<std::pair<std::string, std::string>>> mainGroup(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::vector<std::pair<std::string, std::string>> entries;
  std::string line;
  bool inMain = false;
  const auto trim = [](const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    const auto e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      // Any other group header ends the main group, so keys of later groups, such as additional
      // actions with an Exec of their own, are not picked up.
      inMain = line == "[Desktop Entry]";
      continue;
    }
    if (!inMain) continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Only the first "=" separates key from value, so a command containing "=" stays whole.
    entries.emplace_back(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
  }
  return entries;
}

/// The first argument of an Exec value as the file holds it: escapeValue and quoteExecArgument
/// undone.
std::string firstExecArgument(std::string_view value) {
  std::string exec;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept as it is.
    if (value[i] != '\\' || i + 1 == value.size()) {
      exec += value[i];
      continue;
    }
    switch (value[++i]) {
      // escapeValue never writes "\s", but the desktop entry format allows it for a space, so
      // entries written by other programs are read too.
      case 's': exec += ' '; break;
      case 'n': exec += '\n'; break;
      case 't': exec += '\t'; break;
      case 'r': exec += '\r'; break;
      // Covers the doubled backslash, and for an unknown escape keeps the character and drops the
      // backslash.
      default: exec += value[i];
    }
  }
  std::string argument;
  std::size_t i = 0;
  if (!exec.empty() && exec.front() == '"') {
    // Stops at the first unescaped closing quote; a backslash makes the next character literal,
    // even a quote. Without a closing quote, the rest of the text is the argument.
    for (i = 1; i < exec.size() && exec[i] != '"'; ++i) {
      if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
      argument += exec[i];
    }
  } else {
    argument = exec.substr(0, exec.find_first_of(" \t"));
  }
  std::string program;
  // Turns "%%" back into "%", so /opt/50%%/app is read as /opt/50%/app. A single "%" stays.
  for (std::size_t k = 0; k < argument.size(); ++k) {
    program += argument[k];
    if (argument[k] == '%' && k + 1 < argument.size() && argument[k + 1] == '%') ++k;
  }
  return program;
}

}  // namespace

Status status(const fs::path& folder) {
  const auto entries = mainGroup(folder / entryFileName());
  if (!entries) return Status::off;
  for (const auto& [key, value] : *entries) {
    if (key == "Hidden" && value == "true") return Status::off;
    if (key == "X-GNOME-Autostart-enabled" && value == "false") return Status::off;
  }
  return Status::on;
}

std::optional<std::string> entryProgram(const fs::path& folder) {
  const auto entries = mainGroup(folder / entryFileName());
  if (!entries) return std::nullopt;
  for (const auto& [key, value] : *entries)
    if (key == "Exec") return firstExecArgument(value);
  return std::nullopt;
}

bool renew(const std::vector<std::string>& command, const fs::path& folder) {
  if (LoginItem::status(folder) != Status::on) return false;
  const auto program = entryProgram(folder);
  // A bare name is looked up on the PATH at login, so testing it as a file path here would say
  // nothing about whether it still exists.
  if (!program || !fs::path(*program).is_absolute()) return false;
  std::error_code ec;
  // When the check itself fails, it is unknown whether the program is gone, and the entry is left
  // alone.
  if (fs::exists(*program, ec) || ec) return false;
  set(true, command, folder);
  return true;
}

void set(bool on, const std::vector<std::string>& command, const fs::path& folder) {
  const fs::path file = folder / entryFileName();
  if (on) {
    StoreFile::createFolder(file);
    StoreFile::writeAtomically(file, desktopEntry(command));
    return;
  }
  std::error_code ec;
  // Removing a file that does not exist reports no error, so switching off twice is fine; ec is
  // set only for a real failure.
  fs::remove(file, ec);
  if (ec) throw std::system_error(ec, "cannot remove " + file.string());
}

std::vector<std::string> ownCommand() {
  const fs::path self = OwnProgram::path();
  // Without a known path the bare name is used, to be found on the PATH at login. renew leaves
  // such an entry alone, since it is not absolute.
  if (self.empty()) return {std::string(AppInfo::name)};
  std::error_code ec;
  // The windows run in a program beside Zerith (in an installation, in libexec/zerith/ beside
  // bin/); the application is started as Zerith, which hands over to a running one or becomes it.
  const fs::path zerith = OwnProgram::besideFolder(self.parent_path(), AppInfo::name);
  if (fs::exists(zerith, ec)) return {zerith.string()};
  return {self.string()};
}

namespace {

std::string percentEncode(std::string_view text, std::string_view keep) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // char may be signed: a UTF-8 byte such as 0xC3 would be negative, and shifting it would give
    // an index outside the hex table.
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~' || keep.find(ch) != std::string_view::npos;
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      // The high four bits come first, then the low four: a space, 0x20, gives 2 and 0 and is
      // written "%20".
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> supportMailLink(const std::optional<std::string>& supportEmail) {
  if (!supportEmail) return std::nullopt;
  const std::string subject = std::string(AppInfo::name) + " support";
  // The address keeps characters that are allowed there unencoded, while the subject keeps none
  // beyond the unreserved ones, because "&" or "=" in it could be read as the start of another
  // mail field.
  return "mailto:" + percentEncode(*supportEmail, "@!$'*+,;:=") + "?subject=" + percentEncode(subject, "");
}

const std::optional<std::string>& supportMailLink() {
  static const auto link = supportMailLink(AppConfig::supportEmail());
  return link;
}

const std::vector<SettingsProgram>& notificationSettingsPrograms() {
  static const std::vector<SettingsProgram> programs{
      {"/usr/bin/gnome-control-center", {"notifications"}},
      {"/usr/bin/systemsettings", {"kcm_notifications"}},
  };
  return programs;
}

bool openNotificationSettings(const std::vector<SettingsProgram>& programs) {
  for (const auto& program : programs) {
    if (::access(program.path.c_str(), X_OK) != 0) continue;
    std::vector<char*> argv;
    // argv points into these strings, so the vector must be complete before the pointers are taken
    // and must outlive the exec. All of it is built before the fork, because a child forked from a
    // threaded process should not allocate memory.
    std::vector<std::string> owned{program.path};
    owned.insert(owned.end(), program.arguments.begin(), program.arguments.end());
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Two forks, so the program is nobody's child here and needs no reaping.
    const pid_t first = ::fork();
    if (first < 0) return false;
    if (first == 0) {
      ::setsid();
      const pid_t second = ::fork();
      // The first child leaves at once, which hands the second to the system's reaper. Its exit
      // code is the only news the parent gets: 0 when the second fork worked. _exit skips the exit
      // handlers and buffered output inherited from the parent.
      if (second != 0) ::_exit(second < 0 ? 1 : 0);
      // The duplicates made on 0, 1 and 2 do not inherit the close-on-exec flag, so they survive
      // the exec while this descriptor closes.
      const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
      if (null >= 0) {
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int result = 0;
    // A signal can interrupt the wait, which is then repeated; the wait is short because the first
    // child exits right after forking.
    while (::waitpid(first, &result, 0) < 0 && errno == EINTR) {
    }
    // True means the second process was created. A failing exec ends that process with 127, which
    // is not seen here.
    return WIFEXITED(result) && WEXITSTATUS(result) == 0;
  }
  return false;
}

}  // namespace LoginItem
