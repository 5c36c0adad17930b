/*
 * Exercises the heat check from the first hot reading to the named cause. HeatCheck::step decides
 * when a look is due, HeatCheck::report turns two or more energy reads into a cause with its
 * watts, and HeatCheck::notify decides whether that cause may be announced again. The Watch is the
 * state carried between calls: step returns a new one, while notify changes the one it is given.
 * Most report tests build their input through Look, which turns watts into counter growth over ten
 * seconds.
 */
#include <gtest/gtest.h>

#include <functional>

#include "rules/HeatCheck.hpp"

namespace {

using HeatCheck::Cause;
constexpr Date T(1'780'000'000);
// Nanojoules in one joule, so 1000 * J reads as 1000 joules.
constexpr std::uint64_t J = 1'000'000'000;

// The defaults describe a cool computer on battery with an unknown load, so a test states just
// what makes its reading differ.
BatterySnapshot reading(ThermalLevel thermal = ThermalLevel::nominal, std::optional<int> loadMilliW = {},
                        bool plugged = false, bool charging = false) {
  BatterySnapshot s;
  s.thermal = thermal;
  s.systemLoadMilliW = loadMilliW;
  s.pluggedIn = plugged;
  s.charging = charging;
  return s;
}

TEST(HeatCheck, WatchLooksAfterThreeMinutesThenEveryTen) {
  EXPECT_TRUE(HeatCheck::isHot(reading(ThermalLevel::fair)));
  // Either sign is enough alone: a raised thermal level without a known load, or a load of at
  // least 20 W at the nominal level. The bound is inclusive, as the 19999 below shows.
  EXPECT_TRUE(HeatCheck::isHot(reading(ThermalLevel::nominal, 20000)));
  EXPECT_FALSE(HeatCheck::isHot(reading(ThermalLevel::nominal, 19999)));

  HeatCheck::Watch watch;
  std::vector<int> looks;
  // Hot from 0 s, so the first look comes at 180 s. The next counts from that look, 180 + 600 =
  // 780 s, and the last reading at 840 s is too early for a third.
  for (int t = 0; t <= 840; t += 60) {
    auto [next, due] = HeatCheck::step(watch, reading(ThermalLevel::serious), T + t);
    watch = next;
    if (due) looks.push_back(t);
  }
  EXPECT_EQ(looks, (std::vector<int>{180, 780}));

  // A cool reading between two hot ones starts over, but keeps what was announced.
  watch.notified["x"] = T;
  auto [cool, noLook] = HeatCheck::step(watch, reading(), T + 900);
  EXPECT_FALSE(noLook);
  EXPECT_FALSE(cool.isHot());
  EXPECT_EQ(cool.lastLook, std::nullopt);
  EXPECT_EQ(cool.notified.size(), 1u);
  auto [hot, early] = HeatCheck::step(cool, reading(ThermalLevel::fair), T + 960);
  EXPECT_FALSE(early);
  EXPECT_EQ(hot.hotSince, T + 960);
  // With lastLook cleared, the wait is three minutes from the new start: 960 + 180 = 1140. Ten
  // minutes from the old look at 780 would have given 1380.
  EXPECT_TRUE(HeatCheck::step(hot, reading(ThermalLevel::fair), T + 1140).second);
}

TEST(HeatCheck, NotifyKeepsTheSameCauseQuietForTwoHours) {
  HeatCheck::Watch watch;
  auto report = [](Cause cause, double at) {
    HeatCheck::Report r;
    r.cause = std::move(cause);
    r.at = T + at;
    return r;
  };
  // A report without a cause is neither announced nor recorded, so it starts no quiet time.
  EXPECT_FALSE(HeatCheck::notify(watch, report(Cause::nothingStandsOut(), 0)));
  EXPECT_TRUE(watch.notified.empty());
  EXPECT_TRUE(HeatCheck::notify(watch, report(Cause::manySmall({"A", "B"}), 0)));
  // The app names are not part of what makes this cause the same: C is held back by the notice for
  // A and B. A refused notice doesn't restart the wait either, or the call at 7200 would be just
  // 3600 s into it.
  EXPECT_FALSE(HeatCheck::notify(watch, report(Cause::manySmall({"C"}), 3600)));
  EXPECT_TRUE(HeatCheck::notify(watch, report(Cause::manySmall({"C"}), 7200)));
  EXPECT_TRUE(HeatCheck::notify(watch, report(Cause::app("Zoom", "us.zoom"), 0)));
  // Another app, or another cause for the same app, has its own quiet time. These calls can
  // therefore go back to second 0 after the one at 7200.
  EXPECT_TRUE(HeatCheck::notify(watch, report(Cause::app("Slack", "com.slack"), 0)));
  EXPECT_TRUE(HeatCheck::notify(watch, report(Cause::graphics("Zoom", "us.zoom"), 0)));
  EXPECT_TRUE(HeatCheck::notify(watch, report(Cause::graphicsRestarting("Zoom", "us.zoom"), 0)));
  EXPECT_FALSE(HeatCheck::notify(watch, report(Cause::app("Zoom", "us.zoom"), 7199)));
  // The kind is also the text a heat log row stores as its cause.
  EXPECT_EQ(Cause::graphicsRestarting("a", {}).kind(), "graphicsRestarting");
  EXPECT_EQ(Cause::iCloudSync().kind(), "iCloudSync");
}

TEST(HeatCheck, GpuSharesFromCounterGrowth) {
  // Process 10 grows by 1500 - 500 = 1000. Process 11 is new and counts from zero, so it also has
  // 1000 and each gets half. The busy value is the mean of the samples, (0.4 + 0.6) / 2.
  const auto g = HeatCheck::gpu({{10, 500}}, {{10, 1500}, {11, 1000}}, {0.4, 0.6});
  ASSERT_TRUE(g);
  EXPECT_DOUBLE_EQ(g->busy, 0.5);
  EXPECT_EQ(g->share, (std::map<std::int32_t, double>{{10, 0.5}, {11, 0.5}}));
  // Both parts are needed: a counter that falls gives no growth to share out, and growth without a
  // busy sample gives no result either.
  EXPECT_EQ(HeatCheck::gpu({{10, 500}}, {{10, 400}}, {0.5}), std::nullopt);
  EXPECT_EQ(HeatCheck::gpu({}, {{10, 400}}, {}), std::nullopt);
}

ProcessEnergy proc(std::int32_t pid, std::string process, std::uint64_t nj, std::optional<std::string> bundleId = {},
                   std::string name = {}) {
  ProcessEnergy p;
  p.pid = pid;
  p.process = std::move(process);
  // Has to read p.process, because the parameter was moved from on the line above. An empty name
  // means the process goes by its own name.
  p.name = name.empty() ? p.process : std::move(name);
  p.energyNanojoules = nj;
  p.bundleId = std::move(bundleId);
  return p;
}

/// Two snapshots 10 s apart; each entry grows by the given watts.
struct Look {
  std::vector<ProcessEnergy> first, last;
  void add(std::int32_t pid, const std::string& process, double watts, std::optional<std::string> bundleId = {},
           const std::string& name = {}, const std::string& path = {}) {
    first.push_back(proc(pid, process, 1000 * J, bundleId, name));
    // Watts times 10 s is joules: 4 W adds 40 J, or 40,000,000,000 nJ, to the baseline of 1000 J.
    // The baseline keeps a test from passing if the last counter were taken as the growth.
    last.push_back(proc(pid, process, 1000 * J + static_cast<std::uint64_t>(watts * 10 * J), bundleId, name));
    first.back().path = last.back().path = path;
  }
  std::optional<HeatCheck::Report> report(const BatterySnapshot& s = reading(), std::optional<HeatCheck::GPU> gpu = {},
                                          std::optional<std::string> front = {}) const {
    // The ten seconds between these times must match the factor in add, or the reported watts no
    // longer equal those given.
    return HeatCheck::report({first, last}, {T, T + 10}, s, gpu, front);
  }
};

TEST(HeatCheck, ReportNeedsALook) {
  Look look;
  look.add(1, "x", 5, "a.b");
  // No report comes from a single read, from two reads at the same moment, where watts would mean
  // dividing by zero, or from three reads with two times.
  EXPECT_FALSE(HeatCheck::report({look.first}, {T}, reading(), {}, {}));
  EXPECT_FALSE(HeatCheck::report({look.first, look.last}, {T, T}, reading(), {}, {}));
  EXPECT_FALSE(HeatCheck::report({look.first, look.last, look.last}, {T, T + 5}, reading(), {}, {}));
}

TEST(HeatCheck, ReportNamesTheLeadApp) {
  Look look;
  look.add(1, "Zoom", 4, "us.zoom", "Zoom");
  look.add(2, "Me", 50, "com.quorvane.tidecap");  // this program: in no group
  look.add(3, "kworker/0:1", 50, {}, "Linux itself");  // the system's own: in no group
  // The load of 30000 mW becomes totalWatts, while watts is the lead group's own 4 W. The two
  // excluded entries use 50 W each, so either would win if it were counted. The last argument is
  // the bundle id of the app in front, and it matches Zoom here.
  auto r = look.report(reading(ThermalLevel::fair, 30000), std::nullopt, "us.zoom");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->cause, Cause::app("Zoom", "us.zoom"));
  EXPECT_DOUBLE_EQ(r->watts, 4);
  EXPECT_TRUE(r->inFront);
  EXPECT_EQ(r->totalWatts, 30.0);
  EXPECT_EQ(r->at, T + 10);
  EXPECT_EQ(r->top, (std::vector<HeatCheck::Group>{{"Zoom", 4, 0}}));
  EXPECT_EQ(r->appName(), "Zoom");
}

// A user's program that no application owns (a build or a script in a terminal, as most work on
// Linux is) groups under its owner's name, as in the energy list, and can be the cause.
TEST(HeatCheck, ReportNamesAProgramWithoutAnApplication) {
  Look look;
  look.add(1, "Zoom", 2, "us.zoom", "Zoom");
  // Processes with the same owner add up: 3 + 2.5 = 5.5 W puts the compiler ahead of Zoom. There
  // is no bundle id to join them, so the name does it.
  look.add(2, "cc1plus", 3, {}, "cc1plus");
  look.add(3, "cc1plus", 2.5, {}, "cc1plus");
  look.add(4, "kworker/0:1", 9, {}, "Linux itself");
  auto r = look.report(reading(ThermalLevel::fair, 30000), std::nullopt, "us.zoom");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->cause, Cause::app("cc1plus", std::nullopt));
  EXPECT_DOUBLE_EQ(r->watts, 5.5);
  EXPECT_FALSE(r->inFront);
  // Groups are listed from most to least watts, and the 9 W of the system's own worker is absent.
  EXPECT_EQ(r->top, (std::vector<HeatCheck::Group>{{"cc1plus", 5.5, 0}, {"Zoom", 2, 0}}));
  // A program's name never stands for a service's group.
  Look named;
  named.add(1, "icloud", 4, {}, "icloud");
  EXPECT_EQ(named.report()->cause, Cause::app("icloud", std::nullopt));
}

