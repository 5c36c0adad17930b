// The MCP server as an agent meets it: the real executable on pipes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/platform/TempDir.hpp"
#include "app/server/RunZerith.hpp"
#include "model/Json.hpp"
#include "model/WidgetSnapshot.hpp"
#include "platform/JSONFileStore.hpp"
#include "server/MCPServer.hpp"
#include "support/MacWords.hpp"

namespace {

const std::string kFixtures = std::string(ZERITH_TEST_DATA) + "/sysfs/";

std::string call(int id, const std::string& tool) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":")" +
         tool + "\"}}";
}

// The tool text of a tools/call reply, parsed.
Json toolText(const std::string& line) {
  const Json reply = Json::parse(line);
  EXPECT_EQ(reply["result"]["isError"], false) << line;
  return Json::parse(reply["result"]["content"][0]["text"].get<std::string>());
}

struct Server {
  TempDir store;
  std::string sysfs = kFixtures + "charge-laptop";
  ZerithRun run(const std::string& input, std::vector<std::string> args = {"--mcp"}) const {
    return runZerith(args, {{"ZERITH_SYSFS_ROOT", sysfs}, {"ZERITH_STORE_ROOT", store.path.string()}}, input);
  }
};

}  // namespace

// "--mcp" serves anywhere among other programs' arguments (a launcher's own), but not beside
// another request of Zerith's: another mode or a link.
TEST(MCPServerArguments, OnlyTheExactSwitchServes) {
  struct Case {
    std::vector<const char*> argv;
    bool serves;
  };
  const std::vector<Case> cases = {
      {{"Zerith", "--mcp"}, true},          {{"Zerith", "--verbose", "x", "--mcp"}, true},
      {{"Zerith", "--mcp", "--quiet"}, true}, {{"Zerith"}, false},
      {{"Zerith", "--MCP"}, false},         {{"Zerith", "-mcp"}, false},
      {{"Zerith", "---mcp"}, false},        {{"Zerith", "--mcp "}, false},
      {{"Zerith", "--mcp=1"}, false},       {{"--mcp"}, false},  // the program name is no argument
      {{"Zerith", "--mcp", "--version"}, false}, {{"Zerith", "--help", "--mcp"}, false},
      {{"Zerith", "--intent", "charge-full", "--mcp"}, false},
      {{"Zerith", "zerith://tab/health", "--mcp"}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wantsMCP(static_cast<int>(c.argv.size()), c.argv.data()), c.serves)
        << c.argv.front() << " … " << c.argv.back();
}

// An argument only like the switch is no switch: the ordinary application starts with it.
TEST(MCPServerArguments, OnlyCaseOrDashesApartResemblesTheSwitch) {
  for (const char* like : {"--MCP", "--Mcp", "-mcp", "---mcp", "mcp", "MCP", "-MCP"})
    EXPECT_TRUE(resemblesMCPSwitch(like)) << like;
  for (const char* other : {"--mcp", "--mcp ", "--mcp=1", "--mcpx", "--m-cp", "-", "", "--", "--help", "cmp"})
    EXPECT_FALSE(resemblesMCPSwitch(other)) << other;
}

// The switch after other arguments still serves; blank lines are skipped; a request with
// leading spaces, one ending in CR LF and a last one without a line feed are all answered;
// a notification is not; standard output holds reply lines only; the end of input is status 0.
TEST(MCPServerLoop, AnswersEveryRequestLineInOrderAndEndsCleanly) {
  Server server;
  const std::string input = std::string(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})") +
                            "\n" + "   \t \n" + "\n" + "\t\n" +
                            R"({"jsonrpc":"2.0","method":"notifications/initialized"})" + "\n" +
                            R"(   {"jsonrpc":"2.0","id":2,"method":"ping"})" + "\n" +
                            R"({"jsonrpc":"2.0","id":3,"method":"tools/list"})" + "\r\n" +
                            "not json\n" + call(4, "get_battery_status");
  const auto result = server.run(input, {"--quiet", "--mcp"});
  EXPECT_EQ(result.status, 0) << result.err;
  const auto lines = result.lines();
  ASSERT_EQ(lines.size(), 5u) << result.out;
  EXPECT_EQ(result.out.back(), '\n');
  std::vector<Json> ids;
  for (const auto& line : lines) ids.push_back(Json::parse(line)["id"]);
  EXPECT_EQ(ids, (std::vector<Json>{1, 2, 3, nullptr, 4}));
  EXPECT_EQ(Json::parse(lines[0])["result"]["serverInfo"]["name"], "Zerith");
  EXPECT_EQ(Json::parse(lines[0])["result"]["protocolVersion"], "2025-06-18");
  EXPECT_EQ(Json::parse(lines[3])["error"]["code"], -32700);
  const Json status = toolText(lines[4]);
  EXPECT_EQ(status["percent"], 62);
  EXPECT_EQ(status["pluggedIn"], true);
  EXPECT_EQ(status["charging"], true);
  EXPECT_TRUE(status["at"].get<std::string>().ends_with("Z"));
}

