#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/RusageEnergySource.hpp"
#include "rules/EnergyRanking.hpp"

// One energy sample, its agent assignment and a ranking over a generated /proc tree of
// 4096 processes, beside the floor: reading every process's stat file once.
namespace {

constexpr int kProcesses = 4096;

struct Tree {
  std::filesystem::path root;
  std::vector<int> pids;

  Tree() {
    std::random_device random;
    // In memory where the machine has a shared-memory folder, as /proc is.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                                 : std::filesystem::temp_directory_path();
    root = base / ("zerith-bench-proc-" + std::to_string(random()));
    std::filesystem::create_directories(root);
    std::ofstream(root / "stat") << "cpu  100000 0 50000 900000 0 0 0 0 0 0\nbtime 1780000000\n";
    const char* exes[] = {"/usr/bin/bash", "/usr/lib/firefox/firefox", "/usr/local/bin/node", "/usr/libexec/tracker-miner-fs-3",
                          "/usr/bin/python3.11", "/opt/app/bin/app", "/home/u/.local/share/claude/versions/1/claude", "/usr/bin/make"};
    const char* groups[] = {"/user.slice/user-1000.slice/session-2.scope",
                            "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.mozilla.firefox-42.scope",
                            "/system.slice/cron.service",
                            "/user.slice/user-1000.slice/user@1000.service/session.slice/org.gnome.Shell@wayland.service"};
    for (int i = 0; i < kProcesses; ++i) {
      const int pid = 100 + i;
      pids.push_back(pid);
      const auto dir = root / std::to_string(pid);
      std::filesystem::create_directory(dir);
      const int parent = i < 64 ? 1 : 100 + (i * 7919) % i;  // a forest: shells, editors and their children
      std::ofstream(dir / "stat") << pid << " (proc " << i % 97 << ") S " << parent << " 1 1 0 -1 4194560 100 0 0 0 "
                                  << (1000 + i * 13) << ' ' << (200 + i) << " 0 0 20 0 1 0 " << (500 + i)
                                  << " 1000000 100 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 0 17 3 0 0 0 0 0\n";
      std::filesystem::create_symlink(exes[i % 8], dir / "exe");
      std::ofstream(dir / "cgroup") << "0::" << groups[i % 4] << "\n";
      std::ofstream(dir / "cmdline", std::ios::binary) << exes[i % 8] << '\0' << "/srv/script.js" << '\0' << "--flag" << '\0';
    }
  }
  ~Tree() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

Tree& tree() {
  static Tree t;
  return t;
}

/// The floor: open, read and close every process's stat file once.
void BM_ReadEveryStatOnce(benchmark::State& state) {
  auto& t = tree();
  char buffer[1024];
  char name[32];
  const int dir = ::open(t.root.c_str(), O_RDONLY | O_DIRECTORY);
  for (auto _ : state) {
    std::size_t total = 0;
    for (int pid : t.pids) {
      std::snprintf(name, sizeof name, "%d/stat", pid);
      const int fd = ::openat(dir, name, O_RDONLY);
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      ::close(fd);
      total += static_cast<std::size_t>(n);
    }
    benchmark::DoNotOptimize(total);
  }
  ::close(dir);
}
BENCHMARK(BM_ReadEveryStatOnce)->Unit(benchmark::kMillisecond);

/// A steady-state sample (every process already known), agent assignment included.
void BM_SteadySample(benchmark::State& state) {
  auto& t = tree();
  RusageEnergySource source(t.root, t.root / "no-sysfs");
  benchmark::DoNotOptimize(source.sample());
  for (auto _ : state) benchmark::DoNotOptimize(source.sample());
}
BENCHMARK(BM_SteadySample)->Unit(benchmark::kMillisecond);

/// A steady-state sample (every process already known), with agent assignment and a ranking
/// against the previous sample.
void BM_SteadySampleAndRank(benchmark::State& state) {
  auto& t = tree();
  RusageEnergySource source(t.root, t.root / "no-sysfs");
  auto previous = source.sample();
  for (auto _ : state) {
    auto current = source.sample();
    auto rows = EnergyRanking::all(previous, current, 5.0);
    benchmark::DoNotOptimize(rows);
    previous = std::move(current);
  }
}
BENCHMARK(BM_SteadySampleAndRank)->Unit(benchmark::kMillisecond);

/// The first sample of a new sampler: owners, arguments and agents resolved for every process.
void BM_FirstSample(benchmark::State& state) {
  auto& t = tree();
  for (auto _ : state) {
    RusageEnergySource source(t.root, t.root / "no-sysfs");
    benchmark::DoNotOptimize(source.sample());
  }
}
BENCHMARK(BM_FirstSample)->Unit(benchmark::kMillisecond);

}  // namespace