// The Mac's own services are named only for the Mac's own programs: on Linux a program that
// happens to share a name (the BIRD routing daemon's "bird", a user's "mds") is named by its owner.
TEST(HeatCheck, AMacServicesNameClaimsNoLinuxProgram) {
  const std::vector<std::pair<std::string, std::string>> programs{
      {"bird", "/usr/local/sbin/bird"},
      {"cloudd", "/home/ana/bin/cloudd"},
      {"mds", "/opt/mds/bin/mds"},
      {"photoanalysisd", "/usr/local/bin/photoanalysisd"},
      {"com.apple.WebKit.WebContent", "/home/ana/com.apple.WebKit.WebContent"},
  };
  for (const auto& [process, path] : programs) {
    Look look;
    // The owner name is left empty, so proc falls back to the process name, and that is the name
    // the expected cause carries.
    look.add(1, process, 5, {}, {}, path);
    const auto r = look.report();
    ASSERT_TRUE(r) << process;
    EXPECT_EQ(r->cause, Cause::app(process, std::nullopt)) << process;
    EXPECT_EQ(r->top.front().name, process);
  }
  // The system's own "bird" (/usr/sbin, named as Linux itself) is in no group at all.
  Look daemon;
  daemon.add(1, "bird", 5, {}, "Linux itself", "/usr/sbin/bird");
  // With no group left there is still a report: the look itself worked, it just has nothing to
  // name.
  EXPECT_EQ(daemon.report()->cause, Cause::nothingStandsOut());
  // The Mac's own "bird" is iCloud Drive.
  Look mac;
  // Name and watts equal the case above. What makes it a service is the path under /System.
  mac.add(1, "bird", 5, {}, {}, "/System/Library/PrivateFrameworks/CloudDocsDaemon.framework/Versions/A/Support/bird");
  EXPECT_EQ(mac.report()->cause, Cause::iCloudSync());
}

