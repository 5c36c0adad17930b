#include "platform/RusageEnergySource.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

#include "model/AppInfo.hpp"
#include "model/Numbers.hpp"
#include "platform/OwnProgram.hpp"
#include "platform/ProcStat.hpp"
#include "platform/Roots.hpp"
#include "platform/Utf8.hpp"
#include "rules/AgentCatalog.hpp"
#include "texts/MeaningEnergy.hpp"

namespace {

constexpr unsigned long kKernelThreadFlag = 0x00200000;  // PF_KTHREAD

/// Reads a small file relative to a directory descriptor into `buffer`; the length read, or -1.
ssize_t readAt(int dir, const char* name, char* buffer, std::size_t size) {
  const int fd = ::openat(dir, name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  // A proc file comes whole in one read when it fits; read on only when the buffer filled up.
  std::size_t total = 0;
  while (total < size) {
    const ssize_t n = ::read(fd, buffer + total, size - total);
    if (n < 0) {
      ::close(fd);
      return -1;
    }
    total += static_cast<std::size_t>(n);
    if (n == 0 || total < size) break;
  }
  ::close(fd);
  return static_cast<ssize_t>(total);
}

std::optional<std::string> readText(const std::filesystem::path& path) {
  // A folder opens as a file, then its read throws: it reads as nothing, as any failed read.
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

using Stat = ProcStat::Fields;

std::string lastComponent(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// `name` where it names a program: not empty, not a memory file's name ("memfd:…"), not a
/// descriptor's number; else empty.
std::string programName(const std::string& name) {
  if (name.empty() || name.starts_with("memfd:")) return {};
  if (name.find_first_not_of("0123456789") == std::string::npos) return {};
  return name;
}

/// "\x2d" and the other escapes of a systemd unit name, undone.
std::string unescapeUnit(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16)));
      i += 3;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

/// What a process's unit says about its owner.
struct Unit {
  std::optional<std::string> appId;        // an application's desktop-file id
  std::vector<std::string> desktopNames;   // desktop files that may describe it, in order
  bool system = false;
};

Unit unitOf(const std::string& cgroup) {
  Unit unit;
  if (cgroup == "/init.scope" || cgroup.starts_with("/system.slice/") || cgroup == "/system.slice") {
    unit.system = true;
    return unit;
  }
  // Walk the path's components; the innermost application unit decides.
  std::vector<std::string_view> parts;
  std::string_view rest(cgroup);
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const auto part = rest.substr(0, slash);
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    std::string_view name = *it;
    if (name.starts_with("app-") && (name.ends_with(".scope") || name.ends_with(".service"))) {
      const bool scope = name.ends_with(".scope");
      name.remove_prefix(4);
      name.remove_suffix(scope ? 6 : 8);
      if (!scope) name = name.substr(0, name.find('@'));
      // app[-<launcher>]-<id>-<random>.scope, app[-<launcher>]-<id>[@<random>].service;
      // dashes inside the id are escaped, so the components split cleanly.
      std::vector<std::string_view> fields;
      std::size_t from = 0;
      while (true) {
        const auto dash = name.find('-', from);
        fields.push_back(name.substr(from, dash == std::string_view::npos ? std::string_view::npos : dash - from));
        if (dash == std::string_view::npos) break;
        from = dash + 1;
      }
      if (scope && fields.size() >= 2) fields.pop_back();  // the random part
      if (fields.empty() || fields.back().empty()) continue;
      // Any local process can name its own unit, with bytes that are no UTF-8.
      std::string id = utf8Repaired(unescapeUnit(fields.back()));
      unit.desktopNames = {id};
      unit.appId = std::move(id);
      return unit;
    }
    if (name.starts_with("snap.")) {
      // snap.<name>.<app>[-<random>].scope / snap.<name>.<app>.service
      std::string_view body = name.substr(5);
      const auto dot = body.find('.');
      if (dot == std::string_view::npos || dot == 0) continue;
      const std::string snap = utf8Repaired(body.substr(0, dot));
      std::string_view app = body.substr(dot + 1);
      app = app.substr(0, std::min(app.find('-'), app.rfind('.')));
      unit.desktopNames = {snap + "_" + utf8Repaired(app), snap};
      unit.appId = snap;
      return unit;
    }
  }
  // The user's own manager: its session, background and init units are the desktop itself.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    if (parts[i].starts_with("user@") && parts[i].ends_with(".service")) {
      const auto next = parts[i + 1];
      unit.system = next == "session.slice" || next == "background.slice" || next == "init.scope";
      break;
    }
  return unit;
}

