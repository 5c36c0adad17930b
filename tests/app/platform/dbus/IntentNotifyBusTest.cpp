// `Zerith --intent … --notify` against the running application on a fixture battery: the
// outcome reaches a notification server on a private bus.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../TempDir.hpp"
#include "BusFixture.hpp"
#include "FakeNotifications.hpp"

extern char** environ;
namespace fs = std::filesystem;

namespace {

/// Starts the real `Zerith` with `args` in `env` (added to this process's), its output to /dev/null.
pid_t spawn(const std::map<std::string, std::string>& env, std::vector<std::string> args) {
  std::vector<std::string> text;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (!env.count(entry.substr(0, entry.find('=')))) text.push_back(entry);
  }
  for (const auto& [name, value] : env) text.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& e : text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = ZERITH_EXECUTABLE;
  std::vector<char*> argv{path.data()};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int exitStatus(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class IntentNotifyBusTest : public BusFixture {
 protected:
  IntentNotifyBusTest() : BusFixture(QStringLiteral("fake-notify-intent")) {}
  TempDir dir;
  FakeNotifications fake;
};

}  // namespace

TEST_F(IntentNotifyBusTest, TheOutcomeShowsAsANotification) {
  auto server = connectServer();
  fake.moveToThread(&thread);
  ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
  ASSERT_TRUE(server.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                           QDBusConnection::SingleNode));

  fs::copy(fs::path(ZERITH_TEST_DATA) / "sysfs" / "charge-laptop", dir.path / "sys", fs::copy_options::recursive);
  fs::create_directories(dir.path / "run");
  fs::permissions(dir.path / "run", fs::perms::owner_all, fs::perm_options::replace);
  const std::map<std::string, std::string> env{
      {"ZERITH_SYSFS_ROOT", (dir.path / "sys").string()},
      {"ZERITH_STORE_ROOT", (dir.path / "store").string()},
      {"XDG_CONFIG_HOME", (dir.path / "config").string()},
      {"XDG_RUNTIME_DIR", (dir.path / "run").string()},
      {"DBUS_SESSION_BUS_ADDRESS", bus.address},
      {"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (dir.path / "no-system-bus").string()},
      {"DISPLAY", ""},
      {"WAYLAND_DISPLAY", ""},
      {"QT_QPA_PLATFORM", ""},
  };
  const pid_t app = spawn(env, {});
  ASSERT_GT(app, 0);
  // The client answers "not running" until the application listens.
  int status = 1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (status != 0 && std::chrono::steady_clock::now() < end) {
    status = exitStatus(spawn(env, {"--intent", "set-limit", "off", "--notify"}));
    if (status != 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(status, 0);
  std::vector<QList<QVariant>> calls;
  for (int i = 0; i < 100; ++i) {
    {
      std::lock_guard lock(fake.mutex);
      calls = fake.calls;
    }
    if (!calls.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(app, SIGTERM);
  EXPECT_EQ(exitStatus(app), 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].value(0).toString(), QStringLiteral("Zerith"));
  EXPECT_EQ(calls[0].value(4).toString(),
            QStringLiteral("The charge limit is off. The battery charges to 100% while plugged in."));
}
