/*
 * Finds the icon names that installed applications declare in their desktop entries. dataDirs
 * lists the folders by precedence, icons walks the applications tree of each and reads the files
 * through iconOf, and iconFor looks one application up in the resulting map. The order of the
 * folders given to icons decides which of two entries with the same id counts. Folders and files
 * that can't be read are passed over without telling the caller.
 */
#include "dashboard/model/DesktopEntries.hpp"

#include <cstdlib>
#include <fstream>
#include <set>
#include <string_view>
#include <system_error>

namespace DesktopEntries {

namespace {

// Drops empty parts, so "/a::/b" gives /a and /b; an empty path would make icons search
// "applications" under the working directory.
void appendList(std::vector<std::filesystem::path>& dirs, std::string_view list) {
  while (!list.empty()) {
    const auto colon = list.find(':');
    if (auto d = list.substr(0, colon); !d.empty()) dirs.emplace_back(std::string(d));
    // Must stop here: npos + 1 wraps to 0, so nothing would be removed and the loop would never
    // end.
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
}

/// Icon= of the [Desktop Entry] group; nothing when it is missing or empty.
std::optional<std::string> iconOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  bool inEntry = false;
  std::string line;
  while (std::getline(in, line)) {
    // With a carriage return left on, the group header of a CRLF file would not compare equal
    // below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("[")) {
      if (inEntry) break;  // the entry's group is over
      inEntry = line == "[Desktop Entry]";
      continue;
    }
    if (!inEntry || !line.starts_with("Icon")) continue;
    std::string_view rest(line);
    rest.remove_prefix(4);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty() || rest.front() != '=') continue;  // Icon[de]= and the like
    rest.remove_prefix(1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    if (rest.empty()) return std::nullopt;
    return std::string(rest);
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::filesystem::path> dataDirs() {
  std::vector<std::filesystem::path> dirs;
  // A variable set to nothing counts as unset. Without either one, the list starts with the system
  // folders.
  if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) dirs.emplace_back(home);
  else if (const char* user = std::getenv("HOME"); user && *user) dirs.emplace_back(std::filesystem::path(user) / ".local/share");
  const char* data = std::getenv("XDG_DATA_DIRS");
  appendList(dirs, data && *data ? std::string_view(data) : std::string_view("/usr/local/share:/usr/share"));
  return dirs;
}

std::map<std::string, std::string> icons(const std::vector<std::filesystem::path>& dirs) {
  std::map<std::string, std::string> out;
  std::set<std::string> seen;
  for (const auto& dir : dirs) {
    const auto apps = dir / "applications";
    std::error_code ec;
    if (!std::filesystem::is_directory(apps, ec)) continue;
    std::filesystem::recursive_directory_iterator it(apps, std::filesystem::directory_options::skip_permission_denied, ec);
    // A failed step ends this folder's walk and keeps the icons found so far. A failed type check
    // does not, because continue runs increment first, which resets ec.
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      const auto& path = it->path();
      if (path.extension() != ".desktop" || !it->is_regular_file(ec)) continue;
      // Only the last extension goes: "kde/org.app.desktop" becomes "kde/org.app", then
      // "kde-org.app".
      std::string id = path.lexically_relative(apps).replace_extension().generic_string();
      for (char& c : id)
        if (c == '/') c = '-';
      if (!seen.insert(id).second) continue;  // an earlier folder's entry wins, with or without an icon
      if (auto icon = iconOf(path)) out.emplace(std::move(id), std::move(*icon));
    }
  }
  return out;
}

std::optional<std::string> iconFor(const std::map<std::string, std::string>& icons, const std::string& id) {
  if (auto it = icons.find(id); it != icons.end()) return it->second;
  if (auto it = icons.find(id + "_" + id); it != icons.end()) return it->second;
  return std::nullopt;
}

}  // namespace DesktopEntries
