/*
 * Checks the texts of the settings window: the names of the menu bar styles, the fixed texts and
 * those that follow the string table. A test that installs a table pins English first and clears
 * the table before it checks the defaults.
 */
#include <gtest/gtest.h>

#include "support/LocaleScope.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningSettings.hpp"

namespace {

namespace S = Meaning::Settings;

TEST(MeaningSettings, MenuBarStyleChoices) {
  // The names are matched by position, and the loop is bounded by kAllMenuBarStyles, so this array
  // needs one name per style in the same order.
  const char* expected[] = {"Percentage", "Time left", "Icon only", "Watts"};
  for (size_t i = 0; i < kAllMenuBarStyles.size(); ++i)
    EXPECT_EQ(S::menuBarStyle(kAllMenuBarStyles[i]), expected[i]) << rawValue(kAllMenuBarStyles[i]);
}

// The maker and the support subject are fixed; every other text follows the string table.
TEST(MeaningSettings, FixedTextsIgnoreTheTable) {
  LocaleScope scope;
  LocaleScope::pinEnglish();
  Meaning::installTable("en", {{"settings.siteLink", "%@ im Netz"},
                               {"settings.version", "Fassung %@"},
                               {"fullCharge.once", "Einmal voll"},
                               {"settings.mcp.handOver", "Danach liegt es bei der App."}});
  EXPECT_EQ(S::seller(), "Quorvane LLC");
  EXPECT_EQ(S::supportSubject(), "Zerith support");
  EXPECT_EQ(S::siteLink(), "Zerith im Netz");
  EXPECT_EQ(S::version("1.4 (57)"), "Fassung 1.4 (57)");
  EXPECT_EQ(S::mcpHandOver(), "Danach liegt es bei der App.");
  EXPECT_EQ(S::groupFullCharge(), "Einmal voll");
  // Both names must read the same entry; comparing them while a translation is installed shows
  // that neither holds its own copy of the default.
  EXPECT_EQ(S::groupFullCharge(), Meaning::FullChargeOptions::title());
  Meaning::installTable("en", {});
  EXPECT_EQ(S::siteLink(), "Zerith on the web");
  EXPECT_EQ(S::supportLine("help@example.com"), "Questions? Write to help@example.com.");
  EXPECT_EQ(S::fullChargeHeader(), "After \"Charge to 100% once\", put the limit back on");
  EXPECT_EQ(S::privacy().rfind("Nothing leaves your computer. ", 0), 0u);
}

}  // namespace