TEST(MCPServerLoop, EmptyInputEndsWithStatusZeroAndNoOutput) {
  Server server;
  const auto result = server.run("");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
}

// A peer that stops reading ends the server instead of leaving it writing into nothing.
TEST(MCPServerLoop, ClosedOutputEndsTheServer) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  close(pipeFds[0]);
  int inFds[2];
  ASSERT_EQ(pipe(inFds), 0);
  const std::string line = R"({"jsonrpc":"2.0","id":1,"method":"ping"})" "\n";
  ASSERT_EQ(write(inFds[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  ASSERT_EQ(write(inFds[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  // Served in-process: the write fails with EPIPE (no signal) and the loop gives up at once.
  signal(SIGPIPE, SIG_IGN);
  int calls = 0;
  EXPECT_EQ(serveMCP(inFds[0], pipeFds[1], "1", [&](const std::string&) { return ++calls, std::string(); }), 1);
  close(inFds[0]);
  close(inFds[1]);
  close(pipeFds[1]);
}

namespace {

/// The peak resident memory of this process so far, in KiB ("VmHWM").
long peakKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

// A line longer than the bound is dropped as it comes in, answered with the parse error once
// it ends, and the lines around it are served as usual; one of exactly the bound is a message.
TEST(MCPServerLoop, ALineLongerThanTheBoundIsRefusedWithoutKeepingIt) {
  const std::string ping1 = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
  // A ping padded to `size` bytes with blanks inside the object.
  auto padded = [](int id, std::size_t size) {
    std::string line = R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"ping")";
    line.append(size - line.size() - 1, ' ');
    return line + "}";
  };
  const std::string atBound = padded(3, kMaxMessageBytes);
  const std::string overBound = padded(2, kMaxMessageBytes + 1);
  constexpr std::size_t kHuge = 64u << 20;  // 16 times the bound

  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  const long peakBefore = peakKiB();
  std::thread writer([&] {
    auto put = [&](std::string_view bytes) {
      while (!bytes.empty()) {
        const ssize_t n = write(in[1], bytes.data(), bytes.size());
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
      }
    };
    put(ping1 + "\n" + overBound + "\n" + atBound + "\r\n");
    // A huge line, written in pieces so that only the server could hold all of it.
    const std::string piece(1 << 16, 'x');
    put("{\"jsonrpc\":\"2.0\",\"id\":4,\"method\":\"");
    for (std::size_t sent = 0; sent < kHuge; sent += piece.size()) put(piece);
    put("\"}\r\n");
    // Blank past the bound: skipped like any blank line.
    const std::string blanks(1 << 16, ' ');
    for (std::size_t sent = 0; sent <= kMaxMessageBytes; sent += blanks.size()) put(blanks);
    put("\t\r\n");
    put(R"({"jsonrpc":"2.0","id":5,"method":"ping"})");
    close(in[1]);
  });
  std::string replies;
  std::thread reader([&] {
    char buffer[65536];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) replies.append(buffer, static_cast<std::size_t>(n));
  });
  int calls = 0;
  EXPECT_EQ(serveMCP(in[0], out[1], "1", [&](const std::string&) { return ++calls, std::string(); }), 0);
  close(out[1]);
  writer.join();
  reader.join();
  close(in[0]);
  close(out[0]);

  std::vector<Json> ids, codes;
  std::istringstream lines(replies);
  for (std::string line; std::getline(lines, line);) {
    const Json reply = Json::parse(line);
    ids.push_back(reply["id"]);
    codes.push_back(reply.contains("error") ? reply["error"]["code"] : Json(nullptr));
  }
  EXPECT_EQ(ids, (std::vector<Json>{1, nullptr, 3, nullptr, 5}));
  EXPECT_EQ(codes, (std::vector<Json>{nullptr, -32700, nullptr, -32700, nullptr}));
  // Nothing near the huge line's size was ever held.
  EXPECT_LT(peakKiB() - peakBefore, 32 * 1024);
}

TEST(MCPServerTools, WithoutABatteryEveryToolSaysSo) {
  Server server;
  server.sysfs = kFixtures + "no-battery";
  const auto result = server.run(call(1, "get_battery_status") + "\n" + call(2, "get_battery_health") + "\n" +
                                 call(3, "list_app_usage") + "\n" + call(4, "list_agent_usage") + "\n");
  EXPECT_EQ(result.status, 0) << result.err;
  const auto lines = result.lines();
  ASSERT_EQ(lines.size(), 4u) << result.out;
  for (const auto& line : lines)
    EXPECT_EQ(toolText(line), Json::parse(R"({"error":"This computer has no battery Zerith can read."})")) << line;
}

// What an agent is told about the machine names this computer and its system as they are:
// the instructions, every tool's description and every answer, with a battery and without.
TEST(MCPServerTools, ASessionSpeaksOfThisComputer) {
  const std::string session =
      std::string(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})") +
      "\n" + R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})" + "\n" + call(3, "get_battery_status") + "\n" +
      call(4, "get_battery_health") + "\n" + call(5, "list_app_usage") + "\n" + call(6, "list_agent_usage") + "\n";
  for (const char* tree : {"charge-laptop", "no-battery"}) {
    Server server;
    server.sysfs = kFixtures + tree;
    const auto result = server.run(session);
    EXPECT_EQ(result.status, 0) << result.err;
    const auto lines = result.lines();
    ASSERT_EQ(lines.size(), 6u) << result.out;
    EXPECT_EQ(macWord(result.out), std::nullopt) << tree << ": " << result.out;
    EXPECT_EQ(Json::parse(lines[0])["result"]["instructions"],
              "Zerith reads this computer's battery and the energy apps use, on this computer only. Every tool is "
              "read-only.");
    std::map<std::string, std::string> described;
    const Json list = Json::parse(lines[1]);
    for (const auto& tool : list["result"]["tools"])
      described[tool["name"].get<std::string>()] = tool["description"].get<std::string>();
    EXPECT_TRUE(described["get_battery_status"].starts_with("This computer's battery right now: ")) << tree;
    EXPECT_TRUE(described["list_app_usage"].ends_with("since the computer was last unplugged.")) << tree;
  }
}

// What an agent reads on trees that stand for real machines (each tree's SOURCE says which): on
// battery the machine uses what the batteries give; on a charger that only says it is there,
// what comes in and what is used are unknown, so null, never 0.
TEST(MCPServerTools, BatteryStatusGivesOnlyTheWattsTheMachineKnows) {
  struct Case {
    const char* tree;
    bool pluggedIn;
    Json wattsIn, wattsUsed;
  } cases[] = {
      {"energy-laptop", false, nullptr, 10.0},
      {"discharging-current-only", false, nullptr, 16.97},
      {"two-discharging", false, nullptr, 10.8},
      {"charge-laptop", true, nullptr, nullptr},
      {"held-without-mains", true, nullptr, nullptr},
      {"adapter-measures-power", true, 41.3, 16.3},
      {"adapter-power-zero", true, nullptr, nullptr},  // 0 W in while 25 W go into the battery
  };
  for (const auto& c : cases) {
    Server server;
    server.sysfs = kFixtures + c.tree;
    const auto result = server.run(call(1, "get_battery_status") + "\n");
    ASSERT_EQ(result.lines().size(), 1u) << c.tree << result.err;
    const Json status = toolText(result.lines()[0]);
    EXPECT_EQ(status["pluggedIn"], c.pluggedIn) << c.tree;
    EXPECT_EQ(status["wattsIn"], c.wattsIn) << c.tree;
    EXPECT_EQ(status["wattsUsed"], c.wattsUsed) << c.tree;
  }
}

// The minutes to full are the minutes to the threshold in force; above it, still charging, none.
TEST(MCPServerTools, BatteryStatusGivesNoMinutesToFullAboveTheThreshold) {
  struct Case {
    const char* capacity;
    const char* chargeNow;
    Json minutesToFull;
  } cases[] = {{"62", "3410000", 32}, {"85", "4675000", nullptr}};
  for (const auto& c : cases) {
    TempDir sys;
    std::filesystem::copy(kFixtures + "charge-laptop", sys.path, std::filesystem::copy_options::recursive);
    sys.write("class/power_supply/BAT0/capacity", std::string(c.capacity) + "\n");
    sys.write("class/power_supply/BAT0/charge_now", std::string(c.chargeNow) + "\n");
    Server server;
    server.sysfs = sys.path.string();
    const auto result = server.run(call(1, "get_battery_status") + "\n");
    ASSERT_EQ(result.lines().size(), 1u) << c.capacity << result.err;
    const Json status = toolText(result.lines()[0]);
    EXPECT_EQ(status["charging"], true) << c.capacity;
    EXPECT_EQ(status["minutesToFull"], c.minutesToFull) << c.capacity;
  }
}

TEST(MCPServerTools, HealthReadsTheWidgetRecordWithoutTouchingIt) {
  Server server;
  const std::string request = call(1, "get_battery_health") + "\n";

  // Never run: no "snapshot.json".
  Json health = toolText(server.run(request).lines().at(0));
  EXPECT_EQ(health["health"], nullptr);
  EXPECT_EQ(health["healthLine"], nullptr);
  EXPECT_EQ(health["fullChargeCapacityMilliampHours"], 5500);
  EXPECT_EQ(health["designCapacityMilliampHours"], 6000);
  EXPECT_EQ(health["cycles"], 123);

  WidgetSnapshot widget;
  widget.at = Date(1778830245);
  widget.percent = 62;
  widget.headline = "Charging to 80%";
  widget.health = "92%";
  widget.healthLine = "Health 92% · 123 cycles";
  server.store.write("snapshot.json", JSONStoreEncoder().encode(Json(widget)));
  health = toolText(server.run(request).lines().at(0));
  EXPECT_EQ(health["health"], "92%");
  EXPECT_EQ(health["healthLine"], "Health 92% · 123 cycles");

  // A record that does not decode gives no words, and stays where the application left it.
  const auto file = server.store.write("snapshot.json", R"({"percent":"lots"})");
  const auto result = server.run(request);
  health = toolText(result.lines().at(0));
  EXPECT_EQ(health["health"], nullptr);
  EXPECT_EQ(TempDir::read(file), R"({"percent":"lots"})");
  for (const auto& entry : std::filesystem::directory_iterator(server.store.path))
    EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos) << entry.path();
}

