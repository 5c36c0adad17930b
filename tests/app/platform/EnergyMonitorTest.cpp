#include <gtest/gtest.h>

#include <unistd.h>

#include "FakeProc.hpp"
#include "platform/EnergyMonitor.hpp"
#include "platform/LogindInhibitors.hpp"

namespace {

constexpr const char* kInhibitors =
    R"j({"type":"a(ssssuu)","data":[[["sleep","Firefox","Playing video","block",1000,200],)j"
    R"j(["idle","caffeinate","caffeinate command-line tool","block",1000,300],)j"
    R"j(["sleep","NetworkManager","NetworkManager needs to turn off networks","delay",0,1],)j"
    R"j(["handle-lid-switch","GNOME Shell","lid","block",1000,50]]]})j";

TEST(LogindInhibitors, ListsBlockingSleepAndIdleInhibitorsWithTheTimeSeen) {
  LogindInhibitors reader;
  const Date t(1'780'000'000);
  auto first = reader.listing(kInhibitors, t);
  ASSERT_TRUE(first);
  auto holders = AwakeHolders::parse(*first);
  ASSERT_EQ(holders.size(), 2u);
  EXPECT_EQ(holders[0], (AwakeHolder{200, "Firefox", false, "Playing video", 0, std::nullopt}));
  EXPECT_EQ(holders[1], (AwakeHolder{300, "caffeinate", true, "caffeinate command-line tool", 0, std::nullopt}));
  holders = AwakeHolders::parse(*reader.listing(kInhibitors, t + 3723));
  EXPECT_EQ(holders[0].heldFor, 3723);
  // Gone and back: counted afresh.
  reader.listing(R"j({"type":"a(ssssuu)","data":[[]]})j", t + 4000);
  EXPECT_EQ(AwakeHolders::parse(*reader.listing(kInhibitors, t + 5000))[0].heldFor, 0);
  // Line breaks in a name stay on one line.
  holders = AwakeHolders::parse(
      *reader.listing(R"j({"data":[[["sleep","a\nb","why\nnot","block",1,7]]]})j", t));
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0].process, "a b");
  EXPECT_EQ(reader.listing("not json", t), std::nullopt);
}

