#include <gtest/gtest.h>

#include "TempDir.hpp"
#include "platform/PowerdLogProbe.hpp"
#include "platform/SystemInfo.hpp"
#include "texts/MeaningCompat.hpp"

namespace {

TEST(SystemInfo, DmiStrings) {
  TempDir dir;
  const std::string id = "class/dmi/id/";
  dir.write(id + "product_name", "20XW0055GE\n");
  dir.write(id + "sys_vendor", "LENOVO\n");
  dir.write(id + "product_version", std::string("ThinkPad X1\0\0\n", 14));  // a text, then zero bytes
  dir.write(id + "product_family", std::string("\0\0\0", 3));             // zero bytes only
  dir.write(id + "board_name", "  \t\n");
  dir.write(id + "board_vendor", "Acme\xFF\n");
  EXPECT_EQ(SystemInfo::readDmiString("product_name", dir.path), "20XW0055GE");
  EXPECT_EQ(SystemInfo::readDmiString("product_version", dir.path), "ThinkPad X1");
  EXPECT_EQ(SystemInfo::readDmiString("product_family", dir.path), std::nullopt);
  EXPECT_EQ(SystemInfo::readDmiString("board_name", dir.path), std::nullopt);
  EXPECT_EQ(SystemInfo::readDmiString("board_vendor", dir.path), "Acme\xEF\xBF\xBD");
  EXPECT_EQ(SystemInfo::readDmiString("product_serial", dir.path), std::nullopt);  // unreadable or absent
  EXPECT_EQ(SystemInfo::readDmiString("../id/product_name", dir.path), std::nullopt);
  EXPECT_EQ(SystemInfo::modelIdentifier(dir.path), "20XW0055GE");
  EXPECT_EQ(SystemInfo::machineName(dir.path), "LENOVO 20XW0055GE");

  TempDir none;  // no DMI table: the names fall back to "Computer"
  EXPECT_EQ(SystemInfo::modelIdentifier(none.path), "Computer");
  EXPECT_EQ(SystemInfo::machineName(none.path), "Computer");
  none.write(id + "product_name", "XPS 13 9310\n");
  EXPECT_EQ(SystemInfo::machineName(none.path), "XPS 13 9310");
}

// An Apple model by its firmware: the DMI vendor of an Intel one, the device tree of one with
// Apple silicon; every other laptop, and one that says nothing, is another maker's.
TEST(SystemInfo, AppleModelByTheFirmwaresVendor) {
  const std::string id = "class/dmi/id/";
  TempDir intel;
  intel.write(id + "sys_vendor", "Apple Inc.\n");
  intel.write(id + "product_name", "MacBookPro16,1\n");
  EXPECT_TRUE(SystemInfo::appleModel(intel.path));
  TempDir lenovo;
  lenovo.write(id + "sys_vendor", "LENOVO\n");
  EXPECT_FALSE(SystemInfo::appleModel(lenovo.path));
  TempDir silicon;
  silicon.write("firmware/devicetree/base/compatible", std::string("apple,j314s\0apple,t6000\0apple,arm-platform\0", 43));
  EXPECT_TRUE(SystemInfo::appleModel(silicon.path));
  TempDir board;
  board.write("firmware/devicetree/base/compatible", std::string("pine64,pinebook-pro\0rockchip,rk3399\0", 36));
  EXPECT_FALSE(SystemInfo::appleModel(board.path));
  // A vendor that names Apple only later in its text is no Apple model.
  TempDir other;
  other.write(id + "sys_vendor", "Not Apple\n");
  EXPECT_FALSE(SystemInfo::appleModel(other.path));
  TempDir none;
  EXPECT_FALSE(SystemInfo::appleModel(none.path));
}

TEST(SystemInfo, OsRelease) {
  const auto parsed = SystemInfo::parseOsRelease(
      "# a comment\n"
      "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
      "NAME='Debian GNU/Linux'\n"
      "VERSION_ID=\"12\"\n"
      "ID=debian\n"
      "\n"
      "QUOTED=\"say \\\"hi\\\" \\$HOME\"\n"
      "BROKEN=\"open\n"
      "two words=x\n"
      "SPACED=a b\n");
  const std::map<std::string, std::string> expected = {{"PRETTY_NAME", "Debian GNU/Linux 12 (bookworm)"},
                                                       {"NAME", "Debian GNU/Linux"},
                                                       {"VERSION_ID", "12"},
                                                       {"ID", "debian"},
                                                       {"QUOTED", "say \"hi\" $HOME"}};
  EXPECT_EQ(parsed, expected);

  const SystemInfo::Uname kernel{"Linux", "6.1.0-18-amd64", "x86_64"};
  EXPECT_EQ(SystemInfo::osVersion(parsed, kernel), "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(SystemInfo::osVersion(std::map<std::string, std::string>{{"NAME", "Arch Linux"}}, kernel), "Arch Linux");
  EXPECT_EQ(SystemInfo::osVersion(std::map<std::string, std::string>{{"NAME", "Fedora"}, {"VERSION_ID", "40"}}, kernel),
            "Fedora 40");
  EXPECT_EQ(SystemInfo::osVersion(std::nullopt, kernel), "Linux 6.1.0-18-amd64");

  TempDir dir;
  const auto file = dir.write("os-release", "NAME=\"Zerith OS\"\nVERSION_ID=1.2\n");
  EXPECT_EQ(SystemInfo::osVersion(SystemInfo::readOsRelease(file), kernel), "Zerith OS 1.2");
  EXPECT_EQ(SystemInfo::readOsRelease(dir.path / "missing"), std::nullopt);
  EXPECT_FALSE(SystemInfo::uname().sysname.empty());
}

TEST(SystemInfo, CompatibilityRestsOnTheLimit) {
  const auto works = SystemInfo::compatibility(true, "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(works.osVersion, "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(works.message, std::nullopt);
  EXPECT_FALSE(works.watchOnly());
  EXPECT_EQ(SystemInfo::compatibility(std::nullopt, "x").message, std::nullopt);
  EXPECT_EQ(SystemInfo::compatibility(false, "x").message,
            "This computer doesn't let its charge limit be switched from here, so Zerith can only watch it.");
  // A threshold that may only be read is no missing limit: the sentence says who may write it.
  EXPECT_EQ(SystemInfo::compatibility(false, "x", true).message, Meaning::Compat::readOnly());
  EXPECT_NE(*SystemInfo::compatibility(false, "x", true).message, *SystemInfo::compatibility(false, "x").message);
  EXPECT_EQ(SystemInfo::compatibility(true, "x", false).message, std::nullopt);
}

// MARK: the log probe

struct FakeLog {
  std::vector<std::optional<std::string>> answers;  // consumed in order
  int runs = 0;
  PowerdLogProbe::Query query() {
    return [this] { return answers.at(static_cast<size_t>(runs++)); };
  }
};

TEST(PowerdLogProbe, RunsAtMostOnceAnHour) {
  FakeLog log{{"line one\nline two\n", ""}};
  PowerdLogProbe probe(log.query());
  const Date t0(1'000'000);
  EXPECT_EQ(probe.run(t0), "line one\nline two\n");
  EXPECT_EQ(probe.run(t0 + 600), std::nullopt);  // declined
  EXPECT_EQ(log.runs, 1);
  EXPECT_EQ(probe.run(t0 + 3600), "");  // an empty result is a text, not a failure
  EXPECT_EQ(log.runs, 2);
  EXPECT_EQ(probe.failures(), 0);
  EXPECT_EQ(probe.lastRun(), t0 + 3600);
}

TEST(PowerdLogProbe, StopsAfterTwoFailures) {
  FakeLog log{{std::nullopt, "text", std::nullopt, "never"}};
  PowerdLogProbe probe(log.query());
  const Date t0(0);
  EXPECT_EQ(probe.run(t0), std::nullopt);
  EXPECT_EQ(probe.run(t0 + 1800), std::nullopt);  // a failed run also waits its hour
  EXPECT_EQ(log.runs, 1);
  EXPECT_EQ(probe.run(t0 + 3600), "text");  // a success does not reset the count
  EXPECT_EQ(probe.run(t0 + 7200), std::nullopt);
  EXPECT_EQ(probe.failures(), 2);
  EXPECT_EQ(probe.run(t0 + 100'000), std::nullopt);
  EXPECT_EQ(log.runs, 3);
}

TEST(PowerdLogProbe, OffByDefaultAndTheQuery) {
  PowerdLogProbe off;
  EXPECT_EQ(off.run(Date(0)), std::nullopt);
  EXPECT_EQ(off.lastRun(), std::nullopt);
  EXPECT_EQ(off.failures(), 0);

  EXPECT_EQ(PowerdLogProbe::toolPath, "/usr/bin/log");
  EXPECT_EQ(PowerdLogProbe::timeoutSeconds, 3);
  ASSERT_EQ(PowerdLogProbe::arguments.size(), 7u);
  EXPECT_EQ(PowerdLogProbe::arguments[6],
            R"(process == "powerd" AND (category == "batterygauging" OR eventMessage CONTAINS "ChargingUpForGauging" OR eventMessage CONTAINS "mitigations are in place"))");
}

}  // namespace