/// The Name= of a desktop entry, searched in the XDG data folders.
std::optional<std::string> desktopName(const std::vector<std::string>& ids) {
  std::vector<std::filesystem::path> dirs;
  if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) dirs.emplace_back(home);
  else if (const char* user = std::getenv("HOME"); user && *user) dirs.emplace_back(std::filesystem::path(user) / ".local/share");
  std::string_view list = "/usr/local/share:/usr/share";
  if (const char* data = std::getenv("XDG_DATA_DIRS"); data && *data) list = data;
  while (!list.empty()) {
    const auto colon = list.find(':');
    if (auto d = list.substr(0, colon); !d.empty()) dirs.emplace_back(std::string(d));
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  for (const auto& id : ids) {
    // A desktop-file id is one file name: a unit's escapes can spell "/" or NUL, which no id holds.
    if (id.empty() || id.find('/') != std::string::npos || id.find('\0') != std::string::npos) continue;
    for (const auto& dir : dirs) {
      auto text = readText(dir / "applications" / (id + ".desktop"));
      if (!text) continue;
      bool inEntry = false;
      std::size_t pos = 0;
      while (pos < text->size()) {
        auto nl = text->find('\n', pos);
        if (nl == std::string::npos) nl = text->size();
        std::string_view line(text->data() + pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = nl + 1;
        if (line.starts_with("[")) {
          inEntry = line == "[Desktop Entry]";
          continue;
        }
        if (inEntry && line.starts_with("Name=")) {
          std::string name = utf8Repaired(line.substr(5));
          if (!name.empty()) return name;
        }
      }
    }
  }
  return std::nullopt;
}

bool systemPath(const std::string& path) {
  for (const char* prefix : {"/usr/libexec/", "/usr/lib/systemd/", "/lib/systemd/", "/usr/sbin/", "/sbin/"})
    if (path.starts_with(prefix)) return true;
  return false;
}

}  // namespace

RusageEnergySource::RusageEnergySource(std::filesystem::path procRoot, std::filesystem::path sysfsRoot)
    : procRoot_(std::move(procRoot)),
      sysfsRoot_(std::move(sysfsRoot)),
      me_(static_cast<std::int32_t>(::getpid())),
      ticksPerSecond_(std::max(1L, ::sysconf(_SC_CLK_TCK))) {}

RusageEnergySource::RusageEnergySource() : RusageEnergySource(Roots::proc(), Roots::sysfs()) {}

bool RusageEnergySource::isOwnExecutable(const std::string& path) {
  // What this process runs, and the other programs installed beside it.
  static const std::filesystem::path self = OwnProgram::path();
  if (self.empty() || path.empty()) return false;
  const std::filesystem::path candidate(path);
  if (candidate == self) return true;
  if (candidate.parent_path() != self.parent_path()) return false;
  const std::string name = candidate.filename().string();
  return std::find(AppInfo::executables.begin(), AppInfo::executables.end(), name) != AppInfo::executables.end();
}

std::pair<std::string, std::optional<std::string>> RusageEnergySource::identify(const std::string& path,
                                                                                 const std::string& cgroup) {
  return identify(path, cgroup, lastComponent(path));
}