// The same cases on Linux: the desktop's file indexer, a cloud sync client, a photo library and a
// browser's web content, each named by its program (or the application that owns it); a user's
// own program of the same name is named by its owner.
TEST(HeatCheck, LinuxServicesTakeTheirCase) {
  struct Case {
    std::string process, path, owner;
    std::optional<std::string> bundleId;
    Cause cause;
    std::string name;
  };
  // The first two rows are owned by the system, which normally keeps a process out of the groups.
  // A recognized service is counted all the same and listed under its program's name, while
  // Nextcloud, Shotwell and Web are listed under their application's name.
  const std::vector<Case> cases{
      {"tracker-miner-fs-3", "/usr/libexec/tracker-miner-fs-3", "Linux itself", {}, Cause::spotlight(),
       "tracker-miner-fs-3"},
      {"tracker-miner-fs", "/usr/lib/tracker/tracker-miner-fs", "Linux itself", {}, Cause::spotlight(),
       "tracker-miner-fs"},
      {"baloo_file", "/usr/bin/baloo_file", "baloo_file", {}, Cause::spotlight(), "baloo_file"},
      {"nextcloud", "/usr/bin/nextcloud", "Nextcloud", "com.nextcloud.desktopclient.nextcloud", Cause::iCloudSync(),
       "Nextcloud"},
      {"shotwell", "/usr/bin/shotwell", "Shotwell", "org.gnome.Shotwell", Cause::photos(), "Shotwell"},
      {"WebKitWebProcess", "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/WebKitWebProcess", "Web", "org.gnome.Epiphany",
       Cause::webPages(), "Web"},
      // Not installed by the system: a program of its own.
      {"baloo_file", "/usr/local/bin/baloo_file", "baloo_file", {}, Cause::app("baloo_file", std::nullopt),
       "baloo_file"},
      {"nextcloud", "/home/ana/bin/nextcloud", "nextcloud", {}, Cause::app("nextcloud", std::nullopt), "nextcloud"},
  };
  for (const auto& c : cases) {
    Look look;
    look.add(1, c.process, 5, c.bundleId, c.owner, c.path);
    // A smaller second group, so the service has to come first by its watts and not because it is
    // alone.
    look.add(2, "gedit", 1, "org.gnome.gedit", "Text Editor", "/usr/bin/gedit");
    const auto r = look.report();
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->cause, c.cause) << c.path;
    EXPECT_EQ(r->top.front().name, c.name) << c.path;
  }
}

