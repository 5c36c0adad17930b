#include <gtest/gtest.h>

#include <cmath>

#include "texts/MeaningHeat.hpp"

namespace {

using HeatCheck::Cause;

HeatCheck::Report report(Cause cause, double watts, std::optional<double> total, bool inFront = false,
                         std::optional<double> gpuBusy = {}) {
  HeatCheck::Report r;
  r.cause = std::move(cause);
  r.watts = watts;
  r.totalWatts = total;
  r.inFront = inFront;
  r.gpuBusy = gpuBusy;
  return r;
}

TEST(MeaningHeat, PowerSentence) {
  const auto app = Cause::app("Zoom", "us.zoom");
  EXPECT_EQ(Meaning::Heat::share(report(app, 12, 20)), "About 12 W of the 20 W your Mac is using.");
  EXPECT_EQ(Meaning::Heat::share(report(app, 6, 20)), "Your Mac is using 20 W.");
  EXPECT_EQ(Meaning::Heat::share(report(app, 8, 20)), "About 8 W of the 20 W your Mac is using.");
  EXPECT_EQ(Meaning::Heat::share(report(app, 25, 20)), "About 25 W.");
  EXPECT_EQ(Meaning::Heat::share(report(Cause::warmFromCharging(), 0, std::nullopt)), "");
  EXPECT_EQ(Meaning::Heat::detail(report(Cause::warmFromCharging(), 0, std::nullopt)),
            "The battery takes in power faster when it’s low, and that makes heat. It cools once it’s fuller.");
  EXPECT_EQ(Meaning::Heat::share(report(Cause::graphics("Game", {}), 4, 20, false, 0.625)),
            "The graphics chip is busy 63% of the time.");
  EXPECT_EQ(Meaning::Heat::share(report(Cause::graphics("Game", {}), 4, std::nullopt)), "About 4 W.");
  EXPECT_EQ(Meaning::Heat::share(report(Cause::manySmall({"A"}), 9.5, std::nullopt)), "About 9.5 W.");
}

// A busy share read back from "heatlog.json" may be any number.
TEST(MeaningHeat, GraphicsShareFromOutside) {
  const struct {
    double busy;
    const char* text;
  } cases[] = {{1e300, "The graphics chip is busy 100% of the time."},
               {1.004, "The graphics chip is busy 100% of the time."},
               {-1e300, "The graphics chip is busy 0% of the time."},
               {std::nan(""), "The graphics chip is busy 0% of the time."}};
  for (const auto& c : cases)
    EXPECT_EQ(Meaning::Heat::share(report(Cause::graphics("Game", {}), 4, 20, false, c.busy)), c.text) << c.busy;
}

TEST(MeaningHeat, TitlesAdviceAndButtons) {
  EXPECT_EQ(Meaning::Heat::title(report(Cause::nothingStandsOut(), 0, {})), Meaning::Heat::hot());
  EXPECT_EQ(Meaning::Heat::title(report(Cause::busyTab("Chrome"), 0, {})), "A tab in Chrome is working hard");
  EXPECT_NE(Meaning::Heat::fix(report(Cause::graphics("Game", {}), 0, {}, true)),
            Meaning::Heat::fix(report(Cause::graphics("Game", {}), 0, {}, false)));
  EXPECT_EQ(Meaning::Heat::fix(report(Cause::busyTab("Chrome"), 0, {}, true)),
            Meaning::Heat::fix(report(Cause::busyTab("Chrome"), 0, {}, false)));
  EXPECT_EQ(Meaning::Heat::fix(report(Cause::graphicsRestarting("Slack", {}), 0, {})),
            "Quit Slack and open it again. If the heat comes back, turn off “Use graphics acceleration when "
            "available” in Slack’s settings.");
  EXPECT_EQ(Meaning::Heat::button(HeatFix::quit("us.zoom", "Zoom")), "Quit Zoom");
  EXPECT_EQ(Meaning::Heat::button(HeatFix::restartBrowser("b", "Brave")), "Restart Brave");
  EXPECT_EQ(Meaning::Heat::button(HeatFix::lowPower()), "Turn on Low Power Mode");
}

}  // namespace
