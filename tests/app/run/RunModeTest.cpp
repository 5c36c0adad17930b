// The real `Zerith` in its run mode, on a copy of a fixture battery and its own storage root.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/FileOpens.hpp"
#include "app/run/Running.hpp"
#include "ledgers/FullChargeSession.hpp"
#include "platform/InstanceChannel.hpp"
#include "platform/SettingsSuite.hpp"
#include "support/DesktopCalendarStore.hpp"

namespace fs = std::filesystem;
using zerith_run::fixtureRun;
using zerith_run::Running;

namespace {

/// The stored settings of the storage root, re-read until `key` holds a value or 10 s pass.
std::optional<Json> waitForSetting(const fs::path& store, const std::string& key) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    std::ifstream in(store / "defaults.json");
    const Json values = Json::parse(in, nullptr, false);
    if (values.is_object() && values.contains(key)) return values.at(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

/// The storage root of a user who switched the full charge for trips on and let Zerith read
/// the calendars.
void chargeForTrips(const fs::path& store) {
  fs::create_directories(store);
  SettingsSuite(store / "defaults.json").set("calendar.fullCharge", true);
  std::ofstream(store / "calendarAccess.json") << R"({"calendar.access": "granted"})";
}

TEST(RunMode, TicksSavesAtTheQuitSignalAndRunsOncePerStorageRoot) {
  TempDir dir;
  const auto env = fixtureRun(dir);
  const fs::path store = dir.path / "store";

  Running first(env);
  ASSERT_TRUE(first.waitFor("running on", 30)) << first.stderrText;
  // The construction's tick has read the battery and saved the high-charge ledger.
  EXPECT_TRUE(fs::exists(store / "highcharge.json"));
  // Without a display it says so once and runs without windows.
  EXPECT_NE(first.stderrText.find("running without windows"), std::string::npos) << first.stderrText;

  // A second start hands its link to the first and ends; the first opens it.
  Running second(env, ZERITH_EXECUTABLE, {"zerith://settings/about"});
  EXPECT_EQ(second.wait(), 0) << second.stderrText;
  EXPECT_EQ(waitForSetting(store, "settings.tab"), Json("about"));
  Running third(env);
  EXPECT_EQ(third.wait(), 0) << third.stderrText;
  // A link that names no place is named as such and ends the start with 2; the others beside it
  // still open.
  Running mixed(env, ZERITH_EXECUTABLE, {"zerith://tab/devices", "zerith://settings/alerts"});
  EXPECT_EQ(mixed.wait(), 2);
  EXPECT_NE(mixed.stderrText.find("\"zerith://tab/devices\" is no link it knows"), std::string::npos)
      << mixed.stderrText;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitForSetting(store, "settings.tab") != Json("alerts") && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(waitForSetting(store, "settings.tab"), Json("alerts"));

  fs::remove(store / "highcharge.json");
  first.signal(SIGTERM);
  EXPECT_EQ(first.wait(), 0) << first.stderrText;
  // Quit saves the ledger again.
  EXPECT_TRUE(fs::exists(store / "highcharge.json"));

  // Once the first has gone, the root is free again; SIGINT ends it the same way.
  Running fourth(env);
  ASSERT_TRUE(fourth.waitFor("running on", 30)) << fourth.stderrText;
  fourth.signal(SIGINT);
  EXPECT_EQ(fourth.wait(), 0) << fourth.stderrText;
}

TEST(RunMode, AnInstanceThatDoesNotAnswerEndsTheLaterStartWithStatusOne) {
  TempDir dir;
  const auto env = fixtureRun(dir);
  // Something listens on the instance socket but never answers.
  const auto socket = InstanceChannel::socketFor(dir.path / "store", dir.path / "run" / "zerith-signals");
  fs::create_directories(socket.parent_path());
  fs::permissions(socket.parent_path(), fs::perms::owner_all, fs::perm_options::replace);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, socket.c_str(), sizeof a.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(fd, 4), 0);

  const auto started = std::chrono::steady_clock::now();
  Running later(env, ZERITH_EXECUTABLE, {"zerith://tab/now"});
  EXPECT_EQ(later.wait(), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1900));
  EXPECT_NE(later.stderrText.find("is already running on " + (dir.path / "store").string() + " and did not answer."),
            std::string::npos)
      << later.stderrText;
  ::close(fd);
}

