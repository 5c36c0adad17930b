#pragma once
// A fake /proc tree: per process its stat line, executable link, cgroup and command line.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.hpp"

struct FakeProc {
  const TempDir& dir;
  std::filesystem::path root;

  explicit FakeProc(const TempDir& d, const std::string& name = "proc") : dir(d), root(d.path / name) {
    std::filesystem::create_directories(root);
    system(1000, 1'780'000'000);
  }

  /// The system-wide counters: busy ticks (all in user time) and boot time.
  void system(std::uint64_t busyTicks, std::int64_t btime) const {
    dir.write(root / "stat", "cpu  " + std::to_string(busyTicks) + " 0 0 500 0 0 0 0 0 0\ncpu0 1 0 0 0 0 0 0 0 0 0\nbtime " +
                                 std::to_string(btime) + "\n");
  }

  /// One process: `ticks` is its utime (stime stays 0), `startTicks` its start since boot,
  /// an empty `exe` leaves no readable link.
  void add(std::int32_t pid, const std::string& comm, std::int32_t parent, std::uint64_t ticks,
           std::uint64_t startTicks, const std::string& exe,
           const std::string& cgroup = "/user.slice/user-1000.slice/session-2.scope",
           const std::vector<std::string>& cmdline = {}, unsigned long flags = 0) const {
    const auto folder = root / std::to_string(pid);
    std::filesystem::create_directories(folder);
    dir.write(folder / "stat", std::to_string(pid) + " (" + comm + ") S " + std::to_string(parent) + " 1 1 0 -1 " +
                                   std::to_string(flags) + " 0 0 0 0 " + std::to_string(ticks) + " 0 0 0 20 0 1 0 " +
                                   std::to_string(startTicks) + " 1000 10 18446744073709551615 0 0 0\n");
    std::error_code ignored;
    std::filesystem::remove(folder / "exe", ignored);
    if (!exe.empty()) std::filesystem::create_symlink(exe, folder / "exe");
    dir.write(folder / "cgroup", "0::" + cgroup + "\n");
    std::string cmd;
    for (const auto& a : cmdline) cmd += a + '\0';
    dir.write(folder / "cmdline", cmd);
  }

  void remove(std::int32_t pid) const { std::filesystem::remove_all(root / std::to_string(pid)); }
};
