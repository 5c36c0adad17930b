/*
 * Checks the record of when the computer was unplugged and when it came back to power. Each step
 * compares the previous and current plug states: going off power appends an entry, and coming back
 * fills in the return time of the newest one if it is still open. Further tests cover the limit on
 * entries, short swaps and the JSON form.
 */
#include <gtest/gtest.h>

#include "ledgers/DepartureLedger.hpp"
#include "model/BatterySnapshot.hpp"

namespace {

using Unplug = DepartureLedger::Unplug;
// The JSON test spells this moment out as text, so changing it means changing those strings too.
const Date T(1'780'000'000);

BatterySnapshot plugged(bool on) {
  BatterySnapshot s;
  s.pluggedIn = on;
  return s;
}

TEST(DepartureLedger, StepAppendsAndClosesOnlyTheNewestUnplug) {
  DepartureLedger empty;
  // The first reading after launch changes nothing.
  EXPECT_EQ(DepartureLedger::step(empty, std::nullopt, plugged(false), std::nullopt, T), empty);
  // Back on power with nothing open: no change.
  EXPECT_EQ(DepartureLedger::step(empty, plugged(false), plugged(true), T - 60, T), empty);

  // An unplug is marked afterWake when the last reading is more than 90 seconds old or there was
  // none.
  const struct {
    std::optional<Date> lastTick;
    bool afterWake;
  } gaps[] = {{T - 60, false}, {T - 90, false}, {T - 91, true}, {std::nullopt, true},
              {T + 30, false}};  // a clock set back is no gap
  for (const auto& g : gaps) {
    const auto l = DepartureLedger::step(empty, plugged(true), plugged(false), g.lastTick, T);
    EXPECT_EQ(l.unplugs, (std::vector<Unplug>{{T, g.afterWake, std::nullopt}}));
  }

  // Two unplugs without a plug-in between: the return closes the newer one only.
  auto l = DepartureLedger::step(empty, plugged(true), plugged(false), T - 60, T);
  l = DepartureLedger::step(l, plugged(true), plugged(false), T + 940, T + 1000);
  l = DepartureLedger::step(l, plugged(false), plugged(true), T + 1940, T + 2000);
  ASSERT_EQ(l.unplugs.size(), 2u);
  EXPECT_EQ(l.unplugs[0].backAt, std::nullopt);
  EXPECT_EQ(l.unplugs[1].backAt, T + 2000);
  // Already closed: a second return changes nothing; steady readings neither.
  EXPECT_EQ(DepartureLedger::step(l, plugged(false), plugged(true), T + 2940, T + 3000), l);
  EXPECT_EQ(DepartureLedger::step(l, plugged(true), plugged(true), T + 2940, T + 3000), l);
}

TEST(DepartureLedger, KeepsTheLatest400) {
  DepartureLedger l;
  for (int i = 0; i < 400; ++i) l.unplugs.push_back({T + i, false, T + i + 10});
  // Entry 401 pushes out the oldest, at T, so T + 1 becomes the first.
  l = DepartureLedger::step(l, plugged(true), plugged(false), T + 1000, T + 1030);
  ASSERT_EQ(l.unplugs.size(), 400u);
  EXPECT_EQ(l.unplugs.front().at, T + 1);
  EXPECT_EQ(l.unplugs.back().at, T + 1030);
}

TEST(DepartureLedger, SwapIsAShortUnplug) {
  // Under 1200 seconds away is a swap; exactly 1200 is not, nor is an unplug still open.
  EXPECT_TRUE((Unplug{T, false, T + 1199}).isSwap());
  EXPECT_FALSE((Unplug{T, false, T + 1200}).isSwap());
  EXPECT_FALSE((Unplug{T, false, std::nullopt}).isSwap());
}

TEST(DepartureLedger, DeparturesJsonRoundTrips) {
  DepartureLedger l{{{T, true, std::nullopt}, {T + 86400, false, T + 90000}}};
  const Json j = l;
  // An open unplug is written without "backAt" rather than with a null.
  EXPECT_EQ(j.dump(),
            R"({"unplugs":[{"afterWake":true,"at":"2026-05-28T20:26:40Z"},)"
            R"({"afterWake":false,"at":"2026-05-29T20:26:40Z","backAt":"2026-05-29T21:26:40Z"}]})");
  EXPECT_EQ(j.get<DepartureLedger>(), l);
  EXPECT_EQ(Json::parse("{}").get<DepartureLedger>(), DepartureLedger{});
  // A missing list reads as an empty ledger, but an entry without "afterWake" is an error.
  EXPECT_THROW(Json::parse(R"({"unplugs":[{"at":"2026-05-28T20:26:40Z"}]})").get<DepartureLedger>(),
               jsonc::DecodingError);
}

}  // namespace