// A record that cannot be read is logged; the log goes to standard error, never into the protocol.
TEST(MCPServerTools, LogLinesStayOffStandardOutput) {
  Server server;
  std::filesystem::create_directories(server.store.path / "snapshot.json");
  const auto result = server.run(call(7, "get_battery_health") + "\n");
  EXPECT_EQ(result.status, 0);
  ASSERT_EQ(result.lines().size(), 1u) << result.out;
  EXPECT_EQ(toolText(result.lines()[0])["health"], nullptr);
  EXPECT_NE(result.err.find("snapshot.json"), std::string::npos) << result.err;
}

// Right after a restart there is no "usage.json": the text has what draws power now, and the note.
TEST(MCPServerTools, AgentUsageWithoutALedgerHasNowAndNoteOnly) {
  Server server;
  const auto result = server.run(call(1, "list_agent_usage") + "\n");
  EXPECT_EQ(result.status, 0) << result.err;
  ASSERT_EQ(result.lines().size(), 1u) << result.out;
  const Json usage = toolText(result.lines()[0]);
  EXPECT_EQ(usage.size(), 2u) << usage;
  EXPECT_TRUE(usage["now"].is_array());
  for (const auto& row : usage["now"]) EXPECT_EQ(row["aiAgent"], true);
  EXPECT_EQ(usage["note"], "Processor energy only, over 3 seconds. The screen, Wi-Fi and Bluetooth aren't counted.");
}

