// The texts as a Linux user reads them: no default of the catalog names the Mac or its system or
// says what only a Mac does, and the one table that rewords them keeps each text's key and
// placeholders.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/LocaleScope.hpp"
#include "support/MacWords.hpp"
#include "texts/Catalog.hpp"
#include "texts/CatalogExport.hpp"
#include "texts/PlatformWords.hpp"

namespace {

// The placeholders of a format in order ("%@", "%lld", "%2$@" …), "%%" left out.
std::vector<std::string> placeholders(const std::string& format) {
  static const std::regex one(R"(%%|%(\d+\$)?(@|lld))");
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(format.begin(), format.end(), one); it != std::sregex_iterator(); ++it)
    if (it->str() != "%%") out.push_back(it->str());
  return out;
}

// One argument of the right kind for each placeholder.
std::vector<Meaning::Arg> argumentsFor(const std::string& format) {
  std::vector<Meaning::Arg> args;
  for (const auto& p : placeholders(format)) {
    if (p.ends_with("lld")) args.emplace_back(7LL);
    else args.emplace_back(std::string("x"));
  }
  return args;
}

TEST(PlatformWords, TheMatcherFindsTheMacAndNotAMachine) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"Give your Mac some air", true},          {"This Mac's battery", true},
      {"the charge limit built into macOS", true}, {"Apple silicon", true},
      {"System Settings > Battery", true},       {"an iMac or a MacBook Air", true},
      {"the machine's load", false},             {"Machine learning", false},
      {"mac address", false},                    {"macsmc-battery", false},
      {"Apple Watch and AppleCare+", false},     {"Settings > Alerts", false},
      {"set to show on Wi-Fi in Finder", true},  {"Find an app", false},
      {"Open Privacy Settings", true},
      {"lives in the menu bar", true},           {"Menu bar shows", true},
      {"the desktop's tray or panel", false},    {"a menu, a bar", false},
  };
  for (const auto& [text, names] : cases) EXPECT_EQ(macWord(text).has_value(), names) << text;
  const std::vector<std::pair<std::string, bool>> facts = {
      {"Turn on Low Power Mode", true},           {"Turn on Power Saver", false},
      {"Command-3", true},                        {"Ctrl+3", false},
      {"press ⌘⇧T", true},                        {"root-owned ones like WindowServer", true},
      {"Battery recalibrating", true},            {"Calibration finished", true},
      {"re-learns the battery's true size", true}, {"the day the battery re-learns", false},
      {"Apple recommends service at 80%", true},  {"Service recommended at 80%", false},
      {"With AppleCare+ it's free", false},       {"Apple's mice, keyboards and trackpads", true},
      {"A Terminal command (caffeinate)", true},  {"A terminal command (systemd-inhibit)", false},
      {"iCloud Drive is syncing", true},          {"Your cloud sync client is syncing", false},
      {"Spotlight is indexing your files", true}, {"The desktop's file indexer", false},
      {"Photos is scanning your library", true},  {"Your photo app is scanning", false},
      {"Chip", true},                             {"graphics chip", false},
      {"trackpad or AirPods low", true},          {"touchpad or headphones low", false},
      {"Show charging in the notch", true},       {"Show charging at the top of the screen", false},
      {"Thermal state", true},                    {"Thermal state %@.", false},
      {"Thermal trip", false},
      {"Notifications are off", true},            {"No notification server answers", false},
  };
  for (const auto& [text, says] : facts) EXPECT_EQ(macFact(text).has_value(), says) << text;
}

// Every default of the catalog, as the translators' table and every screen take it.
TEST(PlatformWords, NoDefaultOfTheCatalogNamesTheMac) {
  const auto rows = Meaning::englishTable();
  ASSERT_GT(rows.size(), 800u);
  for (const auto& row : rows) {
    EXPECT_EQ(macWord(row.english), std::nullopt) << row.key << ": " << row.english;
    EXPECT_EQ(macFact(row.english), std::nullopt) << row.key << ": " << row.english;
  }
  for (const auto* entry : Meaning::allEntries()) {
    EXPECT_EQ(macWord(entry->english), std::nullopt) << entry->key << ": " << entry->english;
    EXPECT_EQ(macFact(entry->english), std::nullopt) << entry->key << ": " << entry->english;
  }
}

// The table: sorted keys, each once, each a key of the catalog whose every entry took the
// Linux wording; the Linux wording names none of the Mac's words and keeps the placeholders.
TEST(PlatformWords, EveryRewordingReachesItsEntryAndKeepsItsPlaceholders) {
  const auto table = PlatformWords::rewordings();
  ASSERT_FALSE(table.empty());
  std::map<std::string, std::vector<const Meaning::Entry*>> byKey;
  for (const auto* entry : Meaning::allEntries()) byKey[entry->key].push_back(entry);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const auto& row = table[i];
    if (i > 0) {
      EXPECT_LT(std::strcmp(table[i - 1].key, row.key), 0) << row.key;
    }
    EXPECT_NE(std::string(row.onMac), std::string(row.onLinux)) << row.key;
    EXPECT_TRUE(macWord(row.onMac) || macFact(row.onMac) || saysWhatAMacDoes(row.onMac))
        << row.key << " rewords a text that names no Mac";
    EXPECT_EQ(macWord(row.onLinux), std::nullopt) << row.key;
    EXPECT_EQ(macFact(row.onLinux), std::nullopt) << row.key;
    EXPECT_EQ(placeholders(row.onLinux), placeholders(row.onMac)) << row.key;
    // A text with placeholders writes a percent as "%%"; one without writes it as it stands.
    if (const auto args = argumentsFor(row.onMac); !args.empty()) {
      EXPECT_TRUE(Meaning::format(row.onMac, args).has_value()) << row.key;
      EXPECT_TRUE(Meaning::format(row.onLinux, args).has_value()) << row.key;
    }
    ASSERT_TRUE(byKey.contains(row.key)) << row.key << " is no key of the catalog";
    for (const auto* entry : byKey[row.key]) EXPECT_STREQ(entry->english, row.onLinux) << row.key;
  }
}

