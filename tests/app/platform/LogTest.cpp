/*
 * Logs through real category loggers and checks both places a line ends up: standard error,
 * captured through GoogleTest, and the record read back with Log::recent(). That record is shared
 * by all categories and outlives a test, so each test that reads it calls clearRecent() first and
 * can then assert exact counts and positions. Capture starts before the first line is logged and
 * ends before the text is examined.
 */
#include <gtest/gtest.h>

#include "platform/Log.hpp"

TEST(Log, CategoryLinesGoToStandardErrorAndTheRunRecord) {
  Log::clearRecent();
  auto poller = Log::category("poller");
  EXPECT_EQ(Log::category("poller"), poller);
  EXPECT_NE(Log::category("store"), poller);

  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  poller->error("tick {} failed", 3);
  Log::category("notify")->info("posted");
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("com.quorvane.tidecap[poller] tick 3 failed"), std::string::npos) << err;
  const auto lines = Log::recent();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].category, "poller");
  EXPECT_EQ(lines[0].message, "tick 3 failed");
  EXPECT_EQ(lines[0].level, spdlog::level::err);
  EXPECT_EQ(lines[1].category, "notify");
  EXPECT_LE(lines[0].time, lines[1].time);
}

TEST(Log, RunRecordKeepsOnlyTheNewestLines) {
  Log::clearRecent();
  auto log = Log::category("switches");
  testing::internal::CaptureStderr();
  for (std::size_t i = 0; i < Log::kKeptLines + 5; ++i) log->info("line {}", i);
  testing::internal::GetCapturedStderr();
  const auto lines = Log::recent();
  ASSERT_EQ(lines.size(), Log::kKeptLines);
  EXPECT_EQ(lines.front().message, "line 5");
  EXPECT_EQ(lines.back().message, "line " + std::to_string(Log::kKeptLines + 4));
}

TEST(Log, PrivateValuesShowOnStandardErrorButNotInTheRecord) {
  Log::clearRecent();
  testing::internal::CaptureStderr();
  Log::category("calendar")->info("event {} from {}", Log::priv("Trip to Anna's"), Log::priv("/home/anna/cal.ics"));
  // Marker characters inside a value cannot end its mark early.
  Log::category("devices")->info("device {}", Log::priv("Phone\x1f of anna"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("event Trip to Anna's from /home/anna/cal.ics"), std::string::npos) << err;
  EXPECT_EQ(err.find('\x1e'), std::string::npos);
  const auto lines = Log::recent();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].message, "event <private> from <private>");
  EXPECT_EQ(lines[1].message, "device <private>");
  // A mark left open hides the rest of the line.
  EXPECT_EQ(Log::recorded("a \x1e" "b c"), "a <private>");
  // For standard error both marker characters are dropped and the text between them stays, where
  // recorded() puts <private> in its place.
  EXPECT_EQ(Log::shown("a \x1e" "b\x1f c"), "a b c");
}
