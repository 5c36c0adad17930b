/*
 * Reads the facts that describe the build and the machine, and the names that identify the user.
 * Version and build come from the information file, the system and processor from the running
 * machine, with fallbacks where a value is missing. Names take two steps: `currentIdentity`
 * gathers the raw sources, leaving absent those it cannot read, and `privateNames` reduces them to
 * lists without consulting the system. That split lets the choice between sources be exercised
 * with made-up identities.
 */
#include "settings/model/ReportFacts.hpp"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/SystemInfo.hpp"

namespace ReportFacts {

std::string appVersionString(const AppConfig::Info& info) {
  return AppConfig::infoString(info, versionKey).value_or("1.0");
}

std::string buildNumberString(const AppConfig::Info& info) { return AppConfig::infoString(info, buildKey).value_or(""); }

std::string osVersionString() {
  const std::string system = SystemInfo::osVersion();
  const std::string release = SystemInfo::uname().release;
  // The release is added only when the system text does not already contain it, so it never
  // appears twice.
  if (release.empty() || system.find(release) != std::string::npos) return system;
  return system + " (" + release + ")";
}

std::string chip(const std::filesystem::path& procRoot) {
  std::ifstream in(procRoot / "cpuinfo");
  std::string line;
  // The file repeats its block for each logical processor; the first usable model name ends the
  // search. A file that cannot be opened yields no lines and so reaches the fallback.
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    // Compared after trimming, because the key is padded with tabs before the colon.
    if (key != "model name") continue;
    std::string value = line.substr(colon + 1);
    const auto first = value.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    value = value.substr(first);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    if (!value.empty()) return value;
  }
  return "Unknown processor";
}

std::optional<std::string> prettyHostName(const std::string& machineInfo) {
  std::istringstream in(machineInfo);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("PRETTY_HOSTNAME=")) continue;
    // 16 is the length of "PRETTY_HOSTNAME=".
    std::string value = line.substr(16);
    // The size check keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      const char quote = value.front();
      std::string unquoted;
      for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        // In double quotes a backslash gives way to the character after it, so "a\"b" becomes a"b.
        // The bound stops it from consuming the closing quote, and single quotes keep backslashes
        // as they are.
        if (quote == '"' && value[i] == '\\' && i + 2 < value.size()) ++i;
        unquoted += value[i];
      }
      value = unquoted;
    }
    if (!value.empty()) return value;
  }
  return std::nullopt;
}

Identity currentIdentity() {
  Identity id;
  std::ifstream in("/etc/machine-info");
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    id.prettyHostName = prettyHostName(text.str());
  }
  char host[256] = {};
  // The buffer starts zeroed and its last byte is never offered, so the name is terminated even if
  // it was cut short.
  if (::gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') id.hostName = std::string(host);
  // The entry lives in storage that a later lookup may overwrite, so its strings are copied at
  // once.
  if (const passwd* entry = ::getpwuid(::getuid())) {
    if (entry->pw_name && *entry->pw_name) id.loginName = std::string(entry->pw_name);
    if (entry->pw_dir && *entry->pw_dir) id.passwdHome = std::string(entry->pw_dir);
  }
  if (const char* user = std::getenv("USER"); user && *user) id.userVariable = std::string(user);
  if (const char* home = std::getenv("HOME"); home && *home) id.homeVariable = std::string(home);
  return id;
}

Names privateNames(const Identity& id) {
  Names names;
  for (const auto& computer : {id.prettyHostName, id.hostName})
    if (computer && !computer->empty()) names.computers.push_back(*computer);
  // $HOME comes first and an identical passwd home is not added again. The order matters below,
  // where the first home that yields a name wins.
  for (const auto& home : {id.homeVariable, id.passwdHome})
    if (home && !home->empty() &&
        std::find(names.homes.begin(), names.homes.end(), *home) == names.homes.end())
      names.homes.push_back(*home);
  if (id.loginName && !id.loginName->empty()) {
    names.user = *id.loginName;
  } else if (id.userVariable && !id.userVariable->empty()) {
    names.user = *id.userVariable;
  } else {
    for (const std::string& home : names.homes) {
      const std::string last = std::filesystem::path(home).lexically_normal().filename().string();
      // A trailing slash survives normalisation and leaves an empty file name, so "/home/user/"
      // takes "user" from its parent path. A home of "/" gives nothing and the next one is tried.
      const std::string part = last.empty() ? std::filesystem::path(home).lexically_normal().parent_path().filename().string() : last;
      if (!part.empty()) {
        names.user = part;
        break;
      }
    }
  }
  return names;
}

}  // namespace ReportFacts
