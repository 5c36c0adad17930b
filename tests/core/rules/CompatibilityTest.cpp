/*
 * Checks how processor, system version and limit support combine into one report, and that its
 * explanations come from the replaceable text catalog. The full sentences are kept here as
 * constants, so a changed wording fails both tests.
 */
#include <gtest/gtest.h>

#include "rules/Compatibility.hpp"
#include "texts/Catalog.hpp"
#include "texts/MeaningCompat.hpp"

namespace {

const std::string kIntel =
    "Zerith needs a computer whose battery has a charge threshold. This computer can't set a charge limit, so the "
    "app would only watch.";
const std::string kNoLimit = "This computer doesn't let its charge limit be switched from here, so Zerith can only "
    "watch it.";
const std::string kOld =
    "The built-in charge limit arrived in Linux 5.2. Update the kernel to switch it from here. Everything else works "
    "now.";

TEST(Compatibility, Check) {
  using Compatibility::Report;
  // A report holds the processor check, the version check, the support answer as given, the
  // version text and at most one reason. Support that is unknown gives no reason, unlike false.
  // The version needs 26.4: 26.3.2 fails. A zero patch number is left out of the text, so 26.4.0
  // reads "26.4".
  struct Case {
    const char* arch;
    Compatibility::OSVersion version;
    std::optional<bool> supported;
    Report expected;
  } cases[] = {
      {"arm64", {26, 4, 0}, true, {true, true, true, "26.4", std::nullopt}},
      {"arm64e", {26, 4, 0}, true, {true, true, true, "26.4", std::nullopt}},
      {"x86_64", {25, 1, 0}, std::nullopt, {false, false, std::nullopt, "25.1", kIntel}},
      {"x86_64", {27, 0, 0}, false, {false, true, false, "27.0", kIntel}},  // the processor comes first
      {"arm64", {26, 3, 2}, true, {true, false, true, "26.3.2", kOld}},
      {"arm64", {25, 9, 0}, false, {true, false, false, "25.9", kOld}},  // then the version
      {"arm64", {27, 0, 0}, false, {true, true, false, "27.0", kNoLimit}},
      {"arm64", {26, 4, 0}, std::nullopt, {true, true, std::nullopt, "26.4", std::nullopt}},
      {"arm64", {26, 4, 1}, true, {true, true, true, "26.4.1", std::nullopt}},
      {"arm", {26, 4, 0}, true, {false, true, true, "26.4", kIntel}},
  };
  for (const auto& c : cases) {
    const auto report = Compatibility::check(c.arch, c.version, c.supported);
    EXPECT_EQ(report, c.expected) << c.arch << " " << report.osVersion;
    // Watch-only follows the processor alone; an old version or a missing limit doesn't set it.
    EXPECT_EQ(report.watchOnly(), !c.expected.appleSilicon);
  }
}

TEST(Compatibility, TextsAreCatalogEntries) {
  EXPECT_EQ(Meaning::Compat::intel(), kIntel);
  EXPECT_EQ(Meaning::Compat::noLimit(), kNoLimit);
  EXPECT_EQ(Meaning::Compat::oldMacOS(), kOld);
  Meaning::installTable("en", {{"compat.noLimit", "Kein Limit für %@."}, {"compat.oldMacOS", "Zu alt."}});
  EXPECT_EQ(Meaning::Compat::noLimit(), "Kein Limit für Zerith.");
  EXPECT_EQ(Meaning::Compat::oldMacOS(), "Zu alt.");
  // The table is shared by the whole process, so the overrides must go before another test
  // compares these texts.
  Meaning::installTable("en", {});
}

}  // namespace
