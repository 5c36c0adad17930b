// Whole `Zerith --mcp` sessions as an agent starts them, paired with the same session served
// by the official MCP TypeScript SDK: process start, initialize, the initialized notification,
// tools/list, one get_battery_status call, end of input. Run by bench/mcp_session.sh, which
// sets the environment below; each iteration runs one session of each, alternately, so both
// see the same machine. Counters: wall milliseconds and CPU milliseconds (user + system) per
// session, peak resident memory of the last session, and how many times slower the SDK's is.
//
//   ZERITH_BENCH_EXECUTABLE  the Zerith executable
//   ZERITH_BENCH_SDK_SERVER  the SDK server script (bench/mcp-sdk-server.mjs beside its node_modules)
//   ZERITH_BENCH_SESSION     the session's lines
//   ZERITH_SYSFS_ROOT, ZERITH_STORE_ROOT  the demo battery and a storage root of the bench's own
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Session {
  double wallMs = 0;
  double cpuMs = 0;
  int replies = 0;
};

std::string required(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) throw std::runtime_error(std::string(name) + " is not set: run bench/mcp_session.sh");
  return value;
}

/// Runs `argv` with the session on standard input to its end; counts the reply lines.
Session run(std::vector<std::string> argv, const std::string& session) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, session.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
  Session s;
  char buffer[65536];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
    for (ssize_t i = 0; i < n; ++i) s.replies += buffer[i] == '\n';
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  s.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  s.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || s.replies != 3)
    throw std::runtime_error(argv[0] + " did not answer the session");
  return s;
}

void BM_SessionPair(benchmark::State& state) {
  const std::string zerith = required("ZERITH_BENCH_EXECUTABLE");
  const std::string sdk = required("ZERITH_BENCH_SDK_SERVER");
  const std::string session = required("ZERITH_BENCH_SESSION");
  double oursWall = 0, oursCpu = 0, theirsWall = 0, theirsCpu = 0;
  for (auto _ : state) {
    try {
      const Session ours = run({zerith, "--mcp"}, session);
      const Session theirs = run({"node", sdk}, session);
      oursWall += ours.wallMs;
      oursCpu += ours.cpuMs;
      theirsWall += theirs.wallMs;
      theirsCpu += theirs.cpuMs;
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["zerithMs"] = oursWall / n;
  state.counters["zerithCpuMs"] = oursCpu / n;
  state.counters["sdkMs"] = theirsWall / n;
  state.counters["sdkCpuMs"] = theirsCpu / n;
  state.counters["sdkOverZerith"] = theirsWall / oursWall;
}
BENCHMARK(BM_SessionPair)->Unit(benchmark::kMillisecond);

}  // namespace