TEST(RunMode, UnknownOptionsAreRefusedBeforeAnythingRuns) {
  TempDir dir;
  const auto env = fixtureRun(dir);
  Running zerith(env, ZERITH_EXECUTABLE, {"--bogus"});
  EXPECT_EQ(zerith.wait(), 2);
  EXPECT_NE(zerith.stderrText.find("unknown argument \"--bogus\""), std::string::npos) << zerith.stderrText;
  EXPECT_FALSE(fs::exists(dir.path / "store"));
  // Links that name no place: each is named, and nothing starts.
  for (const std::vector<std::string>& links :
       {std::vector<std::string>{"zerith://tab/devices"}, {"zerith://settings/full-charge", "zerith://calendar"},
        {"https://example.org/"}, {"health"}}) {
    Running link(env, ZERITH_EXECUTABLE, links);
    EXPECT_EQ(link.wait(), 2) << links.front();
    for (const auto& l : links)
      EXPECT_NE(link.stderrText.find("\"" + l + "\" is no link it knows"), std::string::npos) << link.stderrText;
    EXPECT_FALSE(fs::exists(dir.path / "store")) << links.front();
  }
}

// An argument that differs from the server's switch in letter case or dashes is not that
// switch: the ordinary application starts, and a later start so spelt hands over to it.
TEST(RunMode, AnArgumentOnlyLikeTheServersSwitchStartsTheApplication) {
  TempDir dir;
  const auto env = fixtureRun(dir);
  Running zerith(env, ZERITH_EXECUTABLE, {"--MCP"});
  ASSERT_TRUE(zerith.waitFor("running on", 30)) << zerith.stderrText;
  Running again(env, ZERITH_EXECUTABLE, {"-mcp"});
  EXPECT_EQ(again.wait(), 0) << again.stderrText;
  EXPECT_EQ(again.stderrText, "");
  zerith.signal(SIGTERM);
  EXPECT_EQ(zerith.wait(), 0) << zerith.stderrText;
}

/// The calendar readers `zerith` started that still run.
std::vector<pid_t> readersOf(pid_t zerith) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    const std::string line(std::istreambuf_iterator<char>(in), {});
    const auto end = line.find('\0');
    if (end == std::string::npos || !line.substr(0, end).ends_with("/ZerithCalendarReader")) continue;
    if (line.substr(end + 1, line.find('\0', end + 1) - end - 1) == std::to_string(zerith)) found.push_back(std::stoi(name));
  }
  return found;
}

