/*
 * Builds small heat reports and checks the text made from them: the power sentence, the title, the
 * advice and the button labels. The cause decides most of the wording, the watts and the graphics
 * share feed the power sentence, and the in-front flag changes the advice for some causes. A
 * helper fills each report, so a test states just the fields it depends on. Expected texts are
 * written out in full, typographic quotes included, so any change in wording shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "texts/MeaningHeat.hpp"

namespace {

using HeatCheck::Cause;

// The defaults describe an app in the background with no graphics reading. gpuBusy is a fraction,
// so 0.625 stands for 62.5 percent, and an empty total means the computer's overall draw isn't
// known.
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

// For a single app the share of the total decides: 8 of 20 W is 40 percent and is named, 6 of 20 W
// is 30 percent and gives way to the total. The cut-off lies somewhere between these two.
TEST(MeaningHeat, PowerSentence) {
  const auto app = Cause::app("Zoom", "us.zoom");
  EXPECT_EQ(Meaning::Heat::share(report(app, 12, 20)), "About 12 W of the 20 W your computer is using.");
  EXPECT_EQ(Meaning::Heat::share(report(app, 6, 20)), "Your computer is using 20 W.");
  EXPECT_EQ(Meaning::Heat::share(report(app, 8, 20)), "About 8 W of the 20 W your computer is using.");
  // An app figure above the total can't be a share of it, so the total is left out instead of
  // printing "25 W of the 20 W".
  EXPECT_EQ(Meaning::Heat::share(report(app, 25, 20)), "About 25 W.");
  // With no figure to give, the sentence is empty, and the detail text then has to be the advice
  // alone, with no stray space in front.
  EXPECT_EQ(Meaning::Heat::share(report(Cause::warmFromCharging(), 0, std::nullopt)), "");
  EXPECT_EQ(Meaning::Heat::detail(report(Cause::warmFromCharging(), 0, std::nullopt)),
            "The battery takes in power faster when it’s low, and that makes heat. It cools once it’s fuller.");
  // A graphics reading takes the place of the watts: 0.625 is 62.5 percent and rounds up to 63.
  // Without that reading and without a total, the next check falls back to the app's own watts.
  EXPECT_EQ(Meaning::Heat::share(report(Cause::graphics("Game", {}), 4, 20, false, 0.625)),
            "The graphics chip is busy 63% of the time.");
  EXPECT_EQ(Meaning::Heat::share(report(Cause::graphics("Game", {}), 4, std::nullopt)), "About 4 W.");
  // The half watt survives here, where the whole figures above print without decimals.
  EXPECT_EQ(Meaning::Heat::share(report(Cause::manySmall({"A"}), 9.5, std::nullopt)), "About 9.5 W.");
  // Many small apps, charging and nothing in particular name the total even where one app would get a share.
  EXPECT_EQ(Meaning::Heat::share(report(Cause::manySmall({"A"}), 12, 20)), "Your computer is using 20 W.");
  EXPECT_EQ(Meaning::Heat::share(report(Cause::warmFromCharging(), 12, 20)), "Your computer is using 20 W.");
  EXPECT_EQ(Meaning::Heat::share(report(Cause::nothingStandsOut(), 12, 20)), "Your computer is using 20 W.");
  // When nothing stands out, 12 W can't be pinned on anyone, so without a total there is no
  // sentence. The many-apps cause above does print its own watts in that situation.
  EXPECT_EQ(Meaning::Heat::share(report(Cause::nothingStandsOut(), 12, std::nullopt)), "");
}

TEST(MeaningHeat, TitleAndAdviceOfEveryCause) {
  struct Row {
    Cause cause;
    bool inFront;
    std::string title;
    std::string fix;
  };
  // The app and graphics causes appear twice because their advice depends on whether the app is in
  // front: someone using it is told the work will end, otherwise the advice is to quit or close
  // it. The many-apps row has three names to pin down how a list is joined, with a comma before
  // "and".
  const Row rows[] = {
      {Cause::graphicsRestarting("Slack", {}), false, "Slack keeps restarting its graphics",
       "Quit Slack and open it again. If the heat comes back, turn off “Use graphics acceleration when available” "
       "in Slack’s settings."},
      {Cause::busyTab("Chrome"), false, "A tab in Chrome is working hard",
       "Open Chrome’s Task Manager to see which tab or extension it is, and end it there."},
      {Cause::app("Zoom", "us.zoom"), true, "Zoom is working hard",
       "It’s the app you’re using, so this may be work you asked for, like an export or a build. It calms down when "
       "that’s done."},
      {Cause::app("Zoom", "us.zoom"), false, "Zoom is working hard", "If you aren’t using it right now, quit it."},
      {Cause::graphics("Game", {}), true, "Game is keeping the graphics chip busy",
       "It’s the app you’re using. Video, games and 3D are heavy on graphics, and it calms down when you stop."},
      {Cause::graphics("Game", {}), false, "Game is keeping the graphics chip busy",
       "Video, games and busy web pages do this. If you don’t need what it’s showing, close that window or quit it."},
      {Cause::manySmall({"Mail", "Music", "Notes"}), false, "A lot of apps are each doing a little",
       "The biggest are Mail, Music, and Notes. Quitting the ones you aren’t using adds up."},
      {Cause::webPages(), false, "A web page is working hard",
       "Close the tabs you aren’t using, starting with ones that play video or move."},
      {Cause::iCloudSync(), false, "Your cloud sync client is syncing a lot of files",
       "It settles once your files are up to date. A folder that changes all the time, like a downloads or build "
       "folder inside the synced folder, keeps it busy."},
      {Cause::spotlight(), false, "The desktop's file indexer is indexing your files",
       "This happens after a system update or a big copy, and it settles on its own."},
      {Cause::photos(), false, "Your photo app is scanning your library",
       "It works hardest on the charger and settles on its own."},
      {Cause::warmFromCharging(), false, "Your computer is warm from charging",
       "The battery takes in power faster when it’s low, and that makes heat. It cools once it’s fuller."},
      {Cause::nothingStandsOut(), false, "Your computer is working hard",
       "No single app stands out. Lots of apps sharing the work, a soft surface under the computer or a warm room can "
       "do it."},
  };
  for (const auto& row : rows) {
    // No watts and no total are given, so titles and advice have to come out whole without any
    // power figure.
    const auto r = report(row.cause, 0, {}, row.inFront);
    EXPECT_EQ(Meaning::Heat::title(r), row.title) << row.title;
    // Rows for the same app share a title, so the message adds the in-front mark to tell them
    // apart.
    EXPECT_EQ(Meaning::Heat::fix(r), row.fix) << row.title << (row.inFront ? ", in front" : "");
  }
}

// A busy share read back from "heatlog.json" may be any number.
TEST(MeaningHeat, GraphicsShareFromOutside) {
  // The share has to be limited to 0 to 100 percent before it becomes a whole number, because
  // converting a double that doesn't fit an integer type is undefined in C++. 1e300 ends at 100
  // and -1e300 at 0. NaN compares false with everything, so a plain range check can let it
  // through; it has to read as 0.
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
  // The title used when nothing stands out and the general "hot" text must stay the same string.
  EXPECT_EQ(Meaning::Heat::title(report(Cause::nothingStandsOut(), 0, {})), Meaning::Heat::hot());
  EXPECT_EQ(Meaning::Heat::title(report(Cause::busyTab("Chrome"), 0, {})), "A tab in Chrome is working hard");
  EXPECT_NE(Meaning::Heat::fix(report(Cause::graphics("Game", {}), 0, {}, true)),
            Meaning::Heat::fix(report(Cause::graphics("Game", {}), 0, {}, false)));
  // A busy tab gets the same advice in front or behind, unlike the graphics cause just above.
  EXPECT_EQ(Meaning::Heat::fix(report(Cause::busyTab("Chrome"), 0, {}, true)),
            Meaning::Heat::fix(report(Cause::busyTab("Chrome"), 0, {}, false)));
  EXPECT_EQ(Meaning::Heat::fix(report(Cause::graphicsRestarting("Slack", {}), 0, {})),
            "Quit Slack and open it again. If the heat comes back, turn off “Use graphics acceleration when "
            "available” in Slack’s settings.");
  // The identifier comes first and the name second, and the label must show the name. Both are
  // strings, so a swap would compile.
  EXPECT_EQ(Meaning::Heat::button(HeatFix::quit("us.zoom", "Zoom")), "Quit Zoom");
  EXPECT_EQ(Meaning::Heat::button(HeatFix::restartBrowser("b", "Brave")), "Restart Brave");
  EXPECT_EQ(Meaning::Heat::button(HeatFix::lowPower()), "Turn on Power Saver");
}

}  // namespace
