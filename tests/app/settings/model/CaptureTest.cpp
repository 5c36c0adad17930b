/*
 * Checks how a battery reading becomes text: rows for the screen and one JSON line for a log file.
 * Most tests start from the fixture's reading and change only the fields they are about. The file
 * tests then go the way a click does: fileFor picks the path, recordLine makes the line and append
 * writes it, with the result read back byte for byte.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/platform/TempDir.hpp"
#include "app/settings/model/CaptureFixture.hpp"
#include "settings/model/Capture.hpp"

namespace {

BatterySnapshot reading() { return captureReading(); }

// Binary mode keeps the bytes as they are on disk, so line ends are compared too. A file that
// can't be opened gives an empty string instead of an error.
std::string read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(Capture, BitLists) {
  struct Case {
    std::uint64_t code;
    const char* bits;
  };
  // Bits are listed from the lowest up: 136 is 128 + 8, so bits 3 and 7. Bit 63 checks that the
  // full unsigned 64-bit range is read.
  const Case cases[] = {{0, "none"}, {136, "3,7"}, {1, "0"}, {std::uint64_t(1) << 63, "63"},
                        {(std::uint64_t(1) << 63) | 5, "0,2,63"}};
  for (const Case& c : cases) EXPECT_EQ(Capture::bits(c.code), c.bits) << c.code;
}

TEST(Capture, ReadoutRows) {
  const auto rows = Capture::readout(reading(), {true, 3});
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"NotChargingReason", "136  (bits 3,7)"}));
  EXPECT_EQ(rows[1].second, "0  (bits none)");
  EXPECT_EQ(rows[2].second, "12 s, thermal nominal");
  EXPECT_EQ(rows[3].second, "80%, plugged true, charging false, full false");
  EXPECT_EQ(rows[4].second, "on(80)");
  EXPECT_EQ(rows[5].second, "65 W USB-C <b>PD</b>");
  EXPECT_EQ(rows[6].second, "true, smart charging state 3");
  EXPECT_EQ(rows[7].first, "Decoded");
  auto bare = reading();
  bare.adapter.reset();
  EXPECT_EQ(Capture::readout(bare, {})[5].second, "none");
  EXPECT_EQ(Capture::readout(bare, {})[6].second, "false, smart charging state 0");
}

TEST(Capture, RecordLineIsCompactSortedAndTakesTheReadingsTime) {
  // Keys come in alphabetical order without spaces, the slash is escaped as \/, and the closing
  // newline belongs to the line, so append needs to add nothing.
  EXPECT_EQ(Capture::recordLine("Sleeping/woke", reading(), {true, 2}),
            R"({"adapterWatts":65,"at":"2026-05-01T07:30:00Z","charging":false,"limit":80,"notChargingReason":136,)"
            R"("obcEngaged":true,"percent":80,"pluggedIn":true,"situation":"Sleeping\/woke","slowChargingReason":0,)"
            R"("smartChargingState":2,"thermallyLimited":12})"
            "\n");
  auto off = reading();
  off.limit = LimitState::off(std::optional<int>(80));
  off.adapter.reset();
  // 2^63 is one more than the largest signed 64-bit number, so the code must reach the JSON as an
  // unsigned value or it would turn negative.
  off.notChargingReason = std::uint64_t(1) << 63;
  const std::string line = Capture::recordLine("Other", off, {});
  EXPECT_NE(line.find(R"("adapterWatts":null)"), std::string::npos);
  EXPECT_NE(line.find(R"("limit":null)"), std::string::npos);
  EXPECT_NE(line.find(R"("notChargingReason":9223372036854775808)"), std::string::npos);
}

TEST(Capture, DebugInfoFromMissingOrOddValues) {
  EXPECT_EQ(Capture::DebugInfo::from(Json()), (Capture::DebugInfo{false, 0}));
  // Strings are not converted: "yes" is not true and "2" is not 2, so both fields fall back.
  // Below, the floating-point number 4.0 is accepted as 4.
  EXPECT_EQ(Capture::DebugInfo::from(Json{{"obcEngaged", "yes"}, {"smartChargingState", "2"}}),
            (Capture::DebugInfo{false, 0}));
  EXPECT_EQ(Capture::DebugInfo::from(Json{{"obcEngaged", true}, {"smartChargingState", 4.0}}),
            (Capture::DebugInfo{true, 4}));
}

TEST(Capture, TwoClicksAppendTwoLinesInOrderAndNeverTruncate) {
  TempDir dir;
  // The cache folder given here is absolute, so the home folder, which need not exist, plays no
  // part.
  const auto file = Capture::fileFor(dir.path.string(), "/nonexistent");
  EXPECT_EQ(file, dir.path / "Tidecap" / "reasons.jsonl");
  const std::string first = Capture::recordLine("Hot", reading(), {});
  const std::string second = Capture::recordLine("At limit", reading(), {});
  Capture::append(file, first);  // creates the folder and the file
  EXPECT_EQ(read(file), first);
  Capture::append(file, second);
  EXPECT_EQ(read(file), first + second);
  // A file that was there before keeps its lines.
  const auto other = dir.write("old/Tidecap/reasons.jsonl", "{\"old\":1}\n");
  Capture::append(other, first);
  EXPECT_EQ(read(other), "{\"old\":1}\n" + first);
}

TEST(Capture, FileFollowsTheCacheFolder) {
  EXPECT_EQ(Capture::fileFor(std::nullopt, "/home/anna"), "/home/anna/.cache/Tidecap/reasons.jsonl");
  // A relative cache folder is treated like none at all, and the path falls back to .cache in the
  // home folder.
  EXPECT_EQ(Capture::fileFor(std::string("relative"), "/home/anna"), "/home/anna/.cache/Tidecap/reasons.jsonl");
  EXPECT_EQ(Capture::fileFor(std::string("/var/cache/a"), "/home/anna"), "/var/cache/a/Tidecap/reasons.jsonl");
}

TEST(Capture, AppendFailureThrows) {
  TempDir dir;
  dir.write("blocked", "a file where the folder should be");
  // "blocked" is a regular file, so no folder can be created beneath it and append has to report
  // that by throwing.
  EXPECT_THROW(Capture::append(dir.path / "blocked" / "Tidecap" / "reasons.jsonl", "x\n"), std::system_error);
}