TEST(HeatCheck, ReportCausesInOrder) {
  struct Case {
    const char* what;
    std::function<void(Look&)> fill;
    BatterySnapshot snapshot;
    std::optional<HeatCheck::GPU> gpu;
    Cause cause;
    // The watts expected for the cause, which is 0 where no group is blamed. The row for many
    // small apps leaves it at 0 because the loop checks that sum separately.
    double watts;
    bool inFront = false;
  };
  // The first two rows differ in the load alone. Without a known load, charging itself is the
  // cause; at 25 W it no longer explains the heat, and Zoom's 2 W is too little to be named.
  const std::vector<Case> cases{
      {"charging", [](Look& l) { l.add(1, "Zoom", 2, "us.zoom"); }, reading(ThermalLevel::fair, std::nullopt, true, true),
       std::nullopt, Cause::warmFromCharging(), 0},
      {"charging under load", [](Look& l) { l.add(1, "Zoom", 2, "us.zoom"); },
       reading(ThermalLevel::fair, 25000, true, true), std::nullopt, Cause::nothingStandsOut(), 0},
      {"spotlight",
       [](Look& l) {
         l.add(1, "mdworker_shared", 5, {}, {},
               "/System/Library/Frameworks/CoreServices.framework/Frameworks/Metadata.framework/Support/"
               "mdworker_shared");
       },
       reading(), std::nullopt, Cause::spotlight(), 5},
      {"web pages",
       [](Look& l) {
         l.add(1, "com.apple.WebKit.WebContent", 3, {}, {},
               "/System/Library/Frameworks/WebKit.framework/XPCServices/com.apple.WebKit.WebContent.xpc");
       },
       reading(), std::nullopt, Cause::webPages(), 3},
      {"busy tab",
       [](Look& l) {
         // Chrome uses 6 W in this row and the next. Here its renderer has 4 W of that and a tab
         // is blamed; with 2.5 W the browser itself is. The reported watts cover the whole browser
         // in both.
         l.add(1, "Google Chrome", 2, "com.google.Chrome", "Chrome");
         l.add(2, "Google Chrome Helper (Renderer)", 4, "com.google.Chrome", "Chrome");
       },
       reading(), std::nullopt, Cause::busyTab("Chrome"), 6},
      {"browser without a busy tab",
       [](Look& l) {
         l.add(1, "Google Chrome", 3.5, "com.google.Chrome", "Chrome");
         l.add(2, "Google Chrome Helper (Renderer)", 2.5, "com.google.Chrome", "Chrome");
       },
       reading(), std::nullopt, Cause::app("Chrome", "com.google.Chrome"), 6, true},
      {"many small",
       [](Look& l) {
         // Seven apps from 1.50 W down to 1.44 W, none large alone, together 7 * 1.5 - 0.21 =
         // 10.29 W. The steps of 0.01 give a definite order, so the three named apps are
         // predictable.
         for (int i = 0; i < 7; ++i) l.add(i + 1, "p", 1.5 - i * 0.01, "app." + std::to_string(i), "App " + std::to_string(i));
       },
       reading(), std::nullopt, Cause::manySmall({"App 0", "App 1", "App 2"}), 0},
      {"graphics",
       [](Look& l) {
         // The keys of the GPU shares are these process ids. Process 1 has 0.55 of a GPU that is
         // 0.6 busy, so graphics is the cause although 2 W would not be enough to name the app.
         l.add(1, "Game", 2, "com.game", "Game");
         l.add(2, "Other", 1, "com.other", "Other");
       },
       reading(), HeatCheck::GPU{0.6, {{1, 0.55}, {2, 0.45}}}, Cause::graphics("Game", "com.game"), 2},
  };
  for (const auto& c : cases) {
    Look look;
    c.fill(look);
    // Chrome is in front in every row, yet a busy tab still expects inFront to be false; the row
    // that names Chrome as an app expects true.
    auto r = look.report(c.snapshot, c.gpu, "com.google.Chrome");
    ASSERT_TRUE(r) << c.what;
    if (c.cause.is<Cause::ManySmall>()) {
      EXPECT_EQ(r->cause, c.cause) << c.what;
      // Here watts is the sum over all seven apps, while top stops at five.
      EXPECT_NEAR(r->watts, 10.29, 1e-9);
      EXPECT_EQ(r->top.size(), 5u);
      continue;
    }
    EXPECT_EQ(r->cause, c.cause) << c.what;
    EXPECT_NEAR(r->watts, c.watts, 1e-9) << c.what;
    EXPECT_EQ(r->inFront, c.inFront) << c.what;
  }
  // Graphics share under 0.4 of a busy GPU, or a GPU under half busy: no graphics cause.
  Look quiet;
  // At 2 W the game is too small to be named as an app, so once graphics is ruled out nothing is
  // left.
  quiet.add(1, "Game", 2, "com.game", "Game");
  EXPECT_EQ(quiet.report(reading(), HeatCheck::GPU{0.45, {{1, 0.9}}})->cause, Cause::nothingStandsOut());
  EXPECT_EQ(quiet.report(reading(), HeatCheck::GPU{0.6, {{1, 0.39}}})->cause, Cause::nothingStandsOut());
}