std::pair<std::string, std::optional<std::string>> RusageEnergySource::identify(const std::string& path,
                                                                                 const std::string& cgroup,
                                                                                 const std::string& process) {
  // This program's own processes, whatever unit they run in (a terminal's or an editor's, when
  // started from there).
  if (isOwnExecutable(path)) return {std::string(AppInfo::name), std::string(AppInfo::bundleId)};
  const Unit unit = unitOf(cgroup);
  // This application, started from its desktop entry or as one of its executables.
  const std::string executable = lastComponent(path);
  if ((unit.appId && *unit.appId == AppInfo::desktopEntry) ||
      (!unit.appId && std::find(AppInfo::executables.begin(), AppInfo::executables.end(), executable) !=
                          AppInfo::executables.end()))
    return {std::string(AppInfo::name), std::string(AppInfo::bundleId)};
  if (unit.appId) return {desktopName(unit.desktopNames).value_or(*unit.appId), unit.appId};
  if (!path.starts_with("/usr/local/") && (unit.system || systemPath(path))) return {Meaning::Energy::system(), std::nullopt};
  return {process, std::nullopt};
}

std::string RusageEnergySource::readCgroup(std::int32_t pid) {
  auto text = readText(procRoot_ / std::to_string(pid) / "cgroup");
  if (!text) return {};
  // The unified hierarchy's line: "0::<path>".
  std::size_t pos = 0;
  while (pos < text->size()) {
    auto nl = text->find('\n', pos);
    if (nl == std::string::npos) nl = text->size();
    std::string_view line(text->data() + pos, nl - pos);
    if (line.starts_with("0::")) return std::string(line.substr(3));
    pos = nl + 1;
  }
  return {};
}

std::optional<RusageEnergySource::Owner> RusageEnergySource::ownerLocked(std::int32_t pid, bool kernelThread,
                                                                         const std::string& comm) {
  std::error_code error;
  auto link = std::filesystem::read_symlink(procRoot_ / std::to_string(pid) / "exe", error);
  if (error || link.empty()) {
    // No readable executable: a kernel thread, or another user's process.
    if (kernelThread) return Owner{Meaning::Energy::system(), std::nullopt, comm, ""};
    if (unitOf(readCgroup(pid)).system) return Owner{Meaning::Energy::system(), std::nullopt, comm, ""};
    return std::nullopt;
  }
  std::string path = utf8Repaired(link.native());
  // A binary replaced by an upgrade still runs; its link says so.
  if (path.ends_with(" (deleted)")) path.resize(path.size() - 10);
  // A program run from memory (memfd_create, then exec) has no file: its link reads
  // "/memfd:<name> (deleted)", a name chosen by whoever made it, which may hold slashes and
  // names no program. Such a process goes by its process name, where that names a program:
  // started through its descriptor (fexecve), its process name is the memory file's name cut to
  // 15 bytes ("memfd:sealed-91") on recent kernels, or the descriptor's number on older ones.
  // Then the name the program was started under (the first word of its command line) serves;
  // without one it goes by its application or the system, or is left out.
  const bool fromMemory = path.starts_with("/memfd:");
  std::string process = lastComponent(path);
  if (fromMemory) {
    process = programName(comm);
    if (process.empty()) {
      const auto args = processArguments(pid, 1);
      if (!args.empty()) process = programName(lastComponent(args.front()));
    }
  }
  const std::string cgroup = readCgroup(pid);
  // The same executable can belong to different applications, so the unit is part of the key,
  // and for a program from memory its process name.
  std::string key = path;
  key.push_back('\0');
  key += cgroup;
  if (fromMemory) {
    key.push_back('\0');
    key += process;
  }
  if (auto found = owners_.find(key); found != owners_.end()) return found->second;
  auto [name, bundleId] = identify(path, cgroup, process);
  if (name.empty()) return std::nullopt;  // a program from memory with no name to go by
  Owner owner{std::move(name), std::move(bundleId), process, path};
  if (owners_.size() >= kOwnerCacheLimit) owners_.clear();
  owners_.emplace(std::move(key), owner);
  return owner;
}

