#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <map>
#include <random>

#include "FakeProc.hpp"
#include "ledgers/UsageLedger.hpp"
#include "platform/JSONFileStore.hpp"
#include "platform/RusageEnergySource.hpp"

namespace {

constexpr std::uint64_t kNanojoulesPerTick = 1'000'000'000ULL / 100 * 2;  // 2 W per busy core, 100 ticks/s

class RusageEnergySourceTest : public testing::Test {
 protected:
  void SetUp() override {
    if (::sysconf(_SC_CLK_TCK) != 100) GTEST_SKIP() << "figures assume 100 ticks a second";
    dir.write("share/applications/org.mozilla.firefox.desktop",
              "[Desktop Entry]\nName=Firefox\nName[de]=Feuerfuchs\nExec=firefox\n[Desktop Action new]\nName=New Window\n");
    dir.write("share/applications/com.visualstudio.code.desktop", "[Desktop Entry]\nType=Application\nName=Visual Studio Code\n");
    setenv("XDG_DATA_DIRS", (dir.path / "share").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir.path / "home").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_DATA_DIRS");
    unsetenv("XDG_DATA_HOME");
  }

  std::map<std::int32_t, ProcessEnergy> byPid(const std::vector<ProcessEnergy>& list) {
    std::map<std::int32_t, ProcessEnergy> out;
    for (const auto& p : list) out.emplace(p.pid, p);
    return out;
  }