TEST(HeatCheck, GraphicsRestartingNeedsANewGpuProcess) {
  auto look = [](bool restarted) {
    // Slack grows by 2 W in its main process and 3 W in its GPU helper. Those 5 W are enough to
    // name it as an app, so the restart case also shows that a restart is preferred over the plain
    // app cause.
    std::vector<std::vector<ProcessEnergy>> reads{
        {proc(1, "Slack", 0, "com.slack", "Slack"), proc(500, "Slack Helper (GPU)", 0, "com.slack", "Slack")},
        {proc(1, "Slack", 2 * 10 * J, "com.slack", "Slack"), proc(500, "Slack Helper (GPU)", 3 * 10 * J, "com.slack", "Slack")}};
    // A GPU process id that the first read lacks is the sign of a restart. Its counter is 0, so
    // the watts stay the same in both variants.
    if (restarted) reads.back().push_back(proc(612, "Slack Helper (GPU)", 0, "com.slack", "Slack"));
    return HeatCheck::report(reads, {T, T + 10}, reading(), std::nullopt, std::nullopt);
  };
  EXPECT_EQ(look(true)->cause, Cause::graphicsRestarting("Slack", "com.slack"));
  EXPECT_EQ(look(false)->cause, Cause::app("Slack", "com.slack"));
  // With no GPU process in the first read, 612 followed by 613 doesn't count as a restart.
  EXPECT_FALSE(HeatCheck::graphicsRestarted({{}, {proc(612, "X GPU", 0, "a")}, {proc(613, "X GPU", 0, "a")}}, "a"));
}

TEST(HeatCheck, CounterBelowTheBaselineAddsNothing) {
  // The counter falls from 100 J to 50 J. The values are unsigned, so a plain subtraction would
  // wrap to an enormous number; the app must stay in the list at 0 W.
  std::vector<std::vector<ProcessEnergy>> reads{{proc(1, "A", 100 * J, "a", "A")}, {proc(1, "A", 50 * J, "a", "A")}};
  auto r = HeatCheck::report(reads, {T, T + 10}, reading(), std::nullopt, std::nullopt);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->top, (std::vector<HeatCheck::Group>{{"A", 0, 0}}));
}

}  // namespace
