/*
 * Checks the exact English wording of the battery report by comparing whole strings, so a changed
 * space or comma fails. The limit line, the sentences built around a figure and the computer's
 * label are each asked for directly. The last test swaps the string table to tell translated texts
 * from fixed ones.
 */
#include <gtest/gtest.h>

#include "texts/MeaningReport.hpp"

namespace {

TEST(MeaningReport, LimitLine) {
  const std::string watched = "Zerith has watched this battery since March 1, 2026.";
  EXPECT_EQ(Meaning::Report::limit(LimitState::unavailable("no service"), watched),
            "Charge limit: couldn't be read when this report was made. " + watched);
  // The 80 held by the off state is not printed; only the state in use shows a percentage.
  EXPECT_EQ(Meaning::Report::limit(LimitState::off(80), watched), "Charge limit: off when this report was made. " + watched);
  EXPECT_EQ(Meaning::Report::limit(LimitState::on(80), ""), "Charge limit in use: 80%.");
}

TEST(MeaningReport, SentencesWithFigures) {
  EXPECT_EQ(Meaning::Report::cyclesOf(1234, 1000), "1,234 of 1,000");
  EXPECT_EQ(Meaning::Report::monthAbove80("12 h"), "12 h above 80%");
  EXPECT_EQ(Meaning::Report::monthSoFar("March 2026"), "March 2026 so far");
  EXPECT_EQ(Meaning::Report::chartCaption(90), "Health over the last 90 days, as a 7-day median.");
  EXPECT_EQ(Meaning::Report::footer("1.4.2"),
            "Generated on this computer by Zerith 1.4.2 (Quorvane LLC). Figures are read from the battery controller.");
  EXPECT_EQ(Meaning::Report::fileName("2026-12-15"), "Zerith battery health report 2026-12-15.pdf");
}

TEST(MeaningReport, ComputerLabelIsNotTranslated) {
  // Installed tables stay in force between calls, so the empty table further down brings the
  // defaults back for whatever runs next.
  Meaning::installTable("en", {{"report.title", "Akku-Bericht"}});
  EXPECT_EQ(Meaning::Report::title(), "Akku-Bericht");
  EXPECT_EQ(Meaning::Report::mac(), "Computer");
  EXPECT_EQ(Meaning::Diagnostics::mac(), "Computer");
  Meaning::installTable("en", {});
  EXPECT_EQ(Meaning::Diagnostics::level(), "Explanations");
}

}  // namespace
