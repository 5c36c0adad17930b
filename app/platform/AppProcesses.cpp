/*
 * Walks the numbered entries of a /proc tree and keeps this user's processes that have an owner
 * id, each with its parent. Every question about an application starts from a fresh listing, so
 * nothing is cached between calls. Processes may end during the walk; a failed read then drops the
 * entry or leaves a field empty or zero.
 */
#include "platform/AppProcesses.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "platform/RusageEnergySource.hpp"

namespace {

std::optional<std::int32_t> pidOf(const std::string& name) {
  std::int32_t pid = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), pid);
  // The whole name must be a positive number, so entries such as "self" or "12a" are passed over.
  if (ec != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
  return pid;
}

bool mine(const std::filesystem::path& entry) {
  struct stat info {};
  return ::stat(entry.c_str(), &info) == 0 && info.st_uid == ::geteuid();
}

std::string cgroupOf(const std::filesystem::path& entry) {
  std::ifstream in(entry / "cgroup");
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("0::")) return line.substr(3);
  return {};
}

/// The parent pid from "stat": the fourth field, counted after the name's closing parenthesis.
std::int32_t parentOf(const std::filesystem::path& entry) {
  std::ifstream in(entry / "stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name may itself hold spaces and parentheses, so the last one is sought: "12 (a) b) S 7"
  // gives state "S" and parent 7.
  auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 1));
  std::string state;
  std::int32_t parent = 0;
  rest >> state >> parent;
  return parent;
}

struct Listed {
  std::int32_t pid;
  std::int32_t parent;
  std::string owner;
};

/// This user's processes with an owner id, in listing order.
std::vector<Listed> listing(const std::filesystem::path& procRoot) {
  std::vector<Listed> out;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(procRoot, ec), end; !ec && it != end; it.increment(ec)) {
    auto pid = pidOf(it->path().filename().string());
    if (!pid) continue;
    if (auto owner = AppProcesses::ownerOf(procRoot, *pid)) out.push_back({*pid, parentOf(it->path()), *owner});
  }
  return out;
}

}  // namespace

namespace AppProcesses {

std::optional<std::string> ownerOf(const std::filesystem::path& procRoot, std::int32_t pid) {
  const auto entry = procRoot / std::to_string(pid);
  if (!mine(entry)) return std::nullopt;
  std::error_code ec;
  auto link = std::filesystem::read_symlink(entry / "exe", ec);
  if (ec) return std::nullopt;
  std::string path = link.string();
  // Linux adds this suffix, ten characters long, once the executable was removed or replaced on
  // disk. Without the cut, a program updated while it runs would be identified by a different
  // path.
  if (path.ends_with(" (deleted)")) path.resize(path.size() - 10);
  return RusageEnergySource::identify(path, cgroupOf(entry)).second;
}

std::vector<std::int32_t> topProcesses(const std::filesystem::path& procRoot, const std::string& ownerId) {
  const auto all = listing(procRoot);
  std::map<std::int32_t, const std::string*> owners;
  // The map points into the listing, which must stay unchanged while the map is used.
  for (const auto& p : all) owners[p.pid] = &p.owner;
  const std::int32_t me = ::getpid();
  std::vector<std::int32_t> top;
  for (const auto& p : all) {
    if (p.owner != ownerId || p.pid == me) continue;
    auto parent = owners.find(p.parent);
    // If 200 has parent 1 and 210 has parent 200, both of this owner, only 200 is kept. A parent
    // missing from the listing, such as another user's process, counts as another owner. This
    // process stays in the map, so its own children of the same owner are not top ones.
    if (parent == owners.end() || *parent->second != ownerId) top.push_back(p.pid);
  }
  std::sort(top.begin(), top.end());
  return top;
}

bool isRunning(const std::filesystem::path& procRoot, const std::string& ownerId) {
  for (const auto& p : listing(procRoot))
    if (p.owner == ownerId && p.pid != ::getpid()) return true;
  return false;
}

std::vector<std::int32_t> terminate(const std::filesystem::path& procRoot, const std::string& ownerId) {
  auto top = topProcesses(procRoot, ownerId);
  // The signal only asks: a process may still be running when this returns, and the result of kill
  // is not passed on.
  for (auto pid : top) ::kill(pid, SIGTERM);
  return top;
}

}  // namespace AppProcesses