  TempDir dir;
  FakeProc proc{dir};
};

TEST_F(RusageEnergySourceTest, NamesOwnersAndAgentsOfALinuxDesktop) {
  const std::string firefoxScope = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.mozilla.firefox-4242.scope";
  const std::string codeScope = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-flatpak-com.visualstudio.code-77.scope";
  proc.add(2, "kthreadd", 0, 5, 0, "", "/", {}, 0x00208040);
  proc.add(30, "kworker/0:1-events", 2, 7, 1, "", "/", {}, 0x04208060);
  proc.add(100, "systemd-journal", 1, 9, 2, "", "/system.slice/systemd-journald.service");  // root's, no link
  proc.add(110, "sshd", 1, 9, 2, "", "/user.slice/user-1001.slice/session-9.scope");         // another user's
  proc.add(120, "gnome-shell", 1, 11, 3, "/usr/bin/gnome-shell",
             "/user.slice/user-1000.slice/user@1000.service/session.slice/org.gnome.Shell@wayland.service");
  proc.add(130, "tracker-miner-f", 1, 1, 3, "/usr/libexec/tracker-miner-fs-3", "/user.slice/user-1000.slice/user@1000.service/app.slice/x.service");
  proc.add(200, "firefox", 1, 40, 4, "/usr/lib/firefox/firefox", firefoxScope);
  proc.add(201, "Isolated Web Co", 200, 60, 5, "/usr/lib/firefox/firefox", firefoxScope);
  proc.add(300, "code", 1, 3, 6, "/app/extra/vscode/code", codeScope);
  // Gemini CLI in a terminal, with a shell and a compiler under it; the shell has used nothing yet.
  proc.add(400, "node", 1, 20, 7, "/usr/local/bin/node", "/user.slice/user-1000.slice/session-2.scope",
             {"node", "/home/a/.npm-global/lib/node_modules/@google/gemini-cli/dist/index.js", "--token=secret"});
  proc.add(410, "bash", 400, 0, 8, "/usr/bin/bash");
  proc.add(420, "cc1plus", 410, 30, 9, "/usr/lib/gcc/x86_64-linux-gnu/12/cc1plus");
  proc.add(500, "python3", 1, 4, 10, "/usr/bin/python3.11", "/user.slice/user-1000.slice/session-2.scope", {"python3", "-m", "http.server"});
  proc.add(::getpid(), "me", 1, 50, 11, "/usr/bin/zerith");

  RusageEnergySource source(proc.root, dir.path / "sys");
  auto seen = byPid(source.sample());

  EXPECT_FALSE(seen.contains(::getpid()));
  EXPECT_FALSE(seen.contains(110));  // another user's process: left out
  EXPECT_FALSE(seen.contains(410));  // used nothing
  for (int pid : {2, 30, 100, 120, 130}) {
    ASSERT_TRUE(seen.contains(pid)) << pid;
    EXPECT_EQ(seen[pid].name, "Linux itself") << pid;
    EXPECT_EQ(seen[pid].bundleId, std::nullopt) << pid;
  }
  EXPECT_EQ(seen[30].process, "kworker/0:1-events");
  EXPECT_EQ(seen[100].energyNanojoules, 9 * kNanojoulesPerTick);
  EXPECT_EQ(seen[100].parent, 1);
  EXPECT_EQ(seen[100].startedAt, 1'780'000'000LL * 1'000'000 + 20'000);

  // The browser and its content process form one application.
  for (int pid : {200, 201}) {
    EXPECT_EQ(seen[pid].name, "Firefox");
    EXPECT_EQ(seen[pid].bundleId, "org.mozilla.firefox");
    EXPECT_EQ(seen[pid].process, "firefox");
    EXPECT_EQ(seen[pid].path, "/usr/lib/firefox/firefox");
  }
  EXPECT_EQ(seen[300].name, "Visual Studio Code");
  EXPECT_EQ(seen[300].bundleId, "com.visualstudio.code");

  EXPECT_EQ(seen[400].name, "node");  // /usr/local is the user's, not the system's
  EXPECT_EQ(seen[400].agent, "Gemini CLI");
  EXPECT_EQ(seen[420].agent, "Gemini CLI");  // through the idle shell
  EXPECT_EQ(seen[420].name, "cc1plus");
  EXPECT_EQ(seen[500].agent, std::nullopt);
  // Arguments were only for matching; they are not handed on.
  for (const auto& [pid, p] : seen) EXPECT_TRUE(p.args.empty()) << pid;

  EXPECT_EQ(source.owner(201), (RusageEnergySource::Owner{"Firefox", "org.mozilla.firefox", "firefox", "/usr/lib/firefox/firefox"}));
  EXPECT_EQ(source.owner(110), std::nullopt);
  EXPECT_EQ(source.owner(999), std::nullopt);
}

TEST_F(RusageEnergySourceTest, CountersGrowAndIdentityFollowsStartTime) {
  proc.add(10, "make", 1, 100, 50, "/usr/bin/make");
  proc.add(11, "gone", 1, 100, 50, "/usr/bin/gone");
  proc.add(12, "node", 1, 100, 50, "/usr/bin/node", "/user.slice/user-1000.slice/session-2.scope", {"node", "x.js"});
  RusageEnergySource source(proc.root, dir.path / "sys");
  auto first = byPid(source.sample());
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[10].energyNanojoules, 100 * kNanojoulesPerTick);

  // 11 exits; 10 keeps running under a changed executable (the owner stays); 12's pid is
  // taken by a new process, which is identified afresh with its own arguments.
  proc.remove(11);
  proc.add(10, "make", 1, 150, 50, "/usr/bin/other");
  proc.add(12, "node", 1, 30, 70, "/usr/bin/node", "/user.slice/user-1000.slice/session-2.scope",
             {"node", "/usr/lib/node_modules/@google/gemini-cli/index.js"});
  auto second = byPid(source.sample());
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[10].energyNanojoules, 150 * kNanojoulesPerTick);
  EXPECT_EQ(second[10].path, "/usr/bin/make");
  EXPECT_EQ(second[12].energyNanojoules, 30 * kNanojoulesPerTick);
  EXPECT_EQ(second[12].startedAt, first[12].startedAt + 200'000);
  EXPECT_EQ(second[12].agent, "Gemini CLI");
  EXPECT_EQ(first[12].agent, std::nullopt);

  // A listing that cannot be read gives nothing.
  RusageEnergySource missing(dir.path / "nowhere", dir.path / "sys");
  EXPECT_TRUE(missing.sample().empty());
}