// A calendar that never answers holds a reader, never the application: with one calendar whose
// listing never returns and a file whose read never returns (as on a mount whose daemon hangs),
// and a cache folder where the record of what was given up never answers either, Zerith ends at
// the quit signal, and a second start takes the storage root over. Every one of them hangs in a
// reader (a thread of Zerith's own waiting in the kernel there could keep it from ending), and
// no reader outlives Zerith.
TEST(RunMode, TheQuitSignalEndsZerithWhileACalendarHangs) {
  TempDir dir;
  auto env = fixtureRun(dir);
  const fs::path store = dir.path / "store";
  const fs::path calendars = dir.path / "calendars";
  const std::string event =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:t\r\nDTSTAMP:20260101T000000Z\r\n"
      "SUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  for (const char* file : {"stuck/a.ics", "work/hung.ics", "home/trip.ics"}) {
    fs::create_directories((calendars / file).parent_path());
    std::ofstream(calendars / file) << event;
  }
  std::ofstream(dir.path / "rules") << "list:/stuck$:hang\nread:hung.ics:hang\nopen:calendarGivenUp.json$:hang\n";
  env["ZERITH_CALENDAR_ROOT"] = calendars.string();
  env["ZERITH_CALENDAR_FAULTS"] = (dir.path / "rules").string();
  chargeForTrips(store);

  Running first(env);
  ASSERT_TRUE(first.waitFor("running on", 30)) << first.stderrText;
  // Both hang in a reader, and the record in the application.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::string hung;
  while (std::chrono::steady_clock::now() < until &&
         (hung.find("stuck") == std::string::npos || hung.find("hung.ics") == std::string::npos ||
          hung.find("calendarGivenUp.json") == std::string::npos)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(dir.path / "rules.hung");
    hung.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_NE(hung.find("stuck"), std::string::npos) << hung;
  ASSERT_NE(hung.find("hung.ics"), std::string::npos) << hung;
  ASSERT_NE(hung.find("calendarGivenUp.json"), std::string::npos) << hung;
  std::istringstream lines(hung);
  for (std::string line; std::getline(lines, line);) {
    const auto space = line.rfind(' ');
    ASSERT_NE(space, std::string::npos) << line;
    EXPECT_NE(line.substr(space + 1), std::to_string(first.pid())) << line;
  }
  const pid_t zerith = first.pid();
  EXPECT_FALSE(readersOf(zerith).empty());
  first.signal(SIGTERM);
  EXPECT_EQ(first.wait(), 0) << first.stderrText;
  for (int i = 0; i < 200 && !readersOf(zerith).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(readersOf(zerith).empty());

  Running second(env);
  ASSERT_TRUE(second.waitFor("running on", 30)) << second.stderrText;
  second.signal(SIGTERM);
  EXPECT_EQ(second.wait(), 0) << second.stderrText;
}

// A calendar of the desktop's store whose backend never answers (a real evolution-data-server on
// a private bus, the calendar's file a pipe no one writes) holds a reader, never the application:
// Zerith ends at the quit signal while the store waits on it.
TEST(RunMode, TheQuitSignalEndsZerithWhileAStoreCalendarHangs) {
  TempDir dir;
  auto env = fixtureRun(dir);
  const fs::path store = dir.path / "store";
  DesktopCalendarStore desktop(dir.path / "desktop");
  desktop.calendar("trips", "Trips",
                   "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:t\r\n"
                   "DTSTAMP:20260101T000000Z\r\nSUMMARY:Flight to Oslo\r\nDTSTART:20260506T060000Z\r\nEND:VEVENT\r\n"
                   "END:VCALENDAR\r\n");
  desktop.stalledCalendar("shared", "Shared");
  ASSERT_TRUE(desktop.start());
  env["DBUS_SESSION_BUS_ADDRESS"] = desktop.address();
  env["ZERITH_CALENDAR_ROOT"] = (dir.path / "calendars").string();
  chargeForTrips(store);

  Running zerith(env);
  ASSERT_TRUE(zerith.waitFor("running on", 30)) << zerith.stderrText;
  ASSERT_TRUE(desktop.waitUntilStalled(30));
  zerith.signal(SIGTERM);
  EXPECT_EQ(zerith.wait(), 0) << zerith.stderrText;
}

TEST(RunMode, TheQuitSignalPutsTheLimitBackAfterAFullCharge) {
  TempDir dir;
  const auto env = fixtureRun(dir);
  const fs::path store = dir.path / "store";
  const fs::path threshold = dir.path / "sys/class/power_supply/BAT0/charge_control_end_threshold";
  // A full charge runs: the limit (80 %) is off and the session has hours to go.
  std::ofstream(threshold) << "100\n";
  fs::create_directories(store);
  std::ofstream(store / "chargeLimit.json") << R"({"stored": 80})";
  const auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const auto session = FullChargeSession::start(Date(now - 600), 80, false, false, 8);
  ASSERT_TRUE(session);
  std::ofstream(store / "session.json") << Json(*session).dump();

  Running zerith(env);
  ASSERT_TRUE(zerith.waitFor("running on", 30)) << zerith.stderrText;
  EXPECT_TRUE(fs::exists(store / "session.json")) << zerith.stderrText;
  zerith.signal(SIGTERM);
  EXPECT_EQ(zerith.wait(), 0) << zerith.stderrText;
  std::string value;
  std::ifstream(threshold) >> value;
  EXPECT_EQ(value, "80") << zerith.stderrText;
  EXPECT_FALSE(fs::exists(store / "session.json"));
  EXPECT_NE(zerith.stderrText.find("full charge ended: quit"), std::string::npos);
}

}  // namespace

