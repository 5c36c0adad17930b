/*
 * Pins down the stored and visible forms of an alert and of the two verdict types that rules pass
 * around. Values are turned into JSON, compared as exact text where the file format matters, and
 * read back to the same value. Unknown keys are tolerated, while an unknown kind or a missing
 * required field makes decoding throw.
 */
#include <gtest/gtest.h>

#include "rules/BatteryAlert.hpp"
#include "rules/CalibrationDetector.hpp"
#include "rules/LimitWatchdog.hpp"

namespace {

// The id joins the raw kind and the time in seconds, written with as few decimals as needed but at
// least one: 5 gives "5.0" and 5.25 stays "5.25". Large times must not switch to exponent form.
TEST(BatteryAlert, IdentityUsesShortestSeconds) {
  BatteryAlert a{BatteryAlert::Kind::hot, Date(5), "t", "b", std::nullopt};
  EXPECT_EQ(a.id(), "hot-5.0");
  a.at = Date(5.5);
  EXPECT_EQ(a.id(), "hot-5.5");
  a.kind = BatteryAlert::Kind::limitNotHolding;
  a.at = Date(5.25);
  EXPECT_EQ(a.id(), "limitNotHolding-5.25");
  a.at = Date(1765862400);
  EXPECT_EQ(a.id(), "limitNotHolding-1765862400.0");
}

TEST(BatteryAlert, KindsAndRawValues) {
  EXPECT_EQ(BatteryAlert::allKinds.size(), 22u);
  EXPECT_EQ(rawValue(BatteryAlert::allKinds.front()), "limitNotHolding");
  EXPECT_EQ(rawValue(BatteryAlert::allKinds.back()), "insight");
  // A kind missing from either direction of the name mapping fails here. Matching is
  // case-sensitive, as "Hot" shows below.
  for (auto kind : BatteryAlert::allKinds) EXPECT_EQ(alertKindFromRaw(rawValue(kind)), kind);
  EXPECT_EQ(alertKindFromRaw("Hot"), std::nullopt);
}

TEST(BatteryAlert, JsonRoundTripAndStrictKinds) {
  const BatteryAlert a{BatteryAlert::Kind::weakCharger, Date(1'780'000'000), "t", "b", std::nullopt};
  const Json j = a;
  EXPECT_FALSE(j.contains("technicalBody"));
  EXPECT_EQ(j.get<BatteryAlert>(), a);
  auto withTech = a;
  withTech.technicalBody = "tech";
  EXPECT_EQ(Json(withTech).get<BatteryAlert>(), withTech);

  // One unknown kind rejects the whole array, even though its first entry is valid.
  auto history = Json::array({j, j});
  history[1]["kind"] = "toasty";
  EXPECT_THROW(jsonc::decode<std::vector<BatteryAlert>>(history), jsonc::DecodingError);
}

TEST(BatteryAlert, EventsFileForm) {
  const std::vector<BatteryAlert> history{
      {BatteryAlert::Kind::backgroundDrain, Date(60), "Renderly is busy", "About 3%.", "1.5 Wh."},
      {BatteryAlert::Kind::hot, Date(0), "Running hot", "Heat ages a battery.", std::nullopt}};
  const auto text = Json(history).dump();
  // Keys come out in alphabetical order, times as UTC text, and an absent technicalBody leaves no
  // key at all.
  EXPECT_EQ(text,
            R"([{"at":"1970-01-01T00:01:00Z","body":"About 3%.","kind":"backgroundDrain","technicalBody":"1.5 Wh.",)"
            R"("title":"Renderly is busy"},{"at":"1970-01-01T00:00:00Z","body":"Heat ages a battery.","kind":"hot",)"
            R"("title":"Running hot"}])");
  EXPECT_EQ(Json::parse(text).get<std::vector<BatteryAlert>>(), history);
  auto extra = Json::parse(text);
  extra[1]["seen"] = true;
  EXPECT_EQ(extra.get<std::vector<BatteryAlert>>(), history);
  extra[1].erase("body");
  EXPECT_THROW((void)extra.get<std::vector<BatteryAlert>>(), jsonc::DecodingError);
}

// The fraction is cut, not rounded: .75 becomes .0. An alert's id can therefore differ before and
// after a reload, so ids of fractional times don't match across the file.
TEST(BatteryAlert, ThroughTheFileTheTimeKeepsWholeSeconds) {
  const BatteryAlert a{BatteryAlert::Kind::hot, Date(1'780'000'000.75), "t", "b", std::nullopt};
  const auto back = Json::parse(Json(std::vector<BatteryAlert>{a}).dump()).get<std::vector<BatteryAlert>>();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].id(), "hot-1780000000.0");
  EXPECT_EQ(back[0].at, Date(1'780'000'000));
}

TEST(Verdicts, JsonFormsAndEquality) {
  using W = LimitWatchdog::Verdict;
  using C = CalibrationDetector::Verdict;
  EXPECT_EQ(Json(W::holding()).dump(), R"({"holding":{}})");
  EXPECT_EQ(Json(W::notHolding(Date(0))).dump(), R"({"notHolding":{"since":"1970-01-01T00:00:00Z"}})");
  // A verdict is an object whose single key names the case; the cases with a date carry it inside
  // as "since".
  for (const auto& v : {W::holding(), W::charging(), W::overshootSuspected(Date(60)), W::notHolding(Date(60)), W::ours()})
    EXPECT_EQ(Json(v).get<W>(), v);
  for (const auto& v : {C::normal(), C::suspected(Date(60)), C::confirmed(Date(60)), C::recovered(Date(60))})
    EXPECT_EQ(Json(v).get<C>(), v);
  // The date takes part in equality, so a verdict with a new start counts as a change.
  EXPECT_NE(W::notHolding(Date(60)), W::notHolding(Date(61)));
  EXPECT_TRUE(W::notHolding(Date(1)).isNotHolding());
  EXPECT_TRUE(C::confirmed(Date(1)).isConfirmed());
  EXPECT_FALSE(C::suspected(Date(1)).isConfirmed());
}

}  // namespace
