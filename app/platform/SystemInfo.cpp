/*
 * Builds descriptions of the machine and its system from the firmware's tables, os-release and
 * uname. Reading is kept apart from parsing and choosing: files become optional strings or a map,
 * and the functions above them fall back from the best source to the next. An empty optional or
 * string means a source said nothing, and the final names replace it with a generic word.
 * Functions given a sysfs root read below it, so they also work on another tree.
 */
#include "platform/SystemInfo.hpp"

#include <sys/utsname.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/Roots.hpp"
#include "platform/Utf8.hpp"
#include "texts/MeaningCompat.hpp"
#include "texts/PlatformWords.hpp"

namespace fs = std::filesystem;

namespace SystemInfo {

namespace {

// Without "/" and "." among the allowed characters, a field name cannot lead out of the DMI
// folder.
bool isPlainName(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::string trimmedText(std::string_view s) {
  auto trim = [](char c) { return c == ' ' || c == '\t' || c == '\0' || c == '\n' || c == '\r'; };
  while (!s.empty() && trim(s.front())) s.remove_prefix(1);
  while (!s.empty() && trim(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// Nothing means malformed quoting, on which the parser skips the line; an empty value, as in KEY=,
// is a valid empty string.
std::optional<std::string> unquote(std::string_view v) {
  if (v.empty()) return std::string();
  const char quote = v.front();
  if (quote != '"' && quote != '\'') {
    // Unquoted: a single word.
    if (v.find_first_of(" \t\"'\\`$") != std::string_view::npos) return std::nullopt;
    return std::string(v);
  }
  // A lone quote is both first and last character, so the length is tested too.
  if (v.size() < 2 || v.back() != quote) return std::nullopt;
  v = v.substr(1, v.size() - 2);
  if (quote == '\'') {
    // Single quotes have no escapes, so another one inside means the value ended early.
    if (v.find('\'') != std::string_view::npos) return std::nullopt;
    return std::string(v);
  }
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    // A backslash goes only before one of these four characters: \$ becomes $, while \n stays as
    // two characters.
    if (v[i] == '\\' && i + 1 < v.size() && std::string_view("\"\\$`").find(v[i + 1]) != std::string_view::npos) {
      out += v[++i];
    } else if (v[i] == '"') {
      return std::nullopt;
    } else {
      out += v[i];
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> readDmiString(std::string_view field, const fs::path& sysfsRoot) {
  if (!isPlainName(field)) return std::nullopt;
  std::ifstream in(sysfsRoot / "class" / "dmi" / "id" / std::string(field), std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(4096, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // gcount tells how much arrived; the rest of the buffer is zero padding. A short read sets the
  // stream's fail state, so that state is not tested here.
  bytes.resize(static_cast<size_t>(in.gcount()));
  std::string text = trimmedText(utf8Repaired(bytes));
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> readDmiString(std::string_view field) { return readDmiString(field, Roots::sysfs()); }

std::map<std::string, std::string> parseOsRelease(std::string_view text) {
  std::map<std::string, std::string> out;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    const std::string clean = trimmedText(line);
    if (clean.empty() || clean.front() == '#') continue;
    const auto equals = clean.find('=');
    // A line without "=" or with nothing before it has no key.
    if (equals == std::string::npos || equals == 0) continue;
    const std::string key = clean.substr(0, equals);
    if (!std::all_of(key.begin(), key.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }))
      continue;
    // A later valid assignment replaces an earlier one of the same key, while a malformed one
    // leaves it standing. Spaces inside quotes survive, since trimming came before unquoting.
    if (auto value = unquote(std::string_view(clean).substr(equals + 1))) out[key] = utf8Repaired(*value);
  }
  return out;
}

std::optional<std::map<std::string, std::string>> readOsRelease(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return parseOsRelease(text.str());
}

Uname uname() {
  struct utsname u {};
  // Failure gives empty strings, which osVersion treats as unknown parts.
  if (::uname(&u) != 0) return {};
  return {u.sysname, u.release, u.machine};
}

std::string osVersion(const std::optional<std::map<std::string, std::string>>& osRelease, const Uname& kernel) {
  if (osRelease) {
    auto get = [&](const char* key) -> std::string {
      auto it = osRelease->find(key);
      return it == osRelease->end() ? std::string() : it->second;
    };
    if (auto pretty = get("PRETTY_NAME"); !pretty.empty()) return pretty;
    const std::string name = get("NAME"), version = get("VERSION_ID");
    // VERSION_ID counts only beside a NAME; alone it is passed over and the kernel's name is used.
    if (!name.empty()) return version.empty() ? name : name + " " + version;
  }
  if (kernel.sysname.empty()) return kernel.release;
  return kernel.release.empty() ? kernel.sysname : kernel.sysname + " " + kernel.release;
}

std::string osVersion() {
  auto release = readOsRelease("/etc/os-release");
  // Tried only when the first file cannot be opened. A file that opens but holds no usable lines
  // gives an empty map, and the version then comes from the kernel.
  if (!release) release = readOsRelease("/usr/lib/os-release");
  return osVersion(release, uname());
}

std::optional<std::string> model(const fs::path& sysfsRoot) { return readDmiString("product_name", sysfsRoot); }

std::optional<std::string> machine(const fs::path& sysfsRoot) {
  const auto vendor = readDmiString("sys_vendor", sysfsRoot);
  const auto product = model(sysfsRoot);
  // A vendor without a product gives nothing, as it does not tell which machine this is.
  if (vendor && product) return *vendor + " " + *product;
  return product;
}

bool appleModel(const fs::path& sysfsRoot) {
  // A readable DMI vendor settles the answer; the device tree is asked only without one.
  if (const auto vendor = readDmiString("sys_vendor", sysfsRoot)) return vendor->starts_with("Apple");
  // The device tree's "compatible": NUL-separated names, the most specific first.
  std::ifstream in(sysfsRoot / "firmware" / "devicetree" / "base" / "compatible", std::ios::binary);
  std::string first(64, '\0');
  in.read(first.data(), static_cast<std::streamsize>(first.size()));
  // A missing file leaves gcount at 0, so the string becomes empty and the answer false. Only the
  // start is compared, so a cut after 64 bytes does no harm.
  first.resize(static_cast<size_t>(in.gcount()));
  return first.starts_with("apple,");
}

std::string modelIdentifier(const fs::path& sysfsRoot) {
  return model(sysfsRoot).value_or(std::string(PlatformWords::computerName.onLinux));
}

std::string machineName(const fs::path& sysfsRoot) {
  return machine(sysfsRoot).value_or(std::string(PlatformWords::computerName.onLinux));
}

Compatibility::Report compatibility(std::optional<bool> limitSupported, std::string realOsVersion,
                                    bool readOnly) {
  auto report = Compatibility::check("arm64", {26, 4, 0}, limitSupported);
  // Set after the check, so the real version cannot affect the verdict.
  report.osVersion = std::move(realOsVersion);
  // Replaces a message the check gave, but never adds one to a report without.
  if (readOnly && report.message) report.message = Meaning::Compat::readOnly();
  return report;
}

}  // namespace SystemInfo
