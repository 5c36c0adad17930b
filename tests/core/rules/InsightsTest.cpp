/*
 * Plays timelines of candidate tips through Insights::pick and checks which tip is up and whether
 * it counts as new. The InsightLedger is the whole memory: pick, notNow and acted take one and
 * return the next, and run passes it from tick to tick. Ticks must therefore be in time order, and
 * a ledger returned by one run can be continued by another. The last tests cover the history alert
 * and the JSON form.
 */
#include <gtest/gtest.h>

#include "rules/BatteryAlert.hpp"
#include "rules/Insights.hpp"

namespace {

using K = InsightKind;
constexpr Date T(1'780'000'000);
constexpr double kDay = 86400;

// The title is the kind's raw name, which lets the alert test recognize the tip it came from.
Insight tip(K kind) { return {kind, {std::string(rawValue(kind)), "detail"}, "Act"}; }

// One tick: the candidates that apply, and the tip expected (nothing for none).
struct Tick {
  double at;  // seconds after T
  std::vector<K> candidates;
  std::optional<K> shown;
  bool isNew = false;
  bool blocked = false;
};

InsightLedger run(InsightLedger ledger, const std::vector<Tick>& ticks) {
  for (size_t i = 0; i < ticks.size(); ++i) {
    const auto& t = ticks[i];
    std::vector<Insight> candidates;
    for (auto k : t.candidates) candidates.push_back(tip(k));
    auto p = Insights::pick(candidates, ledger, t.blocked, T + t.at);
    EXPECT_EQ(p.insight ? std::optional<K>(p.insight->kind) : std::nullopt, t.shown) << "tick " << i;
    EXPECT_EQ(p.isNew, t.isNew) << "tick " << i;
    // A tick that brings no new tip must leave the ledger exactly as it was, whether a tip stays
    // up, none applies or tips are blocked.
    if (!p.isNew) {
      EXPECT_EQ(p.ledger, ledger) << "tick " << i;
    }
    ledger = p.ledger;
  }
  return ledger;
}

TEST(Insights, OneNewTipADayUpForADayThenResting) {
  // nightDrain stands first in the list, yet chargerSlower is picked, so the order of the
  // candidates doesn't decide.
  const auto both = std::vector<K>{K::nightDrain, K::chargerSlower};
  auto ledger = run({}, {{0, both, K::chargerSlower, true}});
  EXPECT_EQ(ledger.lastNewAt, T);
  EXPECT_EQ(ledger.entries.at("chargerSlower"), (InsightLedger::Entry{T, std::nullopt, false}));

  // The third and fourth ticks are the same moment, 25 hours after T. Without candidates nothing
  // is shown and nothing recorded; with both, chargerSlower has had its day and is resting, so
  // nightDrain becomes the new tip.
  ledger = run(ledger, {
                           {3600, both, K::chargerSlower},
                           {kDay - 1, both, K::chargerSlower},
                           {kDay + 3600, {}, std::nullopt},
                           {25 * 3600, both, K::nightDrain, true},
                           {26 * 3600, both, K::nightDrain},
                       });
  // Up for a day and rested for seven: chargerSlower is back as new from T + 8 days.
  run(ledger, {
                  {8 * kDay - 1, {K::chargerSlower}, std::nullopt},
                  {8 * kDay, {K::chargerSlower}, K::chargerSlower, true},
              });
}

TEST(Insights, PaceHoldsBackANewTip) {
  auto ledger = run({}, {{0, {K::drainFast}, K::drainFast, true}});
  // Acting on the tip takes it down but doesn't reset the pace. At 12 hours another tip still has
  // to wait, and exactly one day after the last new one it may appear.
  ledger = Insights::acted(K::drainFast, ledger, T + 3600);
  run(ledger, {
                  {12 * 3600, {K::nightDrain}, std::nullopt},
                  {kDay, {K::nightDrain}, K::nightDrain, true},
              });
}

TEST(Insights, OneTimeOffersAreUpForADayAtMost) {
  // Once its day is over the offer is finished for good. After 30 days it is still gone, where an
  // ordinary tip would be back after seven days of rest.
  auto ledger = run({}, {
                            {0, {K::smartOffer}, K::smartOffer, true},
                            {kDay - 1, {K::smartOffer}, K::smartOffer},
                            {kDay, {K::smartOffer}, std::nullopt},
                            {30 * kDay, {K::smartOffer}, std::nullopt},
                        });
  // Both answers have the same signature and the same effect on a one-time offer: done, with no
  // rest period. The tip was never shown here, so answering also has to create its entry.
  for (auto answer : {&Insights::notNow, &Insights::acted}) {
    auto done = answer(K::devicesTip, ledger, T);
    EXPECT_EQ(done.entries.at("devicesTip"), (InsightLedger::Entry{std::nullopt, std::nullopt, true}));
    EXPECT_EQ(done.lastNewAt, ledger.lastNewAt);
    run(done, {{60 * kDay, {K::devicesTip}, std::nullopt}});
  }
}

TEST(Insights, AnswersRestATipAndThenItIsAsIfNeverShown) {
  auto ledger = run({}, {{0, {K::drainFast}, K::drainFast, true}});
  ledger = Insights::notNow(K::drainFast, ledger, T + 3600);
  // The rest of 14 days counts from the answer, not from when the tip appeared. shownAt is
  // cleared, so the tip can later start a full new day.
  EXPECT_EQ(ledger.entries.at("drainFast"), (InsightLedger::Entry{std::nullopt, T + 3600 + 14 * kDay, false}));
  run(ledger, {
                  {2 * kDay, {K::drainFast}, std::nullopt},
                  {14 * kDay + 3599, {K::drainFast}, std::nullopt},
                  {14 * kDay + 3600, {K::drainFast}, K::drainFast, true},
              });
  // Acting on a tip rests it for seven days, half as long as putting it off.
  EXPECT_EQ(Insights::acted(K::nightDrain, {}, T).entries.at("nightDrain").restUntil, T + 7 * kDay);
}

TEST(Insights, BlockedShowsNothingAndKeepsTheLedger) {
  EXPECT_TRUE(Insights::blocked(true, false));
  EXPECT_TRUE(Insights::blocked(false, true));
  EXPECT_FALSE(Insights::blocked(false, false));
  auto ledger = run({}, {{0, {K::chargerSlower}, K::chargerSlower, true}});
  // Blocking hides even a tip that is already up, and the next line shows that it also holds back
  // a new one.
  run(ledger, {{60, {K::chargerSlower}, std::nullopt, false, true}});
  run({}, {{60, {K::nightDrain}, std::nullopt, false, true}});
}

TEST(Insights, AlertForTheHistory) {
  const auto a = BatteryAlert::insight(tip(K::nightDrain), T);
  EXPECT_EQ(a, (BatteryAlert{BatteryAlert::Kind::insight, T, "nightDrain", "detail", std::nullopt}));
}

TEST(Insights, InsightsJson) {
  InsightLedger ledger;
  // One entry each for a shown, a finished and a resting tip. Absent dates are left out of the
  // JSON, while done is written even when false.
  ledger.entries["chargerSlower"] = {Date(60), std::nullopt, false};
  ledger.entries["devicesTip"] = {std::nullopt, std::nullopt, true};
  ledger.entries["retiredTip"] = {std::nullopt, Date(120), false};
  ledger.lastNewAt = Date(60);
  EXPECT_EQ(Json(ledger).dump(),
            R"({"entries":{"chargerSlower":{"done":false,"shownAt":"1970-01-01T00:01:00Z"},)"
            R"("devicesTip":{"done":true},"retiredTip":{"done":false,"restUntil":"1970-01-01T00:02:00Z"}},)"
            R"("lastNewAt":"1970-01-01T00:01:00Z"})");
  EXPECT_EQ(Json::parse(Json(ledger).dump()).get<InsightLedger>(), ledger);
  EXPECT_EQ(Json(InsightLedger{}).dump(), R"({"entries":{}})");
  // A missing entries key reads as an empty ledger, but an entry without done is refused.
  EXPECT_EQ(Json::object().get<InsightLedger>(), InsightLedger{});
  EXPECT_THROW((void)Json::parse(R"({"entries": {"drainFast": {"shownAt": "1970-01-01T00:01:00Z"}}})")
                   .get<InsightLedger>(),
               jsonc::DecodingError);
  EXPECT_EQ(Json(K::smartOffer), "smartOffer");
  // Names must match exactly, including the case of the first letter.
  EXPECT_THROW((void)Json("SmartOffer").get<K>(), jsonc::DecodingError);
}

}  // namespace