std::optional<RusageEnergySource::Owner> RusageEnergySource::owner(std::int32_t pid) {
  std::lock_guard guard(lock_);
  char buffer[1024];
  const int dir = ::open(procRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return std::nullopt;
  char name[32];
  std::snprintf(name, sizeof name, "%d/stat", pid);
  const ssize_t n = readAt(dir, name, buffer, sizeof buffer);
  ::close(dir);
  Stat stat;
  const bool known = n > 0 && ProcStat::parse(std::string_view(buffer, static_cast<std::size_t>(n)), stat);
  const bool kernelThread = known && ((stat.flags & kKernelThreadFlag) != 0 || pid == 2 || stat.parent == 2);
  return ownerLocked(pid, kernelThread, known ? utf8Repaired(stat.comm) : std::string());
}

std::vector<std::string> RusageEnergySource::processArguments(std::int32_t pid, std::size_t limit) {
  auto text = readText(procRoot_ / std::to_string(pid) / "cmdline");
  std::vector<std::string> args;
  if (!text) return args;
  std::size_t pos = 0;
  while (pos < text->size() && args.size() < limit) {
    auto zero = text->find('\0', pos);
    if (zero == std::string::npos) zero = text->size();
    args.push_back(utf8Repaired(std::string_view(text->data() + pos, zero - pos)));
    pos = zero + 1;
  }
  return args;
}

std::int64_t RusageEnergySource::bootMicros() {
  if (bootMicros_) return *bootMicros_;
  std::int64_t boot = 0;
  if (auto text = readText(procRoot_ / "stat")) {
    const auto at = text->find("\nbtime ");
    if (at != std::string::npos) boot = std::strtoll(text->c_str() + at + 7, nullptr, 10);
  }
  bootMicros_ = boot * 1'000'000;
  return *bootMicros_;
}

double RusageEnergySource::wattsPerBusyCore() {
  // Package energy: the top-level RAPL zones (intel-rapl:N, not their subzones).
  const auto powercap = sysfsRoot_ / "class" / "powercap";
  std::error_code error;
  double joules = 0;
  bool readable = false;
  for (std::filesystem::directory_iterator it(powercap, error), end; !error && it != end; it.increment(error)) {
    const std::string zone = it->path().filename().string();
    const auto colon = zone.find(':');
    if (colon == std::string::npos || zone.find(':', colon + 1) != std::string::npos) continue;
    auto energy = readText(it->path() / "energy_uj");
    if (!energy || energy->empty()) continue;
    char* endp = nullptr;
    const double uj = std::strtod(energy->c_str(), &endp);
    if (endp == energy->c_str()) continue;
    joules += uj / 1e6;
    readable = true;
  }
  if (!readable) {
    lastPackage_.reset();
    return kWattsPerBusyCore;
  }
  std::uint64_t busy = 0;
  if (auto text = readText(procRoot_ / "stat"); text && text->starts_with("cpu ")) {
    // cpu user nice system idle iowait irq softirq steal ...
    const char* p = text->c_str() + 4;
    for (int i = 0; i < 8; ++i) {
      char* endp = nullptr;
      const unsigned long long v = std::strtoull(p, &endp, 10);
      if (endp == p) break;
      if (i != 3 && i != 4) busy += v;
      p = endp;
    }
  }
  if (lastPackage_) {
    const double spent = joules - lastPackage_->first;  // below 0 when a counter wrapped
    const std::uint64_t ticks = busy > lastPackage_->second ? busy - lastPackage_->second : 0;
    // A counter that jumped (or a reading of one) is not believed past what a core can draw.
    if (spent > 0 && ticks > 0)
      watts_ = std::min(spent / (static_cast<double>(ticks) / ticksPerSecond_), kMostWattsPerBusyCore);
  }
  lastPackage_ = {joules, busy};
  return watts_;
}

std::vector<ProcessEnergy> RusageEnergySource::sample() {
  std::lock_guard guard(lock_);
  std::vector<ProcessEnergy> records;
  DIR* listing = ::opendir(procRoot_.c_str());
  if (!listing) {
    known_.clear();
    return records;
  }
  const int dir = ::dirfd(listing);
  const double watts = wattsPerBusyCore();
  const double nanojoulesPerTick = 1e9 / static_cast<double>(ticksPerSecond_) * watts;
  const std::int64_t boot = bootMicros();
  const std::uint64_t generation = ++generation_;
  std::vector<const Agent*> claims;
  records.reserve(known_.size() + 64);
  claims.reserve(known_.size() + 64);

  std::size_t visited = 0;
  bool linksChanged = false;
  char path[48];
  char buffer[1024];
  while (dirent* listed = ::readdir(listing)) {
    const char* name = listed->d_name;
    if (*name < '0' || *name > '9') continue;
    long long value = 0;
    const char* c = name;
    for (; *c >= '0' && *c <= '9' && value <= 0x7fffffff; ++c) value = value * 10 + (*c - '0');
    if (*c != '\0' || value > 0x7fffffff) continue;
    if (visited++ >= kListingLimit) break;
    const auto pid = static_cast<std::int32_t>(value);
    if (pid < 1 || pid == me_) continue;

    // "<pid>/stat", without the cost of a format.
    auto written = std::to_chars(path, path + sizeof path - 6, pid);
    std::memcpy(written.ptr, "/stat", 6);
    const ssize_t n = readAt(dir, path, buffer, sizeof buffer);
    Stat stat;
    if (n <= 0 || !ProcStat::parse(std::string_view(buffer, static_cast<std::size_t>(n)), stat)) continue;
    const std::int64_t startedAt =
        boot + static_cast<std::int64_t>(stat.startTicks * 1'000'000 / static_cast<std::uint64_t>(ticksPerSecond_));

    auto [slot, isNew] = known_.try_emplace(pid);
    Known& entry = slot->second;
    if (isNew || entry.startedAt != startedAt || entry.parent != stat.parent) linksChanged = true;
    if (!isNew && entry.startedAt == startedAt) {
      if (stat.ticks > entry.ticks) entry.nanojoules += static_cast<double>(stat.ticks - entry.ticks) * nanojoulesPerTick;
      entry.ticks = stat.ticks;
    } else {
      // A new process, or a new one under a reused pid: identified afresh.
      const bool kernelThread = (stat.flags & kKernelThreadFlag) != 0 || pid == 2 || stat.parent == 2;
      entry = Known{};
      entry.startedAt = startedAt;
      entry.owner = ownerLocked(pid, kernelThread, utf8Repaired(stat.comm));
      if (entry.owner) {
        if (Agents::isInterpreter(entry.owner->process)) entry.args = processArguments(pid, 3);
        ProcessEnergy probe;
        probe.bundleId = entry.owner->bundleId;
        probe.process = entry.owner->process;
        probe.path = entry.owner->path;
        probe.args = entry.args;
        for (const auto& agent : AgentCatalog::all())
          if (agent.matches(probe)) {
            entry.claimedBy = &agent;
            break;
          }
      }
      entry.ticks = stat.ticks;
      entry.nanojoules = static_cast<double>(stat.ticks) * nanojoulesPerTick;
    }
    entry.generation = generation;
    entry.parent = stat.parent;
    if (entry.owner) {
      const Owner& o = *entry.owner;
      records.push_back(ProcessEnergy{pid, o.name, o.bundleId, Numbers::clampedUInt64(entry.nanojoules), o.process,
                                      stat.parent, startedAt, o.path, {}, std::nullopt});
      claims.push_back(entry.claimedBy);
    }
  }
  ::closedir(listing);
  if (std::erase_if(known_, [&](const auto& item) { return item.second.generation != generation; }) > 0)
    linksChanged = true;

  // Zero-energy processes take part, so they still link their children to an agent.
  // While no process came, went or changed parent, the last assignment still holds.
  if (linksChanged || generation == 1) agents_ = Agents::assign(records, [&](std::size_t i) { return claims[i]; });
  const auto& agents = agents_;
  std::vector<ProcessEnergy> out;
  out.reserve(records.size());
  for (auto& r : records) {
    if (r.energyNanojoules == 0) continue;
    if (auto a = agents.find(r.pid); a != agents.end()) r.agent = a->second;
    out.push_back(std::move(r));
  }
  return out;
}