class EnergyMonitorTest : public testing::Test {
 protected:
  void SetUp() override {
    if (::sysconf(_SC_CLK_TCK) != 100) GTEST_SKIP() << "figures assume 100 ticks a second";
    setenv("XDG_DATA_DIRS", (dir.path / "share").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir.path / "home").c_str(), 1);
    dir.write("share/applications/org.mozilla.firefox.desktop", "[Desktop Entry]\nName=Firefox\n");
    ticks = 100;
    proc.add(200, "firefox", 1, ticks, 5, "/usr/lib/firefox/firefox",
             "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.mozilla.firefox-1.scope");
    proc.add(300, "caffeinate", 1, 0, 5, "/usr/bin/caffeinate");
    proc.add(500, "systemd-inhibit", 1, 0, 5, "/usr/bin/systemd-inhibit");
  }
  void TearDown() override {
    unsetenv("XDG_DATA_DIRS");
    unsetenv("XDG_DATA_HOME");
  }

  /// A monitor whose sleeps advance the clock, let the browser use one core, and stop after `sleepsBeforeStop`.
  std::unique_ptr<EnergyMonitor> monitor(std::stop_source& stop, int sleepsBeforeStop) {
    EnergyMonitor::Hooks hooks;
    hooks.sleep = [this, &stop, sleepsBeforeStop](double seconds, std::stop_token token) {
      sleeps.push_back(seconds);
      clock.advance(seconds);
      ticks += static_cast<std::uint64_t>(seconds * 100);
      proc.add(200, "firefox", 1, ticks, 5, "/usr/lib/firefox/firefox",
               "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.mozilla.firefox-1.scope");
      if (compilerTicks) {
        *compilerTicks += static_cast<std::uint64_t>(seconds * 100);
        proc.add(400, "cc1plus", 1, *compilerTicks, 500, "/usr/lib/gcc/x86_64-linux-gnu/12/cc1plus");
      }
      if (static_cast<int>(sleeps.size()) >= sleepsBeforeStop) stop.request_stop();
      return !token.stop_requested();
    };
    hooks.listing = [this]() -> std::optional<std::string> {
      ++listings;
      if (failListing) return std::nullopt;
      return std::string("   pid 300(caffeinate): [0x0] 00:00:30 PreventUserIdleSystemSleep named: \"x\"\n"
                         "   pid 200(firefox): [0x0] 00:01:00 PreventUserIdleSystemSleep named: \"Playing video\"\n"
                         "   pid 500(make -j8): [0x0] 00:00:10 PreventUserIdleSystemSleep named: \"build\"\n");
    };
    hooks.publish = [this](std::function<void()> change) {
      ++publications;
      change();
    };
    return std::make_unique<EnergyMonitor>(std::make_unique<RusageEnergySource>(proc.root, dir.path / "sys"), clock,
                                           hooks);
  }

  TempDir dir;
  FakeProc proc{dir};
  ManualClock clock{Date(1'780'000'000)};
  std::uint64_t ticks = 0;
  /// A compiler keeping a core busy from its start on; none until the test starts it.
  std::optional<std::uint64_t> compilerTicks;
  std::vector<double> sleeps;
  int listings = 0;
  int publications = 0;
  bool failListing = false;
};

TEST_F(EnergyMonitorTest, RanksEveryFiveSecondsAfterTwo) {
  std::stop_source stop;
  auto m = monitor(stop, 3);
  m->run(stop.get_token());
  EXPECT_EQ(sleeps, (std::vector<double>{2, 5, 5}));
  EXPECT_EQ(listings, 3);  // at start and after each of the two rankings; none after the stop
  ASSERT_TRUE(m->all());
  ASSERT_EQ(m->rows()->size(), 1u);
  // One busy core at 2 W over the last 5 s.
  EXPECT_EQ(m->rows()->front().name, "Firefox");
  EXPECT_NEAR(m->rows()->front().milliwatts, 2000, 1e-6);
  // Awake rows: the browser under its application's name, the tool under its own.
  ASSERT_EQ(m->awake()->size(), 3u);
  EXPECT_EQ(m->awake()->at(0).name, "Firefox");
  EXPECT_EQ(m->awake()->at(1).name, "caffeinate");
  // A command under systemd-inhibit: the terminal's tool, named by its program.
  EXPECT_EQ(m->awake()->at(2).name, "systemd-inhibit");
  EXPECT_EQ(m->awake()->at(2).reasons, std::vector<AwakeHolders::Reason>{AwakeHolders::Reason::terminal});
}

TEST_F(EnergyMonitorTest, MeasuringUntilTheFirstRankingAndStopsWithoutPublishing) {
  std::stop_source stop;
  auto m = monitor(stop, 1);
  m->run(stop.get_token());
  EXPECT_EQ(m->rows(), std::nullopt);
  EXPECT_EQ(m->all(), std::nullopt);
  ASSERT_TRUE(m->awake());  // read before the first sample
  EXPECT_FALSE(m->awakeUnknown());
  EXPECT_EQ(publications, 2);
}

// A listing that cannot be read (logind does not answer) is no listing of nothing: it is told
// apart up to what the views read, and the next listing that reads clears it.
TEST_F(EnergyMonitorTest, AnUnreadListingIsUnknownNotEmpty) {
  failListing = true;
  std::stop_source stop;
  auto m = monitor(stop, 1);
  m->run(stop.get_token());
  EXPECT_FALSE(m->readAwake().has_value());
  EXPECT_TRUE(m->awakeUnknown());
  ASSERT_TRUE(m->awake());
  EXPECT_TRUE(m->awake()->empty());

  // Run again (already stopped, it lists once and ends): logind answers now.
  failListing = false;
  m->run(stop.get_token());
  EXPECT_FALSE(m->awakeUnknown());
  ASSERT_TRUE(m->awake());
  EXPECT_EQ(m->awake()->size(), 3u);
}

// Back on screen the panel's loop ranks what runs now: a compiler started while the panel was
// closed is in its first ranking, at its own rate over the seconds since the panel came back.
TEST_F(EnergyMonitorTest, PanelLoopSkipsWhileClosedAndRanksAfreshOnReturn) {
  std::stop_source stop;
  auto m = monitor(stop, 5);
  int checks = 0;
  m->runWhileVisible(stop.get_token(), [&] {
    if (++checks == 1) compilerTicks = 0;  // it starts while the panel is closed
    return checks <= 2;  // closed for two checks
  });
  // Closed for two checks, then a fresh sample and the first ranking 2 s after it.
  EXPECT_EQ(sleeps, (std::vector<double>{2, 5, 5, 2, 5}));
  EXPECT_EQ(listings, 2);  // at start, and after the one ranking
  ASSERT_TRUE(m->rows());
  ASSERT_EQ(m->rows()->size(), 2u);
  // Each keeps one core busy: 2 W, over the 2 s since the panel came back.
  EXPECT_EQ(m->rows()->at(0).name, "Firefox");
  EXPECT_NEAR(m->rows()->at(0).milliwatts, 2000, 1e-6);
  EXPECT_EQ(m->rows()->at(1).name, "cc1plus");
  EXPECT_NEAR(m->rows()->at(1).milliwatts, 2000, 1e-6);
}

}  // namespace