// Only root may write the charge threshold until a udev rule allows it, and no desktop's settings
// hold the limit's number (few hold a switch): every text that tells what to do about a limit
// that cannot be switched, or about its number, points to the page that tells how to allow it.
TEST(PlatformWords, TheLimitsInstructionsPointToThePageThatAllowsIt) {
  const std::set<std::string> keys = {
      "alert.restoreFailed.body", "compat.readOnly",          "detail.limitUnavailable", "explain.limitRestoreFailed",
      "explain.limitUnavailable", "fullCharge.failed",        "intents.cantSwitch",      "limit.couldntChange",
      "limit.detail.cantSwitch",  "limit.detail.on",          "limit.unavailable.simple", "onboarding.welcomeBody",
  };
  // Beside the "How to allow it" button a text points at the button; where a reply or a line
  // stands alone it names the page, and its caller adds where the page is; a sentence shown on
  // several screens, a notification among them, says only what is so, and its screens offer the
  // button (the alert that a notification opens among them); the number is the threshold's own.
  const std::map<std::string, std::string> ways = {
      {"compat.readOnly", "How to allow it"},
      {"limit.detail.cantSwitch", "How to allow it"},
      {"explain.limitUnavailable", "How to allow it"},
      {"explain.limitRestoreFailed", "How to allow it"},
      {"limit.unavailable.simple", "How to allow it"},
      {"fullCharge.failed", "page on allowing it"},
      {"intents.cantSwitch", "page on allowing it"},
      {"limit.couldntChange", "page on allowing it"},
      {"onboarding.welcomeBody", "the next step shows how to allow it"},
      {"limit.detail.on", "charge_control_end_threshold"},
      {"detail.limitUnavailable", ""},
      {"alert.restoreFailed.body", ""},
  };
  std::set<std::string> seen;
  for (const auto& row : Meaning::englishTable()) {
    if (!keys.contains(row.key)) continue;
    seen.insert(row.key);
    ASSERT_TRUE(ways.contains(row.key)) << row.key;
    const std::string& way = ways.at(row.key);
    if (way.empty()) {
      for (const char* pointer : {"How to allow it", "page", "next step"})
        EXPECT_EQ(row.english.find(pointer), std::string::npos) << row.key << ": " << row.english;
    } else {
      EXPECT_NE(row.english.find(way), std::string::npos) << row.key << ": " << row.english;
    }
    // No text names a path relative to a folder the user is not in.
    EXPECT_EQ(row.english.find(".md"), std::string::npos) << row.key << ": " << row.english;
    EXPECT_EQ(row.english.find("power settings"), std::string::npos) << row.key << ": " << row.english;
    EXPECT_EQ(row.english.find("nothing extra to install"), std::string::npos) << row.key << ": " << row.english;
  }
  EXPECT_EQ(seen, keys);
  for (const auto& row : Meaning::englishTable())
    EXPECT_EQ(row.english.find("docs/"), std::string::npos) << row.key << ": " << row.english;
}

// A row takes the place only of the text it was written for: an entry whose text was edited
// since keeps its own (and the catalog test above names it), and other keys are untouched.
TEST(PlatformWords, ARowRewordsOnlyTheTextItWasWrittenFor) {
  const auto& row = PlatformWords::rewordings().front();
  EXPECT_STREQ(PlatformWords::english(row.key, row.onMac), row.onLinux);
  EXPECT_STREQ(PlatformWords::english(row.key, "Your Mac, edited since"), "Your Mac, edited since");
  EXPECT_STREQ(PlatformWords::english("test.unknown.key", row.onMac), row.onMac);
  EXPECT_STREQ(PlatformWords::english("", "text"), "text");
  EXPECT_STREQ(PlatformWords::english("zzz.after.every.key", "text"), "text");
}

// Keys stay what they were, so a translation of a reworded text still answers in its language.
TEST(PlatformWords, ATranslationOfARewordedTextStillAnswers) {
  LocaleScope scope;
  LocaleScope::pinEnglish();
  const Meaning::Entry* hot = nullptr;
  for (const auto* entry : Meaning::allEntries())
    if (std::string(entry->key) == "alert.hot.body") hot = entry;
  ASSERT_NE(hot, nullptr);
  EXPECT_EQ(Meaning::localized(*hot), "Heat ages a battery. Give your computer some air or pause the heavy work.");
  Meaning::installTable("en", {{"alert.hot.body", "Wärme altert einen Akku."}});
  EXPECT_EQ(Meaning::localized(*hot), "Wärme altert einen Akku.");
  Meaning::installTable("en", {});
}

}  // namespace
