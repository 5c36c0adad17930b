// Keep-awake and Low Power Mode against fake logind and power-profiles services.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <set>

#include "app/poller/PollerFakes.hpp"
#include "platform/Log.hpp"
#include "platform/PowerSwitches.hpp"
#include "platform/ThreadExecutor.hpp"
#include "texts/MeaningPower.hpp"

namespace {

// Hands out the write end of a pipe as the lock; the read end tells when it is released.
struct FakeInhibitor : SleepInhibitor {
  std::vector<std::string> calls;
  std::vector<int> readEnds;
  std::string refuse;
  Lock inhibit(const std::string& what, const std::string& who, const std::string& why, const std::string& mode) override {
    calls.push_back(what + "|" + who + "|" + why + "|" + mode);
    if (!refuse.empty()) return {-1, refuse};
    int fds[2];
    if (::pipe(fds) != 0) return {-1, "pipe"};
    readEnds.push_back(fds[0]);
    return {fds[1], {}};
  }
  bool released(std::size_t i) const {
    pollfd p{readEnds.at(i), POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
  }
  ~FakeInhibitor() override {
    for (int fd : readEnds) ::close(fd);
  }
};

struct FakeProfiles : PowerProfiles {
  std::mutex mutex;
  std::optional<std::string> profile = "performance";
  std::string failure;
  std::vector<std::string> sets;
  std::function<void()> onChange;
  std::optional<std::shared_future<void>> gate;  // holds a switch until released
  State active() override {
    std::lock_guard lock(mutex);
    if (!profile) return {std::nullopt, "org.freedesktop.DBus.Error.ServiceUnknown: no daemon"};
    return {profile, {}};
  }
  std::string setActive(const std::string& p) override {
    if (gate) gate->wait();
    std::lock_guard lock(mutex);
    sets.push_back(p);
    if (failure.empty()) profile = p;
    return failure;
  }
  void watch(std::function<void()> f) override { onChange = std::move(f); }
};

// The main thread's queue: results of background switches wait here until drained.
struct MainQueue {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::function<void()>> tasks;
  std::function<void(std::function<void()>)> poster() {
    return [this](std::function<void()> t) {
      std::lock_guard lock(mutex);
      tasks.push_back(std::move(t));
      cv.notify_all();
    };
  }
  // Runs the next result, waiting for it (generously) when needed.
  bool runOne() {
    std::unique_lock lock(mutex);
    if (!cv.wait_for(lock, std::chrono::seconds(20), [&] { return !tasks.empty(); })) return false;
    auto t = std::move(tasks.front());
    tasks.erase(tasks.begin());
    lock.unlock();
    t();
    return true;
  }
};

BatterySnapshot battery(int percent, bool plugged) {
  BatterySnapshot s;
  s.percent = percent;
  s.pluggedIn = plugged;
  return s;
}

const Date ten = Date(1767261600);  // 2026-01-01 10:00 UTC

/// Whether this run's log holds a line of the switches that contains `text`.
bool loggedSwitches(const std::string& text) {
  for (const auto& entry : Log::recent())
    if (entry.category == "switches" && entry.message.find(text) != std::string::npos) return true;
  return false;
}

struct PowerSwitchesTest : testing::Test {
  FakeInhibitor inhibitor;
  FakeProfiles profiles;
  ThreadExecutor executor;
  MainQueue main;
  ManualClock clock{ten};
  FakeScheduler scheduler{clock};
  std::unique_ptr<PowerSwitches> switches;
  void SetUp() override {
    switches = std::make_unique<PowerSwitches>(inhibitor, profiles, executor, scheduler, main.poster());
  }
};

TEST_F(PowerSwitchesTest, KeepAwakeForAnHourEndsAtItsEnd) {
  switches->setKeepAwake(60, ten);
  ASSERT_TRUE(switches->keepAwake());
  EXPECT_EQ(switches->keepAwake()->until, ten + 3600.0);
  EXPECT_EQ(inhibitor.calls, (std::vector<std::string>{"idle|Zerith|Zerith: Keep awake|block"}));
  switches->checkKeepAwake(battery(80, true), ten + 3599.0);
  EXPECT_TRUE(switches->holdsLock());
  EXPECT_FALSE(inhibitor.released(0));
  switches->checkKeepAwake(battery(80, true), ten + 3600.0);  // at, not only after
  EXPECT_FALSE(switches->keepAwake());
  EXPECT_FALSE(switches->holdsLock());
  EXPECT_TRUE(inhibitor.released(0));
}

TEST_F(PowerSwitchesTest, KeepAwakeUntilOffEndsOnlyForALowBattery) {
  const std::vector<std::tuple<int, bool, bool>> cases{{10, false, true}, {11, false, false}, {5, true, false}};
  for (const auto& [percent, plugged, ends] : cases) {
    switches->setKeepAwake(std::nullopt, ten);
    EXPECT_EQ(switches->keepAwake()->until, std::nullopt);
    switches->checkKeepAwake(battery(percent, plugged), ten + 86400.0 * 30);
    EXPECT_EQ(!switches->keepAwake().has_value(), ends) << percent << " " << plugged;
    switches->keepAwakeOff();
  }
}

TEST_F(PowerSwitchesTest, ASecondRequestKeepsTheOneLockAndTakesTheNewEnd) {
  switches->setKeepAwake(60, ten);
  switches->setKeepAwake(120, ten + 60.0);
  EXPECT_EQ(inhibitor.calls.size(), 1u);
  EXPECT_EQ(switches->keepAwake()->until, ten + 60.0 + 7200.0);
  switches->keepAwakeOff();
  switches->keepAwakeOff();  // already off: harmless
  EXPECT_TRUE(inhibitor.released(0));
}

TEST_F(PowerSwitchesTest, RefusedLockLeavesKeepAwakeOffSaysSoAndLogsWhy) {
  inhibitor.refuse = "org.freedesktop.DBus.Error.ServiceUnknown: no logind";
  int changes = 0;
  switches->onChange = [&] { ++changes; };
  Log::clearRecent();
  EXPECT_FALSE(switches->keepAwakeUnavailable());
  switches->setKeepAwake(60, ten);
  EXPECT_FALSE(switches->keepAwake());
  EXPECT_FALSE(switches->holdsLock());
  // No logind: the switch is unavailable, which says what is missing; no failure line.
  EXPECT_EQ(switches->keepAwakeUnavailable(), Meaning::keepAwakeUnavailable());
  EXPECT_FALSE(switches->keepAwakeError());
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(loggedSwitches("keep awake inhibitor failed: org.freedesktop.DBus.Error.ServiceUnknown: no logind"));
  inhibitor.refuse.clear();
  switches->setKeepAwake(60, ten);
  EXPECT_TRUE(switches->keepAwake());
  EXPECT_FALSE(switches->keepAwakeError());
  EXPECT_FALSE(switches->keepAwakeUnavailable());
}

// A failure says what is missing or that the system refused; only an error of another kind
// gets the plain line.
TEST_F(PowerSwitchesTest, AFailureSaysWhatIsMissingOrThatTheSystemRefused) {
  using K = PowerSwitches::FailureKind;
  struct Case {
    std::string error;
    K kind;
    std::optional<std::string> keepAwakeLine, keepAwakeUnavailable, lowPowerLine, lowPowerUnavailable;
  };
  const std::vector<Case> cases{
      {"org.freedesktop.DBus.Error.ServiceUnknown: The name is not activatable", K::missing, std::nullopt,
       Meaning::keepAwakeUnavailable(), std::nullopt, Meaning::lowPowerUnavailable()},
      {"org.freedesktop.DBus.Error.NameHasNoOwner: no owner", K::missing, std::nullopt,
       Meaning::keepAwakeUnavailable(), std::nullopt, Meaning::lowPowerUnavailable()},
      {"no system bus: Not connected", K::missing, std::nullopt, Meaning::keepAwakeUnavailable(), std::nullopt,
       Meaning::lowPowerUnavailable()},
      {"org.freedesktop.DBus.Error.AccessDenied: not allowed", K::refused, Meaning::keepAwakeNotAllowed(),
       std::nullopt, Meaning::lowPowerNotAllowed(), std::nullopt},
      {"org.freedesktop.PolicyKit1.Error.NotAuthorized: no", K::refused, Meaning::keepAwakeNotAllowed(),
       std::nullopt, Meaning::lowPowerNotAllowed(), std::nullopt},
      {"org.freedesktop.DBus.Error.NoReply: timed out", K::other, Meaning::keepAwakeFailed(), std::nullopt,
       Meaning::lowPowerFailed(), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PowerSwitches::failureKind(c.error), c.kind) << c.error;
    FakeInhibitor refusing;
    refusing.refuse = c.error;
    FakeProfiles failing;
    failing.failure = c.error;
    PowerSwitches s(refusing, failing, executor, scheduler, main.poster());
    s.setKeepAwake(60, ten);
    EXPECT_EQ(s.keepAwakeError(), c.keepAwakeLine) << c.error;
    EXPECT_EQ(s.keepAwakeUnavailable(), c.keepAwakeUnavailable) << c.error;
    // The daemon answered the read but not the switch.
    if (c.kind == K::missing) failing.profile = std::nullopt;
    s.setLowPower(true);
    ASSERT_TRUE(main.runOne());
    EXPECT_EQ(s.lowPowerError(), c.lowPowerLine) << c.error;
    EXPECT_EQ(s.lowPowerUnavailable(), c.lowPowerUnavailable) << c.error;
  }
  // Every line differs from the others.
  const std::set<std::string> lines{Meaning::keepAwakeUnavailable(), Meaning::keepAwakeNotAllowed(),
                                    Meaning::keepAwakeFailed(),      Meaning::lowPowerUnavailable(),
                                    Meaning::lowPowerNotAllowed(),   Meaning::lowPowerFailed()};
  EXPECT_EQ(lines.size(), 6u);
}

// Missing from the start: the inhibitor says so before any lock is asked for.
TEST_F(PowerSwitchesTest, KeepAwakeWithoutLogindIsUnavailableFromTheStart) {
  struct Absent : FakeInhibitor {
    std::optional<std::string> missing() override { return "no system bus: not connected"; }
  } absent;
  PowerSwitches s(absent, profiles, executor, scheduler, main.poster());
  EXPECT_EQ(s.keepAwakeUnavailable(), Meaning::keepAwakeUnavailable());
  EXPECT_FALSE(s.lowPowerUnavailable());
}

// A failed switch's line shows for a minute from its latest failure, or until a reading comes
// from another power source, whichever is first; a reading from the same source keeps it.
TEST_F(PowerSwitchesTest, AFailureShowsForAMinuteOrUntilThePowerSourceChanges) {
  profiles.failure = "org.freedesktop.DBus.Error.AccessDenied: not allowed";
  inhibitor.refuse = "org.freedesktop.DBus.Error.AccessDenied: not allowed";
  const auto failBoth = [&] {
    switches->setLowPower(true);
    ASSERT_TRUE(main.runOne());
    switches->setKeepAwake(60, clock.now());
  };
  const auto shown = [&] {
    EXPECT_EQ(switches->lowPowerError().has_value(), switches->keepAwakeError().has_value());
    return switches->lowPowerError().has_value();
  };
  switches->checkKeepAwake(battery(55, false), clock.now());
  failBoth();
  EXPECT_EQ(switches->lowPowerError(), Meaning::lowPowerNotAllowed());
  EXPECT_EQ(switches->keepAwakeError(), Meaning::keepAwakeNotAllowed());
  scheduler.advance(30);
  switches->checkKeepAwake(battery(54, false), clock.now());
  EXPECT_TRUE(shown());
  // Failed again half way: a minute from then.
  failBoth();
  scheduler.advance(59);
  EXPECT_TRUE(shown());
  scheduler.advance(1);
  EXPECT_FALSE(shown());

  // Plugged in ten seconds after a failure: gone with that reading.
  failBoth();
  scheduler.advance(10);
  switches->checkKeepAwake(battery(54, true), clock.now());
  EXPECT_FALSE(shown());
  // And unplugged again after one that failed on the adapter.
  failBoth();
  switches->checkKeepAwake(battery(55, true), clock.now());
  EXPECT_TRUE(shown());
  switches->checkKeepAwake(battery(55, false), clock.now());
  EXPECT_FALSE(shown());
}

TEST_F(PowerSwitchesTest, LowPowerSwitchRunsOnceAtATimeAndRestoresTheProfile) {
  std::promise<void> release;
  profiles.gate = release.get_future().share();
  EXPECT_FALSE(switches->lowPower());
  switches->setLowPower(true);
  switches->setLowPower(false);  // ignored: the first still runs
  EXPECT_TRUE(switches->switchingLowPower());
  release.set_value();
  ASSERT_TRUE(main.runOne());
  EXPECT_FALSE(switches->switchingLowPower());
  EXPECT_TRUE(switches->lowPower());
  switches->setLowPower(false);
  ASSERT_TRUE(main.runOne());
  EXPECT_FALSE(switches->lowPower());
  std::lock_guard lock(profiles.mutex);
  EXPECT_EQ(profiles.sets, (std::vector<std::string>{"power-saver", "performance"}));  // back to what it was
}

TEST_F(PowerSwitchesTest, FailedSwitchShowsTheTextAndRereadsTheState) {
  profiles.failure = "org.freedesktop.DBus.Error.AccessDenied: not allowed";
  switches->setLowPower(true);
  ASSERT_TRUE(main.runOne());
  EXPECT_EQ(switches->lowPowerError(), Meaning::lowPowerNotAllowed());
  EXPECT_FALSE(switches->lowPower());
  // Changed in the desktop's settings: followed, and the error cleared.
  profiles.profile = "power-saver";
  profiles.onChange();
  EXPECT_TRUE(switches->lowPower());
  EXPECT_FALSE(switches->lowPowerError());
}

// A daemon that starts after Zerith: the next reading asks again, off the main thread, and the
// switch comes back.
TEST_F(PowerSwitchesTest, ADaemonThatStartsLaterMakesTheSwitchAvailable) {
  {
    std::lock_guard lock(profiles.mutex);
    profiles.profile = std::nullopt;
  }
  PowerSwitches s(inhibitor, profiles, executor, scheduler, main.poster());
  ASSERT_TRUE(s.lowPowerUnavailable());
  int changes = 0;
  s.onChange = [&] { ++changes; };
  s.checkKeepAwake(battery(50, false), ten);  // still none
  ASSERT_TRUE(main.runOne());
  EXPECT_TRUE(s.lowPowerUnavailable());
  EXPECT_EQ(changes, 0);
  {
    std::lock_guard lock(profiles.mutex);
    profiles.profile = "power-saver";
  }
  s.checkKeepAwake(battery(50, false), ten);
  ASSERT_TRUE(main.runOne());
  EXPECT_FALSE(s.lowPowerUnavailable());
  EXPECT_TRUE(s.lowPower());
  EXPECT_EQ(changes, 1);
  // Answering, it is not asked again on every reading.
  s.checkKeepAwake(battery(50, false), ten);
  std::lock_guard lock(main.mutex);
  EXPECT_TRUE(main.tasks.empty());
}

TEST(PowerSwitchesNoDaemon, ReadsOffLogsOnceAndIsUnavailable) {
  FakeInhibitor inhibitor;
  FakeProfiles profiles;
  profiles.profile = std::nullopt;
  profiles.failure = "org.freedesktop.DBus.Error.ServiceUnknown: no daemon";
  Log::clearRecent();
  ThreadExecutor executor;
  MainQueue main;
  ManualClock clock{ten};
  FakeScheduler scheduler{clock};
  PowerSwitches switches(inhibitor, profiles, executor, scheduler, main.poster());
  EXPECT_FALSE(switches.lowPower());
  EXPECT_FALSE(switches.lowPowerError());
  EXPECT_EQ(switches.lowPowerUnavailable(), Meaning::lowPowerUnavailable());
  // A flip all the same (the row offers none): it stays unavailable, with no other line.
  switches.setLowPower(true);
  EXPECT_TRUE(switches.switchingLowPower());
  ASSERT_TRUE(main.runOne());
  EXPECT_FALSE(switches.switchingLowPower());
  EXPECT_FALSE(switches.lowPowerError());
  EXPECT_EQ(switches.lowPowerUnavailable(), Meaning::lowPowerUnavailable());
  int silent = 0;
  for (const auto& entry : Log::recent())
    if (entry.message.find("does not answer: org.freedesktop.DBus.Error.ServiceUnknown") != std::string::npos) ++silent;
  EXPECT_EQ(silent, 1);  // read twice, told once
  EXPECT_TRUE(loggedSwitches("low power mode switch failed: org.freedesktop.DBus.Error.ServiceUnknown"));
}

}  // namespace