TEST_F(RusageEnergySourceTest, AgentsFollowParentLinksFromSampleToSample) {
  proc.add(10, "codex", 1, 5, 50, "/opt/codex/codex");
  proc.add(11, "cargo", 10, 5, 51, "/usr/bin/cargo");
  RusageEnergySource source(proc.root, dir.path / "sys");
  EXPECT_EQ(byPid(source.sample())[11].agent, "Codex");
  EXPECT_EQ(byPid(source.sample())[11].agent, "Codex");  // nothing changed
  // The child is handed to init while the agent still runs: no agent any more.
  proc.add(11, "cargo", 1, 6, 51, "/usr/bin/cargo");
  auto after = byPid(source.sample());
  EXPECT_EQ(after[10].agent, "Codex");
  EXPECT_EQ(after[11].agent, std::nullopt);
  proc.remove(10);
  EXPECT_EQ(source.sample().size(), 1u);
}

TEST_F(RusageEnergySourceTest, SharesPackageEnergyOutByProcessorTime) {
  const auto sys = dir.path / "sys";
  dir.write(sys / "class/powercap/intel-rapl:0/energy_uj", "5000000\n");
  dir.write(sys / "class/powercap/intel-rapl:0:0/energy_uj", "999999999\n");  // a subzone: not added
  proc.system(1000, 1'780'000'000);
  proc.add(10, "make", 1, 100, 50, "/usr/bin/make");
  RusageEnergySource source(proc.root, sys);
  EXPECT_EQ(source.sample().front().energyNanojoules, 100 * kNanojoulesPerTick);  // no span yet: the constant

  // 12 J over 200 busy ticks (2 s of one core): 6 W per busy core.
  dir.write(sys / "class/powercap/intel-rapl:0/energy_uj", "17000000\n");
  proc.system(1200, 1'780'000'000);
  proc.add(10, "make", 1, 150, 50, "/usr/bin/make");
  EXPECT_EQ(source.sample().front().energyNanojoules, 100 * kNanojoulesPerTick + 50ULL * 10'000'000 * 6);
}

// A package counter that jumps between two samples (here by 10^12 J over 2 s of one core)
// is not believed past what a core can draw, so the energy stays a real figure.
TEST_F(RusageEnergySourceTest, PowerPerCoreStopsAtWhatACoreCanDraw) {
  const auto sys = dir.path / "sys";
  dir.write(sys / "class/powercap/intel-rapl:0/energy_uj", "5000000\n");
  proc.system(1000, 1'780'000'000);
  proc.add(10, "make", 1, 100, 50, "/usr/bin/make");
  RusageEnergySource source(proc.root, sys);
  EXPECT_EQ(source.sample().front().energyNanojoules, 100 * kNanojoulesPerTick);

  dir.write(sys / "class/powercap/intel-rapl:0/energy_uj", "1000000000005000000\n");
  proc.system(1200, 1'780'000'000);
  proc.add(10, "make", 1, 150, 50, "/usr/bin/make");
  const std::uint64_t most = 50ULL * 10'000'000 * static_cast<std::uint64_t>(kMostWattsPerBusyCore);
  EXPECT_EQ(source.sample().front().energyNanojoules, 100 * kNanojoulesPerTick + most);

  // A processor time beyond any real one saturates the counter instead of wrapping it.
  proc.system(1400, 1'780'000'000);
  proc.add(10, "make", 1, 18'000'000'000'000'000'000ULL, 50, "/usr/bin/make");
  EXPECT_EQ(source.sample().front().energyNanojoules, std::numeric_limits<std::uint64_t>::max());
}

// Any local process can name its own unit with bytes that are no UTF-8 (and a process its
// own command name): the owner comes out as valid UTF-8, so every file that stores it saves.
TEST_F(RusageEnergySourceTest, NamesFromOutsideBecomeValidUtf8) {
  const std::string app = "/user.slice/user-1000.slice/user@1000.service/app.slice/";
  proc.add(10, "x", 1, 5, 50, "/usr/bin/x", app + "app-gnome-\xff\xfe-1234.scope");
  proc.add(11, "y", 1, 5, 50, "/usr/bin/y", app + "app-gnome-\\xff\\xfe-1234.scope");  // escaped as systemd writes it
  proc.add(12, "z", 1, 5, 50, "/usr/bin/z", app + "snap.\xc3\x28.\xe2\x82-1a2b.scope");
  proc.add(13, "k\xff\x80", 2, 5, 50, "", "/", {}, 0x00208040);
  proc.add(14, "d\xf0\x9f", 1, 5, 50, "", "/system.slice/x.service");
  RusageEnergySource source(proc.root, dir.path / "sys");
  const auto records = source.sample();
  auto seen = byPid(records);
  const std::string bad = "\xef\xbf\xbd\xef\xbf\xbd";  // two U+FFFD
  for (int pid : {10, 11}) {
    EXPECT_EQ(seen[pid].name, bad) << pid;
    EXPECT_EQ(seen[pid].bundleId, bad) << pid;
  }
  EXPECT_EQ(seen[12].bundleId, "\xef\xbf\xbd(");
  EXPECT_EQ(seen[13].process, "k" + bad);
  EXPECT_EQ(seen[14].process, "d\xef\xbf\xbd");

  // The usage ledger that takes them in saves.
  BatterySnapshot battery;
  battery.percent = 80;
  auto [opened, baselines] = UsageLedger::step(std::nullopt, {}, records, battery, Date(1'780'000'000));
  std::vector<ProcessEnergy> later = records;
  for (auto& p : later) p.energyNanojoules *= 2;
  const auto ledger = UsageLedger::step(opened, baselines, later, battery, Date(1'780'000'060)).first;
  ASSERT_TRUE(ledger);
  EXPECT_FALSE(ledger->groups.empty());
  JSONFileStore<UsageLedger> store(dir.path / "usage.json");
  EXPECT_NO_THROW(store.save(*ledger));
  EXPECT_EQ(store.load(), ledger);
}

// A unit's escapes can spell "/" and NUL, and its id can name a folder: none of them is a
// desktop file, and the sample goes on with the id as the name.
TEST_F(RusageEnergySourceTest, UnitIdsThatAreNoDesktopFile) {
  std::filesystem::create_directories(dir.path / "share/applications/evil.desktop");
  const std::string app = "/user.slice/user-1000.slice/user@1000.service/app.slice/";
  proc.add(10, "x", 1, 5, 50, "/usr/bin/x", app + "app-gnome-evil-1234.scope");
  proc.add(11, "y", 1, 5, 50, "/usr/bin/y", app + "app-gnome-a\\x00b-1234.scope");
  proc.add(12, "z", 1, 5, 50, "/usr/bin/z", app + "app-gnome-..\\x2fapplications\\x2fevil-1234.scope");
  RusageEnergySource source(proc.root, dir.path / "sys");
  std::vector<ProcessEnergy> records;
  ASSERT_NO_THROW(records = source.sample());
  auto seen = byPid(records);
  EXPECT_EQ(seen[10].name, "evil");
  EXPECT_EQ(seen[11].bundleId, std::string("a\0b", 3));
  EXPECT_EQ(seen[12].name, "../applications/evil");
}

// A program run from memory has no file: its link reads "/memfd:<name> (deleted)", a name that
// names no program and may hold slashes. It goes by its process name; two processes from memory
// files of one name keep their own; within an application's unit the application owns it.
TEST_F(RusageEnergySourceTest, ProgramsRunFromMemoryGoByTheirProcessName) {
  const std::string firefoxScope = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.mozilla.firefox-4242.scope";
  proc.add(10, "bwrap-helper", 1, 5, 50, "/memfd:sealed-91173221a7ea (deleted)");
  proc.add(11, "zeal-sync", 1, 5, 50, "/memfd:sealed-91173221a7ea (deleted)");
  proc.add(12, "runc:[2:INIT]", 1, 5, 50, "/memfd:runc_cloned:/proc/self/exe (deleted)");
  proc.add(13, "forkserver", 1, 5, 50, "/memfd:sealed-91173221a7ea (deleted)", firefoxScope);
  RusageEnergySource source(proc.root, dir.path / "sys");
  auto seen = byPid(source.sample());
  const std::map<int, std::pair<std::string, std::string>> expected{
      {10, {"bwrap-helper", "bwrap-helper"}},
      {11, {"zeal-sync", "zeal-sync"}},
      {12, {"runc:[2:INIT]", "runc:[2:INIT]"}},
      {13, {"Firefox", "forkserver"}},
  };
  for (const auto& [pid, names] : expected) {
    ASSERT_TRUE(seen.contains(pid)) << pid;
    EXPECT_EQ(seen[pid].name, names.first) << pid;
    EXPECT_EQ(seen[pid].process, names.second) << pid;
  }
  EXPECT_EQ(seen[10].bundleId, std::nullopt);
  EXPECT_EQ(seen[13].bundleId, "org.mozilla.firefox");
  EXPECT_EQ(source.owner(11), (RusageEnergySource::Owner{"zeal-sync", std::nullopt, "zeal-sync",
                                                         "/memfd:sealed-91173221a7ea"}));
}

// Started through its descriptor, a program from memory has for process name the memory file's
// name cut to 15 bytes (recent kernels) or the descriptor's number (older ones): neither names it.
// It goes by the name it was started under, else by its application or the system, else it is
// left out; never by "memfd:…".
TEST_F(RusageEnergySourceTest, AProgramFromMemoryNeverGoesByTheMemoryFilesName) {
  const std::string firefoxScope = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.mozilla.firefox-4242.scope";
  const std::string memfd = "/memfd:sealed-91173221a7ea (deleted)";
  proc.add(20, "memfd:sealed-91", 1, 5, 50, memfd, "/user.slice/user-1000.slice/session-2.scope",
           {"/usr/libexec/zeal/zeal-sync", "--watch"});
  proc.add(21, "3", 1, 5, 50, memfd, "/user.slice/user-1000.slice/session-2.scope", {"zeal-index"});
  proc.add(22, "memfd:sealed-91", 1, 5, 50, memfd, "/user.slice/user-1000.slice/session-2.scope",
           {"/proc/self/fd/3"});
  proc.add(23, "4", 1, 5, 50, memfd);
  proc.add(24, "memfd:sealed-91", 1, 5, 50, memfd, firefoxScope);
  proc.add(25, "memfd:sealed-91", 1, 5, 50, memfd, "/system.slice/containerd.service",
           {"memfd:sealed-91173221a7ea"});
  RusageEnergySource source(proc.root, dir.path / "sys");
  auto seen = byPid(source.sample());
  ASSERT_TRUE(seen.contains(20));
  EXPECT_EQ(seen[20].name, "zeal-sync");
  EXPECT_EQ(seen[20].process, "zeal-sync");
  ASSERT_TRUE(seen.contains(21));
  EXPECT_EQ(seen[21].name, "zeal-index");
  EXPECT_FALSE(seen.contains(22));  // nothing names it
  EXPECT_FALSE(seen.contains(23));
  ASSERT_TRUE(seen.contains(24));
  EXPECT_EQ(seen[24].name, "Firefox");
  ASSERT_TRUE(seen.contains(25));
  EXPECT_EQ(seen[25].name, "Linux itself");
  for (const auto& [pid, p] : seen) {
    EXPECT_EQ(p.name.find("memfd"), std::string::npos) << pid;
    EXPECT_EQ(p.process.find("memfd"), std::string::npos) << pid;
  }
  EXPECT_EQ(source.owner(22), std::nullopt);
}

TEST(RusageEnergySourceListing, VisitsAtMostTheListingLimit) {
  // Thousands of small files: in memory where the machine has a shared-memory folder, as /proc is.
  std::random_device random;
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  const auto root = base / ("zerith-test-proc-" + std::to_string(random()));
  std::filesystem::create_directories(root);
  for (int pid = 1000, made = 0; made < 4100; ++pid) {
    if (pid == ::getpid()) continue;  // the sampler leaves its own process out
    ++made;
    const auto folder = root / std::to_string(pid);
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "stat") << pid << " (w) S 1 1 1 0 -1 0 0 0 0 0 1 0 0 0 20 0 1 0 1 0 0\n";
    std::filesystem::create_symlink("/usr/bin/w", folder / "exe");
  }
  RusageEnergySource source(root, root / "sys");
  const auto size = source.sample().size();
  std::filesystem::remove_all(root);
  EXPECT_EQ(size, RusageEnergySource::kListingLimit);
}

TEST(RusageEnergySourceIdentify, ReadsApplicationUnits) {
  unsetenv("XDG_DATA_DIRS");
  setenv("XDG_DATA_HOME", "/nonexistent", 1);
  struct Case {
    const char* path;
    const char* cgroup;
    const char* name;
    std::optional<std::string> bundleId;
  };
  const Case cases[] = {
      {"/opt/google/chrome/chrome", "/user.slice/user-1000.slice/user@1000.service/app.slice/app-google\\x2dchrome-99.scope",
       "google-chrome", "google-chrome"},
      {"/usr/bin/gnome-text-editor", "/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.gnome.TextEditor@abc.service",
       "org.gnome.TextEditor", "org.gnome.TextEditor"},
      {"/snap/firefox/1/usr/lib/firefox/firefox", "/user.slice/user-1000.slice/user@1000.service/app.slice/snap.firefox.firefox-1a2b.scope",
       "firefox", "firefox"},
      {"/usr/sbin/cupsd", "/user.slice/user-1000.slice/session-2.scope", "Linux itself", std::nullopt},
      {"/usr/local/sbin/thing", "/system.slice/thing.service", "thing", std::nullopt},
      {"/home/a/bin/tool", "/system.slice/tool.service", "Linux itself", std::nullopt},
      {"/home/a/bin/tool", "/user.slice/user-1000.slice/session-2.scope", "tool", std::nullopt},
      // This application, from a terminal or from its desktop entry: its own identity, which the
      // heat check, the drain rule and the usage ledger leave out.
      {"/home/a/zerith/build/app/ZerithApp", "/user.slice/user-1000.slice/session-2.scope", "Zerith",
       "com.quorvane.tidecap"},
      {"/usr/local/bin/Zerith", "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-zerith-4242.scope",
       "Zerith", "com.quorvane.tidecap"},
      {"/usr/local/bin/ZerithWidget", "/system.slice/thing.service", "Zerith", "com.quorvane.tidecap"},
      // A unit of another application that runs a program of the same name stays that application's.
      {"/opt/other/Zerith", "/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.example.Other-7.scope",
       "org.example.Other", "org.example.Other"},
  };
  for (const auto& c : cases) {
    auto [name, bundleId] = RusageEnergySource::identify(c.path, c.cgroup);
    EXPECT_EQ(name, c.name) << c.cgroup;
    EXPECT_EQ(bundleId, c.bundleId) << c.cgroup;
  }

  // Started from a terminal or an editor whose unit holds its children: this program is still
  // itself, by its executable (what this process runs, or its siblings beside it).
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  const std::string terminal = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.gnome.Terminal-51.scope";
  for (const auto& path : {self, self.parent_path() / "ZerithWidget", self.parent_path() / "Zerith"}) {
    auto [name, bundleId] = RusageEnergySource::identify(path.string(), terminal);
    EXPECT_EQ(name, "Zerith") << path;
    EXPECT_EQ(bundleId, "com.quorvane.tidecap") << path;
  }
  for (const auto& path : {self.parent_path() / "bash", self.parent_path() / "sub" / "Zerith"})
    EXPECT_EQ(RusageEnergySource::identify(path.string(), terminal).second, "org.gnome.Terminal") << path;
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