// Without write access to the threshold the limit cannot be switched, so the server reads it
// straight from the file, as any user may.
TEST(MCPServerTools, AReadOnlyThresholdStillGivesTheLimit) {
  namespace fs = std::filesystem;
  TempDir tree;
  fs::copy(kFixtures + "read-only-threshold", tree.path / "sys", fs::copy_options::recursive);
  fs::create_directories(tree.path / "store");
  tree.write("sys/class/power_supply/CMB0/charge_control_end_threshold", "85\n");
  for (const auto& entry : fs::recursive_directory_iterator(tree.path))
    fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(tree.path, fs::perms::all);
  const auto status = [&] {
    return runZerith({"--mcp"},
                     {{"ZERITH_SYSFS_ROOT", (tree.path / "sys").string()},
                      {"ZERITH_STORE_ROOT", (tree.path / "store").string()}},
                     call(1, "get_battery_status") + "\n");
  };
  std::string line;
  if (::geteuid() != 0) {
    const auto run = status();
    ASSERT_EQ(run.lines().size(), 1u) << run.err;
    line = run.lines()[0];
  } else {
    // Root may write any file: run the server as a user who gave root up.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ends[0]);
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      const auto run = status();
      const auto lines = run.lines();
      const std::string text = lines.size() == 1 ? lines[0] : run.err;
      if (::write(ends[1], text.data(), text.size()) < 0) ::_exit(2);
      ::_exit(0);
    }
    ::close(ends[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) line.append(buffer, static_cast<size_t>(n));
    ::close(ends[0]);
    int childStatus = 0;
    ::waitpid(child, &childStatus, 0);
    if (WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 3) GTEST_SKIP() << "could not give root up";
    ASSERT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0);
  }
  const Json text = toolText(line);
  EXPECT_EQ(text["tidecapPercent"], 85) << line;
  EXPECT_EQ(text["percent"], 75) << line;
}

