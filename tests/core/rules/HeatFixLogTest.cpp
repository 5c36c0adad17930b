/*
 * Checks what happens to a finished heat report: which fixes HeatFix::offered derives from its
 * cause, how HeatLog::Row stores it, and how BatteryAlert::runningHot words it. The small report
 * helper fills in a cause and whether the app is in front, and tests add watts and groups where
 * they matter. The log is a plain vector that HeatLog::append returns with the new row at its end.
 */
#include <gtest/gtest.h>

#include "rules/BatteryAlert.hpp"
#include "rules/HeatFix.hpp"
#include "rules/HeatLog.hpp"

namespace {

using HeatCheck::Cause;
// The expected JSON spells out this same moment, so the two have to change together.
constexpr Date T(1'780'000'000);

HeatCheck::Report report(Cause cause, bool inFront = false) {
  HeatCheck::Report r;
  r.cause = std::move(cause);
  r.inFront = inFront;
  r.at = T;
  return r;
}

TEST(HeatFix, OffersOneAppFixThenLowPower) {
  const auto lowPower = HeatFix::lowPower();
  using V = std::vector<HeatFix>;
  // Finder gets no offer to quit. Where both kinds apply, as for Zoom below, the app's own fix
  // comes before low power.
  EXPECT_EQ(HeatFix::offered(report(Cause::app("Finder", "com.apple.finder")), true, false), V{lowPower});
  EXPECT_EQ(HeatFix::offered(report(Cause::app("Zoom", "us.zoom")), true, false),
            (V{HeatFix::quit("us.zoom", "Zoom"), lowPower}));
  EXPECT_EQ(HeatFix::offered(report(Cause::app("Zoom", "us.zoom"), true), false, false), V{});
  EXPECT_EQ(HeatFix::offered(report(Cause::app("tool", std::nullopt)), false, false), V{});
  // Being in front rules out quitting Zoom above but not restarting a browser. The restart offer
  // needs both a browser and a graphics restart: plain graphics in Chrome and a restart in Zoom
  // each give nothing.
  EXPECT_EQ(HeatFix::offered(report(Cause::graphicsRestarting("Chrome", "com.google.Chrome"), true), false, false),
            V{HeatFix::restartBrowser("com.google.Chrome", "Chrome")});
  EXPECT_EQ(HeatFix::offered(report(Cause::graphics("Chrome", "com.google.Chrome"), true), false, false), V{});
  EXPECT_EQ(HeatFix::offered(report(Cause::graphicsRestarting("Zoom", "us.zoom"), true), false, false), V{});
  EXPECT_EQ(HeatFix::offered(report(Cause::graphicsRestarting("Me", "com.quorvane.tidecap")), false, false), V{});
  EXPECT_EQ(HeatFix::offered(report(Cause::busyTab("Chrome")), true, true), V{});
  EXPECT_EQ(HeatFix::offered(report(Cause::nothingStandsOut()), false, false), V{});
}

TEST(HeatLog, KeepsTheLastTwoHundredAndRoundTrips) {
  HeatCheck::Report r = report(Cause::busyTab("Chrome"));
  r.watts = 6.5;
  r.top = {{"Chrome", 6.5, 0.25}};
  // The row flattens the report: the cause is reduced to its kind, so the browser's name survives
  // just in top, and the thermal level is stored as a number.
  const HeatLog::Row row(r, ThermalLevel::serious, true);
  EXPECT_EQ(row.cause, "busyTab");
  EXPECT_EQ(row.thermal, 2);
  const Json j = row;
  EXPECT_EQ(j, Json::parse(R"({"at":"2026-05-28T20:26:40Z","cause":"busyTab","watts":6.5,"inFront":false,
    "top":[{"name":"Chrome","watts":6.5,"graphicsShare":0.25}],"thermal":2,"pluggedIn":true})"));
  EXPECT_EQ(j.get<HeatLog::Row>(), row);
  Json missing = j;
  missing.erase("thermal");
  EXPECT_THROW(missing.get<HeatLog::Row>(), jsonc::DecodingError);

  std::vector<HeatLog::Row> rows;
  // The watts serve as row numbers from 0 to 199. After the append the first row is number 1,
  // which shows that the oldest was dropped.
  for (int i = 0; i < 200; ++i) {
    HeatLog::Row x = row;
    x.watts = i;
    rows.push_back(x);
  }
  HeatLog::Row last = row;
  last.watts = 999;
  auto kept = HeatLog::append(rows, last);
  ASSERT_EQ(kept.size(), 200u);
  EXPECT_EQ(kept.front().watts, 1);
  EXPECT_EQ(kept.back().watts, 999);
  // Below the limit nothing is dropped: 150 + 1 = 151.
  rows.resize(150);
  EXPECT_EQ(HeatLog::append(rows, last).size(), 151u);
}

TEST(HeatLog, RunningHotAlertOfManySmallApps) {
  HeatCheck::Report r = report(Cause::manySmall({"Slack", "Zoom", "Mail"}));
  // A half rounds up in the text, so 10.5 is shown as 11 W.
  r.watts = 10.5;
  const auto alert = BatteryAlert::runningHot(r);
  EXPECT_EQ(alert.kind, BatteryAlert::Kind::runningHot);
  EXPECT_EQ(alert.at, T);
  EXPECT_EQ(alert.title, "A lot of apps are each doing a little");
  EXPECT_EQ(alert.body,
            "The biggest are Slack, Zoom, and Mail. Quitting the ones you aren’t using adds up. About 11 W.");
  EXPECT_EQ(alert.technicalBody, std::nullopt);
}

}  // namespace