namespace {

struct ClientRun {
  int status = -1;
  std::string out;
  std::string err;
};

/// Runs `Zerith` (or the program at `path`) with `args` to its end; its status and what it printed.
ClientRun runClient(const std::map<std::string, std::string>& env, const fs::path& dir, std::vector<std::string> args,
                    std::string path = ZERITH_EXECUTABLE) {
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
  }
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv{path.data()};
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto out = dir / "client.out", err = dir / "client.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  ClientRun run;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  auto slurp = [](const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  run.out = slurp(out);
  run.err = slurp(err);
  return run;
}

std::string threshold(const fs::path& dir) {
  std::string value;
  std::ifstream(dir / "sys/class/power_supply/BAT0/charge_control_end_threshold") >> value;
  return value;
}

}  // namespace

TEST(RunMode, IntentsFromTheCommandLine) {
  TempDir dir;
  const auto env = fixtureRun(dir);
  const std::string notRunning = "Zerith isn't running yet. Open it once, then try again.\n";

  // Without the application every intent says it is not running; bad arguments get the usage.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--intent", "battery-health"}, {"--intent", "set-limit", "off"}, {"--intent", "charge-full"}}) {
    const auto run = runClient(env, dir.path, args);
    EXPECT_EQ(run.status, 1) << args[1];
    EXPECT_EQ(run.err, notRunning) << args[1];
    EXPECT_EQ(run.out, "");
  }
  // A bad command line: one line saying what is wrong, then the intents' usage.
  const std::string hoursRange = "Zerith: \"--hours\" takes a whole number from 1 to 24, not ";
  const std::vector<std::pair<std::vector<std::string>, std::string>> bad{
      {{"--intent"}, "Zerith: \"--intent\" needs an intent: charge-full, set-limit or battery-health."},
      {{"--intent", "launch"}, "Zerith: unknown intent \"launch\"."},
      {{"--intent", "set-limit"}, "Zerith: \"set-limit\" needs on or off."},
      {{"--intent", "set-limit", "maybe"}, "Zerith: \"set-limit\" takes on or off, not \"maybe\"."},
      {{"--intent", "charge-full", "--hours", "8.5"}, hoursRange + "\"8.5\"."},
      {{"--intent", "charge-full", "--hours", "eight"}, hoursRange + "\"eight\"."},
      {{"--intent", "charge-full", "--hours", "30"}, hoursRange + "\"30\"."},
      {{"--intent", "charge-full", "--hours", "25"}, hoursRange + "\"25\"."},
      {{"--intent", "charge-full", "--hours", "0"}, hoursRange + "\"0\"."},
      {{"--intent", "charge-full", "--hours", "-1"}, hoursRange + "\"-1\"."},
      {{"--intent", "charge-full", "--hours"}, "Zerith: \"--hours\" needs a number of hours."},
      {{"--intent", "charge-full", "--hours", "2", "--hours", "3"}, "Zerith: \"--hours\" is given twice."},
      {{"--intent", "battery-health", "--json", "--json"}, "Zerith: \"--json\" is given twice."},
      {{"--intent", "battery-health", "--hours", "2"}, "Zerith: \"--hours\" goes only with charge-full."},
      {{"--intent", "battery-health", "--quiet"}, "Zerith: unknown argument \"--quiet\" for battery-health."},
      {{"--intent", "charge-full", "--mcp"}, "Zerith: \"--mcp\" goes with no link, intent, \"--help\" or \"--version\"."},
      {{"--intent", "set-limit", "on", "--help"}, "Zerith: \"--help\" takes no other argument."},
  };
  for (const auto& [args, sentence] : bad) {
    const auto run = runClient(env, dir.path, args);
    EXPECT_EQ(run.status, 2) << sentence;
    EXPECT_EQ(run.out, "") << sentence;
    EXPECT_EQ(run.err.rfind(sentence + "\nUsage: Zerith --intent ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("(N from 1 to 24; 8 without --hours)"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(dir.path / "store"));  // a client never starts the application
  // Asked for, the usage goes to standard output and is no error.
  const auto help = runClient(env, dir.path, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Usage: Zerith", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--intent charge-full [--hours N]"), std::string::npos) << help.out;
  EXPECT_FALSE(fs::exists(dir.path / "store"));

  Running app(env);
  ASSERT_TRUE(app.waitFor("running on", 30)) << app.stderrText;

  auto health = runClient(env, dir.path, {"--intent", "battery-health"});
  EXPECT_EQ(health.status, 0) << health.err;
  EXPECT_FALSE(health.out.empty());
  health = runClient(env, dir.path, {"--intent", "battery-health", "--json"});
  EXPECT_EQ(health.status, 0) << health.err;
  const Json object = Json::parse(health.out, nullptr, false);
  ASSERT_TRUE(object.is_object()) << health.out;
  EXPECT_TRUE(object.contains("text"));
  EXPECT_TRUE(object["entity"].contains("percent"));
  EXPECT_TRUE(object["entity"].contains("highChargeHours"));

  auto off = runClient(env, dir.path, {"--intent", "set-limit", "off"});
  EXPECT_EQ(off.status, 0) << off.err;
  EXPECT_EQ(off.out, "The charge limit is off. The battery charges to 100% while plugged in.\n");
  EXPECT_EQ(threshold(dir.path), "100");
  auto on = runClient(env, dir.path, {"--intent", "set-limit", "on"});
  EXPECT_EQ(on.status, 0) << on.err;
  EXPECT_EQ(threshold(dir.path), "80");

  auto full = runClient(env, dir.path, {"--intent", "charge-full", "--hours", "24"});
  EXPECT_EQ(full.status, 0) << full.err;
  EXPECT_EQ(full.out.rfind("Charging to 100% now. The limit comes back on ", 0), 0u) << full.out;
  EXPECT_EQ(threshold(dir.path), "100");
  auto again = runClient(env, dir.path, {"--intent", "charge-full"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.err, "A full charge is already running.\n");

  app.signal(SIGTERM);
  EXPECT_EQ(app.wait(), 0) << app.stderrText;
}

// A runtime folder whose path is longer than a socket's address holds: the running application
// still listens there, so a later start hands its link over and an intent gets its answer.
TEST(RunMode, ALaterStartReachesTheApplicationUnderADeepRuntimeFolder) {
  TempDir dir;
  auto env = fixtureRun(dir);
  const fs::path runtime = dir.path / ("run-" + std::string(120, 'r'));
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  env["XDG_RUNTIME_DIR"] = runtime.string();

  Running app(env);
  ASSERT_TRUE(app.waitFor("running on", 30)) << app.stderrText;
  Running second(env, ZERITH_EXECUTABLE, {"zerith://settings/about"});
  EXPECT_EQ(second.wait(), 0) << second.stderrText;
  EXPECT_EQ(waitForSetting(dir.path / "store", "settings.tab"), Json("about"));
  const auto health = runClient(env, dir.path, {"--intent", "battery-health"});
  EXPECT_EQ(health.status, 0) << health.err;
  EXPECT_FALSE(health.out.empty());

  app.signal(SIGTERM);
  EXPECT_EQ(app.wait(), 0) << app.stderrText;
  // The socket went with it.
  for (const auto& entry : fs::directory_iterator(runtime / "zerith-signals"))
    EXPECT_NE(entry.path().extension(), ".sock") << entry.path();
}

TEST(RunMode, AKnownOptionWithOtherArgumentsIsNamedAsSuch) {
  TempDir dir;
  const auto env = fixtureRun(dir);
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"--help", "extra"}, "Zerith: \"--help\" takes no other argument.\n"},
      {{"--version", "--json"}, "Zerith: \"--version\" takes no other argument.\n"},
      {{"zerith://tab/health", "--help"}, "Zerith: \"--help\" takes no other argument.\n"},
      {{"zerith://tab/health", "--intent", "battery-health"},
       "Zerith: \"--intent\" comes first, followed by the intent and its options.\n"},
      // The server is a mode of its own too: beside another request it would leave that one
      // unanswered (standard input is empty here, so a server would end at once with 0).
      {{"--help", "--mcp"}, "Zerith: \"--help\" takes no other argument.\n"},
      {{"--mcp", "--version"}, "Zerith: \"--mcp\" goes with no link, intent, \"--help\" or \"--version\".\n"},
      {{"--mcp", "--help"}, "Zerith: \"--mcp\" goes with no link, intent, \"--help\" or \"--version\".\n"},
      {{"zerith://tab/health", "--mcp"}, "Zerith: \"--mcp\" goes with no link, intent, \"--help\" or \"--version\".\n"},
  };
  for (const auto& [args, sentence] : cases) {
    const auto run = runClient(env, dir.path, args);
    EXPECT_EQ(run.status, 2) << args.front();
    EXPECT_EQ(run.out, "");
    // The sentence, then the whole usage.
    EXPECT_EQ(run.err.rfind(sentence + "Usage: Zerith ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("Zerith --version | --help\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("unknown"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(dir.path / "store"));
}

// ZerithWidget's usage, asked for, goes to standard output and is no error; a bad command line
// gets one line saying what is wrong, then the usage, and runs nothing.
TEST(RunMode, TheWidgetsHelpIsNoErrorAndABadCommandLineSaysWhatIsWrong) {
  TempDir dir;
  const auto env = fixtureRun(dir);
  const auto help = runClient(env, dir.path, {"--help"}, ZERITH_WIDGET_EXECUTABLE);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Usage: ZerithWidget ", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("ZerithWidget --control-set on|off\n"), std::string::npos) << help.out;

  const std::vector<std::pair<std::vector<std::string>, std::string>> bad{
      {{"--control-set", "maybe"}, "ZerithWidget: \"--control-set\" takes on or off, not \"maybe\"."},
      {{"--control-set"}, "ZerithWidget: \"--control-set\" needs on or off."},
      {{"--family", "large"}, "ZerithWidget: \"--family\" takes small or medium, not \"large\"."},
      {{"--family"}, "ZerithWidget: \"--family\" needs small or medium."},
      {{"--bogus"}, "ZerithWidget: unknown argument \"--bogus\"."},
      {{"--control", "--help"}, "ZerithWidget: \"--help\" takes no other argument."},
  };
  for (const auto& [args, sentence] : bad) {
    const auto run = runClient(env, dir.path, args, ZERITH_WIDGET_EXECUTABLE);
    EXPECT_EQ(run.status, 2) << sentence;
    EXPECT_EQ(run.out, "") << sentence;
    EXPECT_EQ(run.err.rfind(sentence + "\nUsage: ZerithWidget ", 0), 0u) << run.err;
  }
  EXPECT_FALSE(fs::exists(dir.path / "store"));
}

TEST(RunMode, ATickReadsTheSettingsFileAtMostOnceAndSeesAnotherProcesssChange) {
  TempDir dir;
  const auto env = fixtureRun(dir);
  const fs::path store = dir.path / "store";
  Running app(env);
  ASSERT_TRUE(app.waitFor("running on", 30)) << app.stderrText;
  ASSERT_TRUE(waitForSetting(store, "widget.snapshot")) << app.stderrText;
  FileOpens opens(store / "defaults.json");
  ASSERT_TRUE(opens.watching());

  const auto simple = runClient(env, dir.path, {"--intent", "battery-health"});
  EXPECT_EQ(simple.status, 0) << simple.err;
  // Switching the limit runs a whole tick: the battery read, the ledgers, the rules, the
  // widget's record and the settings it writes.
  const auto off = runClient(env, dir.path, {"--intent", "set-limit", "off"});
  EXPECT_EQ(off.status, 0) << off.err;
  EXPECT_EQ(threshold(dir.path), "100");
  EXPECT_LE(opens.take(), 1);

  // Another process picks the technical wording: the next answer follows it.
  SettingsSuite(store / "defaults.json").set("detail.level", "technical");
  opens.take();
  const auto technical = runClient(env, dir.path, {"--intent", "battery-health"});
  EXPECT_EQ(technical.status, 0) << technical.err;
  EXPECT_NE(technical.out, simple.out);
  EXPECT_LE(opens.take(), 1);

  app.signal(SIGTERM);
  EXPECT_EQ(app.wait(), 0) << app.stderrText;
}
