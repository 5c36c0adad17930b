/*
 * Checks how a charger is judged, from the raw battery snapshot to the verdict shown. Two helpers
 * build snapshots and adapters. The tests then decode why charging stops or slows, look up the
 * watts a model wants, and keep a list of chargers seen before. `ChargerReport::make` joins these:
 * it grades the adapter's best watts against the model, and falls back to the list when the model
 * is unknown. Times are passed in as arguments, so each boundary can be hit to the second.
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/ChargerMemory.hpp"
#include "model/ChargerReason.hpp"
#include "model/ChargerReport.hpp"
#include "model/MacPower.hpp"

namespace {

using Kind = ChargerReason::Kind;
using ChargerMemory::Seen;

// The limit is off and the time fixed unless a test says otherwise, so a case sets just the fields
// its rule looks at. The percent is taken as given, which lets the extreme cases below pass values
// far outside 0…100.
BatterySnapshot onPower(int percent, bool charging, LimitState limit = LimitState::off()) {
  BatterySnapshot s;
  s.at = Date(1'780'000'000);
  s.percent = percent;
  s.pluggedIn = true;
  s.charging = charging;
  s.limit = limit;
  return s;
}

// `best` is what the charger can offer, `watts` what it reports now. Left out, the reported watts
// count: `adapter(96, "b")` is remembered as 96, `adapter(60, "a", 65)` as 65.
Adapter adapter(int watts, std::string key, std::optional<int> best = std::nullopt) {
  return Adapter(watts, std::nullopt, false, std::nullopt, std::nullopt, std::move(key), best);
}

// MARK: ChargerReason

TEST(ChargerReason, CodeIsNotChargingElseSlowCharging) {
  // Unplugged, the kind is none, yet the code is still carried along. The not-charging code 4
  // hides the slow-charging code 8 until it is 0.
  auto s = onPower(50, false);
  s.pluggedIn = false;
  s.notChargingReason = 4;
  s.slowChargingReason = 8;
  EXPECT_EQ(ChargerReason::decode(s), (ChargerReason{Kind::none(), 4}));
  s.notChargingReason = 0;
  EXPECT_EQ(ChargerReason::decode(s), (ChargerReason{Kind::none(), 8}));
}

// The rules run in this order: at the limit, full, heat, weak charger, limit bit, unknown code.
// The last rows each satisfy two rules at once, so swapping two neighbours in the decoder breaks
// one of them.
TEST(ChargerReason, RulesInOrder) {
  struct Case {
    const char* name;
    BatterySnapshot snapshot;
    Kind kind;
  };
  // Takes the snapshot by value and returns the changed copy, so a whole case fits in one table
  // row.
  auto with = [](BatterySnapshot s, auto change) {
    change(s);
    return s;
  };
  // Resting reaches 3 points below the limit: 80 - 77 = 3 holds, 80 - 76 = 4 does not and falls
  // through to the code. Above the limit, as at 85, the distance does not matter.
  const auto holding80 = [](int percent) { return onPower(percent, false, LimitState::on(80)); };
  const Case cases[] = {
      {"charging normally", with(onPower(50, true), [](auto& s) { s.notChargingReason = 2; }), Kind::none()},
      {"holding 3 below", holding80(77), Kind::atLimit()},
      {"holding 4 below goes on", with(holding80(76), [](auto& s) { s.notChargingReason = 2; }), Kind::unknown(2)},
      {"lowering", holding80(85), Kind::atLimit()},
      {"full at 99", with(onPower(99, false), [](auto& s) { s.fullyCharged = true; }), Kind::full()},
      {"full needs above 98", with(onPower(98, false), [](auto& s) { s.fullyCharged = true; }), Kind::none()},
      {"fair is not heat", with(onPower(50, false), [](auto& s) { s.thermal = ThermalLevel::fair; }), Kind::none()},
      {"serious", with(onPower(50, false), [](auto& s) { s.thermal = ThermalLevel::serious; }), Kind::thermal()},
      {"critical", with(onPower(50, false), [](auto& s) { s.thermal = ThermalLevel::critical; }), Kind::thermal()},
      {"limited seconds", with(onPower(50, false), [](auto& s) { s.thermallyLimitedSeconds = 1; }), Kind::thermal()},
      {"slow on 29 W",
       with(onPower(50, true),
            [](auto& s) {
              // Below 30 W a slow charge is put down to the charger; at exactly 30 W, in the next
              // row, the same code 2 stays unknown.
              s.slowChargingReason = 2;
              s.adapter = adapter(29, "a");
            }),
       Kind::weakCharger()},
      {"slow on 30 W",
       with(onPower(50, true),
            [](auto& s) {
              s.slowChargingReason = 2;
              s.adapter = adapter(30, "a");
            }),
       Kind::unknown(2)},
      {"slow without adapter", with(onPower(50, true), [](auto& s) { s.slowChargingReason = 2; }), Kind::unknown(2)},
      {"limit bit", with(onPower(50, false), [](auto& s) { s.notChargingReason = 0x1000000; }), Kind::atLimit()},
      {"limit bit and bit 0", with(onPower(50, false), [](auto& s) { s.notChargingReason = 0x1000001; }),
       Kind::atLimit()},
      {"no codes", onPower(50, false), Kind::none()},
      // Two rules hold at once: the earlier one wins.
      {"lowering while fully charged at 99",
       with(holding80(99), [](auto& s) { s.fullyCharged = true; }), Kind::atLimit()},
      {"resting at a 100 limit while fully charged at 99",
       with(onPower(99, false, LimitState::on(100)), [](auto& s) { s.fullyCharged = true; }), Kind::atLimit()},
      {"fully charged at 99 and hot",
       with(onPower(99, false),
            [](auto& s) {
              // Both the full rule (fully charged and above 98) and the heat rule hold here; full
              // comes first.
              s.fullyCharged = true;
              s.thermal = ThermalLevel::serious;
            }),
       Kind::full()},
      {"serious heat with a slow 20 W charger",
       with(onPower(50, true),
            [](auto& s) {
              // The battery is charging, but the slow-charging code keeps it from counting as
              // normal, so heat is still looked at, and before the 20 W charger.
              s.thermal = ThermalLevel::serious;
              s.slowChargingReason = 2;
              s.adapter = adapter(20, "a");
            }),
       Kind::thermal()},
      {"slow charger that is also weak, with the limit bit",
       with(onPower(50, true),
            [](auto& s) {
              // The slow-charging code itself carries the limit bit, so this row would read as at
              // the limit if that bit were tested before the charger's watts.
              s.slowChargingReason = 0x1000000;
              s.adapter = adapter(20, "a");
            }),
       Kind::weakCharger()},
  };
  for (const auto& c : cases) EXPECT_EQ(ChargerReason::decode(c.snapshot).kind, c.kind) << c.name;
}

// Plain int arithmetic would overflow here, which is undefined in C++: `limit - 3` at the lowest
// limit, or `limit - percent` with the two ends swapped. The comparison has to hold over the whole
// int range.
TEST(ChargerReason, ExtremeLimitsAndPercents) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    int percent;
    int limit;
    Kind kind;
  };
  const Case cases[] = {
      {kMin, kMin, Kind::atLimit()},      // resting at the lowest limit
      {50, kMax, Kind::unknown(2)},       // far below the highest limit: no resting there
      {kMax - 3, kMax, Kind::atLimit()},  // three below the highest limit
      {kMax - 4, kMax, Kind::unknown(2)},
      {kMax, kMin, Kind::atLimit()},      // lowering to the lowest limit
      {kMin, kMax, Kind::unknown(2)},
  };
  for (const auto& c : cases) {
    auto s = onPower(c.percent, false, LimitState::on(c.limit));
    // With a code set, a snapshot that misses the limit rule ends as `unknown(2)`, which shows
    // that decoding went on to the last rule.
    s.notChargingReason = 2;
    EXPECT_EQ(ChargerReason::decode(s).kind, c.kind) << c.percent << " " << c.limit;
  }
}

// MARK: MacPower

// The shipped and fast-charge wattages, row by row as the maker lists them; the models of a
// row share its figures.
struct PowerRow {
  std::vector<const char*> models;
  // The watts a charger is graded against; `fast` plays no part in the verdict.
  int wants;
  int fast;
};
// Neighbouring numbers can differ widely: Mac14,5 wants 67 W and Mac14,6 wants 140 W. Models are
// therefore listed one by one, not as ranges. In each row `fast` is at least `wants`.
const PowerRow kPowerTable[] = {
    {{"MacBookAir10,1"}, 30, 30},
    {{"Mac14,2"}, 30, 70},
    {{"Mac14,15"}, 35, 70},
    {{"Mac15,12"}, 30, 70},
    {{"Mac15,13"}, 35, 70},
    {{"Mac16,12"}, 30, 70},
    {{"Mac16,13"}, 35, 70},
    {{"Mac17,3"}, 40, 70},
    {{"Mac17,4"}, 40, 70},
    {{"MacBookPro17,1"}, 61, 61},
    {{"Mac14,7"}, 67, 67},
    {{"MacBookPro18,3", "MacBookPro18,4"}, 67, 96},
    {{"MacBookPro18,1", "MacBookPro18,2"}, 140, 140},
    {{"Mac14,5", "Mac14,9"}, 67, 96},
    {{"Mac14,6", "Mac14,10"}, 140, 140},
    {{"Mac15,3"}, 70, 96},
    {{"Mac15,6", "Mac15,8", "Mac15,10"}, 70, 96},
    {{"Mac15,7", "Mac15,9", "Mac15,11"}, 140, 140},
    {{"Mac16,1"}, 70, 96},
    {{"Mac16,6", "Mac16,8"}, 70, 96},
    {{"Mac16,5", "Mac16,7"}, 140, 140},
    {{"Mac17,2"}, 70, 96},
    {{"Mac17,7", "Mac17,9"}, 70, 96},
    {{"Mac17,6", "Mac17,8"}, 140, 140},
    {{"Mac18,1"}, 70, 96},
    {{"Mac17,11", "Mac17,13"}, 70, 96},
    {{"Mac17,10", "Mac17,12"}, 140, 140},
};

// Walks from this table to the lookup, so a model added to the lookup needs a row here to be
// covered.
TEST(MacPower, EveryModelOfTheTable) {
  for (const auto& row : kPowerTable)
    for (const char* model : row.models) EXPECT_EQ(MacPower::lookup(model), (MacPower{row.wants, row.fast})) << model;
}

// Each miss is one step from a hit: other case, a trailing space, no second number, one digit
// more. "Mac15,80" begins with "Mac15,8", so matching by prefix would wrongly give it 70 and 96 W.
TEST(MacPower, LookupIsExact) {
  EXPECT_EQ(MacPower::lookup("Mac15,8"), (MacPower{70, 96}));
  EXPECT_EQ(MacPower::lookup("Mac17,12"), (MacPower{140, 140}));
  EXPECT_EQ(MacPower::lookup("MacBookAir10,1"), (MacPower{30, 30}));
  EXPECT_EQ(MacPower::lookup("MacBookPro18,2"), (MacPower{140, 140}));
  for (const char* miss : {"mac15,8", "Mac15,8 ", "Mac15", "", "Mac15,80"})
    EXPECT_EQ(MacPower::lookup(miss), std::nullopt) << miss;
}

// MARK: ChargerMemory

TEST(ChargerMemory, RememberAddsRefreshesAndOrders) {
  const Date t0(1'780'000'000);
  // The stored watts are the best 65, not the reported 60, and a new entry is first and last seen
  // at the same moment.
  auto list = ChargerMemory::remember({}, adapter(60, "a", 65), t0);
  ASSERT_EQ(list, (std::vector<Seen>{{"a", 65, t0, t0}}));

  list = ChargerMemory::remember(list, adapter(96, "b"), t0 + 10);
  list = ChargerMemory::remember(list, adapter(30, "a"), t0 + 20);  // smaller now: keeps 65, moves to front
  // A refresh moves `lastSeen` alone; `firstSeen` stays at t0.
  EXPECT_EQ(list, (std::vector<Seen>{{"a", 65, t0, t0 + 20}, {"b", 96, t0 + 10, t0 + 10}}));

  // An earlier `now` leaves later entries in front.
  list = ChargerMemory::remember(list, adapter(45, "c"), t0 + 5);
  // Last seen at 5 s, it sorts behind 20 s and 10 s although it was added last.
  EXPECT_EQ(list.back(), (Seen{"c", 45, t0 + 5, t0 + 5}));
}

TEST(ChargerMemory, RememberKeepsTheNewestTwenty) {
  const Date t0(1'780'000'000);
  std::vector<Seen> list;
  // The keys must differ, since a repeated key refreshes its entry instead of adding one. One
  // second between them makes the order certain.
  for (int i = 0; i < 20; ++i) list = ChargerMemory::remember(list, adapter(60, std::to_string(i) + "k"), t0 + i);
  ASSERT_EQ(list.size(), 20u);
  list = ChargerMemory::remember(list, adapter(60, "new"), t0 + 100);
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(list.front().key, "new");
  EXPECT_EQ(list.back().key, "1k");  // 0k, the oldest, is gone
}

// Covers reading, migrating and writing back the stored list. The second entry has no key, the
// third a key that ends in a space.
TEST(ChargerMemory, ChargersFileCoding) {
  // "chargers.json": an array of Seen, newest first, ISO-8601 dates.
  const auto text = R"([{"firstSeen":"2026-05-01T07:30:00Z","key":"3fa1b2c4","lastSeen":"2026-05-02T08:00:00Z","watts":96},)"
                    R"({"firstSeen":"2026-04-01T07:30:00Z","lastSeen":"2026-04-02T08:00:00Z","watts":30},)"
                    R"({"firstSeen":"2026-03-01T07:30:00Z","key":"67 W ","lastSeen":"2026-03-02T08:00:00Z","watts":67}])";
  const auto list = jsonc::decode<std::vector<Seen>>(Json::parse(text));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], (Seen{"3fa1b2c4", 96, *Date::fromISO8601("2026-05-01T07:30:00Z"),
                           *Date::fromISO8601("2026-05-02T08:00:00Z")}));
  // A missing key is read as empty and does not fail the list, unlike missing watts or dates,
  // which throw below.
  EXPECT_EQ(list[1].key, "");

  // Drops the entry with the empty key and leaves the others in order, the trailing space in "67 W
  // " included.
  const auto migrated = ChargerMemory::migrate(list);
  ASSERT_EQ(migrated.size(), 2u);
  EXPECT_EQ(migrated[0].key, "3fa1b2c4");
  EXPECT_EQ(migrated[1].key, "67 W ");

  const Json back = migrated;
  // Compares the exact text, which pins the key order and the whole-second date form of the file.
  EXPECT_EQ(back[0].dump(),
            R"({"firstSeen":"2026-05-01T07:30:00Z","key":"3fa1b2c4","lastSeen":"2026-05-02T08:00:00Z","watts":96})");
  EXPECT_EQ(jsonc::decode<std::vector<Seen>>(back), migrated);

  for (const char* missing : {"watts", "firstSeen", "lastSeen"}) {
    auto j = Json::parse(text)[0];
    j.erase(missing);
    EXPECT_THROW(jsonc::decode<Seen>(j), jsonc::DecodingError) << missing;
  }
  // A date that is there but unreadable throws too; it is not replaced by a default.
  auto badDate = Json::parse(text)[0];
  badDate["lastSeen"] = "yesterday";
  EXPECT_THROW(jsonc::decode<Seen>(badDate), jsonc::DecodingError);
}

// The second argument is a key to leave out: without "b" the answer drops from 96 to 60. With
// nothing left the result is empty, not 0.
TEST(ChargerMemory, BiggestWatts) {
  const Date t(1'780'000'000);
  const std::vector<Seen> list{{"a", 60, t, t}, {"b", 96, t, t}, {"c", 30, t, t}};
  EXPECT_EQ(ChargerMemory::biggestWatts(list, std::nullopt), 96);
  EXPECT_EQ(ChargerMemory::biggestWatts(list, std::string("b")), 60);
  EXPECT_EQ(ChargerMemory::biggestWatts({}, std::nullopt), std::nullopt);
  EXPECT_EQ(ChargerMemory::biggestWatts({{"a", 60, t, t}}, std::string("a")), std::nullopt);
}

// The arguments are the snapshot before, the one now, the plug-in time known so far and the
// current time. The time restarts when power arrives or the charger changes; otherwise the known
// value is passed on.
TEST(ChargerMemory, PluggedInAt) {
  const Date was(1'779'999'000), now(1'780'000'000);
  auto battery = onPower(50, false);
  battery.pluggedIn = false;
  auto plugged = [](std::optional<Adapter> a) {
    auto s = onPower(50, true);
    s.adapter = std::move(a);
    return s;
  };
  using ChargerMemory::pluggedInAt;
  // Without an earlier snapshot there is no change to see, so the known time stands.
  EXPECT_EQ(pluggedInAt(std::nullopt, plugged(adapter(60, "a")), was, now), was);
  EXPECT_EQ(pluggedInAt(battery, plugged(adapter(60, "a")), was, now), now);
  EXPECT_EQ(pluggedInAt(plugged(adapter(60, "a")), plugged(adapter(60, "a")), was, now), was);
  // Still on the same charger with no known start: the time stays unknown, as `now` would claim a
  // plug-in that was not seen.
  EXPECT_EQ(pluggedInAt(plugged(adapter(60, "a")), plugged(adapter(60, "a")), std::nullopt, now), std::nullopt);
  // The same key with other watts counts as another charger, and so does another key with the same
  // watts.
  EXPECT_EQ(pluggedInAt(plugged(adapter(60, "a")), plugged(adapter(96, "a")), was, now), now);
  EXPECT_EQ(pluggedInAt(plugged(adapter(60, "a")), plugged(adapter(60, "b")), was, now), now);
  EXPECT_EQ(pluggedInAt(plugged(adapter(60, "a")), battery, was, now), was);
  // Adapter details that turn up later, while power was already connected, are not a new plug-in.
  EXPECT_EQ(pluggedInAt(plugged(std::nullopt), plugged(adapter(60, "a")), was, now), was);
}

// MARK: ChargerReport

BatterySnapshot pluggedWith(Adapter a) {
  auto s = onPower(50, true);
  s.adapter = std::move(a);
  return s;
}

TEST(ChargerReport, NoReportWithoutAUsableAdapter) {
  // Three ways to have nothing to grade: an adapter but no power, power but no adapter, and an
  // adapter of 0 W.
  auto s = pluggedWith(adapter(60, "a"));
  s.pluggedIn = false;
  EXPECT_EQ(ChargerReport::make(s, {}, "Mac15,8"), std::nullopt);
  EXPECT_EQ(ChargerReport::make(onPower(50, true), {}, "Mac15,8"), std::nullopt);
  EXPECT_EQ(ChargerReport::make(pluggedWith(adapter(0, "a")), {}, "Mac15,8"), std::nullopt);
}

TEST(ChargerReport, GradesTheBestWattsAgainstTheModel) {
  // Mac15,8 wants 70 W.
  const std::pair<int, ChargerVerdict> cases[] = {
      {70, ChargerVerdict::plenty}, {53, ChargerVerdict::enough}, {52, ChargerVerdict::slow},
      {35, ChargerVerdict::slow},   {34, ChargerVerdict::tooSmall},
  };
  // The steps lie at the full, three quarters and half of the wanted watts. Of 70 W, three
  // quarters are 52.5, so 53 is enough and 52 slow; half is 35, so 34 is too small.
  for (auto [best, verdict] : cases) {
    // The reported 30 W stays the same in each round, so only `best` can move the verdict. The
    // empty list keeps the fallback out of it.
    auto report = ChargerReport::make(pluggedWith(adapter(30, "a", best)), {}, "Mac15,8");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->verdict, verdict) << best;
    EXPECT_EQ(report->power, (MacPower{70, 96}));
  }
  // Reported 30 W, offering 65 W: graded at 65.
  EXPECT_EQ(ChargerReport::make(pluggedWith(adapter(30, "a", 65)), {}, "Mac15,8")->verdict, ChargerVerdict::enough);
}

TEST(ChargerReport, FallsBackToTheBiggestOtherCharger) {
  const Date t(1'780'000'000);
  // The model is unknown, so the adapter is measured against three quarters of the biggest other
  // charger: 96 W gives 72, where 72 passes and 71 does not. Counting its own 200 W would raise
  // the bar to 150 and fail both.
  const std::vector<Seen> seen{{"self", 200, t, t}, {"big", 96, t, t}};
  EXPECT_EQ(ChargerReport::make(pluggedWith(adapter(60, "self", 72)), {}, "Unknown1,1")->verdict,
            ChargerVerdict::unknown);
  const auto at72 = ChargerReport::make(pluggedWith(adapter(60, "self", 72)), seen, "Unknown1,1");
  EXPECT_EQ(at72->verdict, ChargerVerdict::unknown);
  EXPECT_EQ(at72->biggestSeenW, 96);  // its own entry (200 W) does not count
  EXPECT_EQ(ChargerReport::make(pluggedWith(adapter(60, "self", 71)), seen, "Unknown1,1")->verdict,
            ChargerVerdict::fallbackSeen);
}

TEST(ChargerReport, BiggerOnFile) {
  // Builds the report directly, with 96 W as the biggest seen, to test the method apart from
  // `make`.
  const auto report = [](int best, std::optional<MacPower> power) {
    return ChargerReport{adapter(best, "a"), ChargerVerdict::unknown, power, 96};
  };
  // With a known model the bar is what it wants: 60 W is short of 70 but meets 60. Without one it
  // is three quarters of 96, so 60 is short and 72 is not.
  EXPECT_EQ(report(60, MacPower{70, 96}).biggerOnFileW(), 96);
  EXPECT_EQ(report(60, MacPower{60, 96}).biggerOnFileW(), std::nullopt);
  EXPECT_EQ(report(60, std::nullopt).biggerOnFileW(), 96);
  EXPECT_EQ(report(72, std::nullopt).biggerOnFileW(), std::nullopt);
  EXPECT_EQ((ChargerReport{adapter(10, "a"), ChargerVerdict::unknown, std::nullopt, std::nullopt}.biggerOnFileW()),
            std::nullopt);
}

TEST(ChargerReport, VerdictAttentionAndCaption) {
  for (auto v : {ChargerVerdict::slow, ChargerVerdict::tooSmall, ChargerVerdict::fallbackSeen})
    EXPECT_TRUE(needsAttention(v));
  for (auto v : {ChargerVerdict::plenty, ChargerVerdict::enough, ChargerVerdict::unknown})
    EXPECT_FALSE(needsAttention(v));

  const Date now(1'780'000'000);
  // The caption lasts ten minutes, the 600th second excluded. A start 30 s ahead, as after a clock
  // change, still shows it; an unknown start does not.
  EXPECT_TRUE(ChargerReport::showsCaption(now - 599, now));
  EXPECT_FALSE(ChargerReport::showsCaption(now - 600, now));
  EXPECT_TRUE(ChargerReport::showsCaption(now + 30, now));
  EXPECT_FALSE(ChargerReport::showsCaption(std::nullopt, now));
}

}  // namespace
