#include <gtest/gtest.h>

#include "ledgers/UsageLedger.hpp"

namespace {

constexpr Date T(1'780'000'000);

BatterySnapshot reading(int percent, bool plugged = false) {
  BatterySnapshot s;
  s.percent = percent;
  s.pluggedIn = plugged;
  s.fullChargeCapacity = 5000;
  s.voltageMilliV = 10000;  // 50 Wh: 1 point is 1800 J
  return s;
}

ProcessEnergy proc(std::int32_t pid, std::string name, std::uint64_t nj, std::int64_t startedAt,
                   std::optional<std::string> bundleId = {}, std::optional<std::string> agent = {}) {
  ProcessEnergy p;
  p.pid = pid;
  p.name = std::move(name);
  p.process = p.name;
  p.energyNanojoules = nj;
  p.startedAt = startedAt;
  p.bundleId = std::move(bundleId);
  p.agent = std::move(agent);
  return p;
}

constexpr std::uint64_t J = 1'000'000'000;  // one joule in nanojoules
constexpr std::int64_t early = (1'780'000'000LL - 3600) * 1'000'000;

TEST(UsageLedger, CountsGrowthSinceUnplugging) {
  // Opening step: no groups, baselines of everything.
  auto [opened, base1] = UsageLedger::step(std::nullopt, {}, {proc(1, "Slack", 100 * J, early, "com.slack"),
                                                              proc(2, "Slack Helper", 50 * J, early, "com.slack"),
                                                              proc(3, "make", 10 * J, early)},
                                           reading(80), T);
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, ([] {
              UsageLedger l(T, 80);
              l.lastSampleAt = T;
              l.lastPercent = 80;
              return l;
            }()));
  EXPECT_EQ(base1.size(), 3u);

  const std::int64_t afterFirst = (1'780'000'000LL + 10) * 1'000'000;
  auto [next, base2] = UsageLedger::step(
      opened, base1,
      {proc(1, "Slack", 160 * J, early, "com.slack"),            // +60 J
       proc(2, "Slack Helper", 70 * J, early, "com.slack"),      // +20 J
       proc(3, "cc", 5 * J, afterFirst),                           // pid 3 reused after the last step: whole counter
       proc(4, "old", 500 * J, early),                            // no baseline, ran before: skipped
       proc(5, "node", 30 * J, afterFirst, "com.editor", "Claude Code"),  // agent wins over the app
       proc(6, "Me", 90 * J, afterFirst, "com.quorvane.tidecap"),       // never counts
       proc(7, "idle", 0, afterFirst)},                                // no energy: no group
      reading(79), T + 60);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->lastSampleAt, T + 60);
  EXPECT_EQ(next->lastPercent, 79);
  ASSERT_EQ(next->groups.size(), 3u);
  EXPECT_EQ(next->groups.at("com.slack"), (UsageLedger::Group{"Slack", "com.slack", false, 80}));
  EXPECT_EQ(next->groups.at("cc"), (UsageLedger::Group{"cc", std::nullopt, false, 5}));
  EXPECT_EQ(next->groups.at("agent:Claude Code"), (UsageLedger::Group{"Claude Code", std::nullopt, true, 30}));
  EXPECT_EQ(base2.size(), 7u);
  EXPECT_EQ(base2.at(6), (UsageLedger::Seen{afterFirst, 90 * J}));

  // A counter that went down is skipped; growth adds up.
  auto [third, base3] = UsageLedger::step(next, base2,
                                          {proc(1, "Slack", 150 * J, early, "com.slack"),
                                           proc(2, "Slack Helper", 72 * J, early, "com.slack")},
                                          reading(79), T + 120);
  EXPECT_DOUBLE_EQ(third->groups.at("com.slack").joules, 82);
}

TEST(UsageLedger, OpensClosesAndStartsOver) {
  auto open = [](std::int64_t last) {
    UsageLedger l(T, 70);
    l.lastSampleAt = T;
    l.lastPercent = last;
    return l;
  };
  // Plugged in with no ledger: none.
  EXPECT_EQ(UsageLedger::step(std::nullopt, {}, {}, reading(60, true), T).first, std::nullopt);
  // Plugged in at 63 after a last step at 64: closed at 63; at 66: closed at 64.
  auto [closed, none] = UsageLedger::step(open(64), {{1, {}}}, {}, reading(63, true), T + 60);
  EXPECT_EQ(closed->closedAt, T + 60);
  EXPECT_EQ(closed->lastPercent, 63);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(UsageLedger::step(open(64), {}, {}, reading(66, true), T + 60).first->lastPercent, 64);
  // A closed ledger stays as it is while plugged in, and is replaced on battery.
  EXPECT_EQ(UsageLedger::step(closed, {}, {}, reading(90, true), T + 120).first, closed);
  EXPECT_EQ(UsageLedger::step(closed, {}, {}, reading(90), T + 180).first->since, T + 180);
  // Two points up on battery starts over; one does not.
  EXPECT_EQ(UsageLedger::step(open(55), {}, {}, reading(57), T + 60).first->since, T + 60);
  EXPECT_EQ(UsageLedger::step(open(55), {}, {}, reading(56), T + 60).first->since, T);
}

TEST(UsageLedger, SummaryScalesToThePointsLost) {
  auto ledger = [](double a, double b) {
    UsageLedger l(T, 80);
    l.closedAt = T + 3600;
    l.lastPercent = 70;  // 10 points lost
    l.groups["a"] = {"Alpha", "a.id", false, a * 1800};
    l.groups["b"] = {"Beta", std::nullopt, true, b * 1800};
    return l;
  };
  auto s = UsageLedger::summary(ledger(4, 2), reading(50));
  EXPECT_EQ(s.lost, 10);  // closed: its own last percent, not the reading's
  ASSERT_EQ(s.apps.size(), 2u);
  EXPECT_EQ(s.apps[0], (UsageLedger::Summary::App{"Alpha", "a.id", false, 4}));
  EXPECT_DOUBLE_EQ(s.apps[1].points, 2);
  EXPECT_DOUBLE_EQ(s.rest, 4);

  s = UsageLedger::summary(ledger(4, 12), reading(50));
  EXPECT_EQ(s.apps[0].name, "Beta");
  EXPECT_DOUBLE_EQ(s.apps[0].points, 7.5);
  EXPECT_DOUBLE_EQ(s.apps[1].points, 2.5);
  EXPECT_DOUBLE_EQ(s.rest, 0);

  auto noVoltage = reading(50);
  noVoltage.voltageMilliV = 0;
  s = UsageLedger::summary(ledger(4, 2), noVoltage);
  EXPECT_EQ(s.apps[0].points, 0);
  EXPECT_DOUBLE_EQ(s.rest, 10);

  // An open ledger reads the battery now; a gain counts as nothing lost.
  auto open = ledger(4, 4);
  open.closedAt.reset();
  s = UsageLedger::summary(open, reading(85));
  EXPECT_EQ(s.lost, 0);
  EXPECT_EQ(s.apps[0].points, 0);
  EXPECT_EQ(s.apps[0].name, "Alpha");  // equal points: by name
  EXPECT_EQ(s.rest, 0);
}

// "usage.json" may hold any number: what is decoded is bounded, so the summary keeps to the
// battery's range and the listed points add up to the points lost.
TEST(UsageLedger, ExtremeStoredValues) {
  const struct {
    const char* from;
    const char* last;
    const char* joules;  // of each of two groups
    int lost;
    double pointsEach;
  } cases[] = {
      {"9223372036854775807", "51", "1800", 49, 1},
      {"80", "-9223372036854775808", "1800", 80, 1},
      {"-9223372036854775808", "50", "1800", 0, 0},
      {"80", "9223372036854775807", "1800", 0, 0},
      {"90", "10", "1e308", 80, 40},
      {"90", "10", "-1e308", 80, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.last + " " + c.joules);
    const auto text = std::string(R"({"since":"2026-05-28T20:26:40Z","closedAt":"2026-05-28T21:26:40Z","fromPercent":)") +
                      c.from + R"(,"lastPercent":)" + c.last + R"(,"groups":{"a":{"name":"A","agent":false,"joules":)" +
                      c.joules + R"(},"b":{"name":"B","agent":true,"joules":)" + c.joules + "}}}";
    const auto ledger = Json::parse(text).get<UsageLedger>();
    const auto s = UsageLedger::summary(ledger, reading(50));
    EXPECT_EQ(s.lost, c.lost);
    ASSERT_EQ(s.apps.size(), 2u);
    for (const auto& app : s.apps) EXPECT_NEAR(app.points, c.pointsEach, 1e-9) << app.name;
    EXPECT_NEAR(s.rest, c.lost - 2 * c.pointsEach, 1e-9);
  }

  // A last percent stored at the 64-bit maximum still lets the ledger go on at 100 %.
  const auto high = Json::parse(R"({"since":"2026-05-28T20:26:40Z","fromPercent":100,"lastPercent":9223372036854775807,
    "lastSampleAt":"2026-05-28T20:26:40Z","groups":{}})").get<UsageLedger>();
  EXPECT_EQ(UsageLedger::step(high, {}, {}, reading(100), T + 60).first->since, T);
}

TEST(UsageLedger, RoundTripsItsFileForm) {
  UsageLedger l(Date(1'780'000'000), 81);
  l.lastSampleAt = Date(1'780'000'060);
  l.lastPercent = 80;
  l.groups["com.slack"] = {"Slack", "com.slack", false, 12.5};
  l.groups["agent:Codex"] = {"Codex", std::nullopt, true, 3};
  const Json j = l;
  EXPECT_EQ(j, Json::parse(R"({"since":"2026-05-28T20:26:40Z","fromPercent":81,"lastSampleAt":"2026-05-28T20:27:40Z",
    "lastPercent":80,"groups":{"com.slack":{"name":"Slack","bundleId":"com.slack","agent":false,"joules":12.5},
    "agent:Codex":{"name":"Codex","agent":true,"joules":3}}})"));
  EXPECT_EQ(j.get<UsageLedger>(), l);
  EXPECT_THROW(Json::parse(R"({"since":"2026-05-28T20:26:40Z","fromPercent":81})").get<UsageLedger>(),
               jsonc::DecodingError);
}

}  // namespace