// The server only reads: a whole session, every tool included, leaves the storage root as it
// found it, byte for byte, even where reading the limit would be worth remembering.
TEST(MCPServerTools, ASessionLeavesTheStorageRootUntouched) {
  namespace fs = std::filesystem;
  Server server;
  WidgetSnapshot widget;
  widget.at = Date(1778830245);
  widget.percent = 62;
  widget.headline = "Charging to 80%";
  server.store.write("snapshot.json", JSONStoreEncoder().encode(Json(widget)));
  server.store.write("usage.json", R"({"since":"2026-05-15T08:00:00Z"})");  // does not decode
  server.store.write("defaults.json", R"({"detail.level":"technical"})");
  server.store.write("events.json", "[]");
  // Everything in the root: each file's content and time of change.
  auto contents = [&] {
    std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
    for (const auto& entry : fs::recursive_directory_iterator(server.store.path))
      files[fs::relative(entry.path(), server.store.path).string()] = {
          entry.is_regular_file() ? TempDir::read(entry.path()) : std::string("<folder>"), entry.last_write_time()};
    return files;
  };
  const auto before = contents();
  std::string session =
      R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})"
      "\n"
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})"
      "\n"
      R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"
      "\n";
  int id = 2;
  for (const char* tool : {"get_battery_status", "get_battery_health", "list_app_usage", "list_agent_usage"})
    session += call(id++, tool) + "\n";
  const auto result = server.run(session);
  EXPECT_EQ(result.status, 0) << result.err;
  const auto lines = result.lines();
  ASSERT_EQ(lines.size(), 6u) << result.out;
  // The limit was read (80 % on the fixture), and not written down.
  EXPECT_EQ(toolText(lines[2])["tidecapPercent"], 80) << lines[2];
  EXPECT_FALSE(fs::exists(server.store.path / "chargeLimit.json"));
  EXPECT_EQ(contents(), before);
}
