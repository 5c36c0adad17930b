#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <string_view>
#include <utility>
#include <vector>

#include "support/LocaleScope.hpp"
#include "texts/Catalog.hpp"
#include "texts/CatalogExport.hpp"

namespace {

MEANING_TEXT(kPlain, "test.plain", "at 10% on battery");
MEANING_TEXT(kFormat, "test.format", "Lost %@ over %lld h, 100%% sure");

TEST(Catalog, DefaultsAndPlaceholders) {
  EXPECT_EQ(Meaning::localized(kPlain), "at 10% on battery");
  EXPECT_EQ(Meaning::localized(kFormat, {std::string("4%"), 3LL}), "Lost 4% over 3 h, 100% sure");
}

TEST(Catalog, TranslationsAndBrokenTranslationsFallBack) {
  LocaleScope scope;  // the "en" table answers an English process
  LocaleScope::pinEnglish();
  Meaning::installTable("en", {{"test.format", "%2$lld h: %1$@"}, {"test.plain", "translated"}});
  EXPECT_EQ(Meaning::localized(kFormat, {std::string("4%"), 3LL}), "3 h: 4%");
  EXPECT_EQ(Meaning::localized(kPlain), "translated");
  Meaning::installTable("en", {{"test.format", "%@ only"}});
  EXPECT_EQ(Meaning::localized(kFormat, {std::string("4%"), 3LL}), "Lost 4% over 3 h, 100% sure");
  Meaning::installTable("en", {{"test.format", "%lld %@"}});
  EXPECT_EQ(Meaning::localized(kFormat, {std::string("4%"), 3LL}), "Lost 4% over 3 h, 100% sure");
  Meaning::installTable("en", {{"test.format", "%99999999999$@ %2$lld"}});  // a position beyond any int
  EXPECT_EQ(Meaning::localized(kFormat, {std::string("4%"), 3LL}), "Lost 4% over 3 h, 100% sure");
  Meaning::installTable("en", {});
  EXPECT_EQ(Meaning::localized(kPlain), "at 10% on battery");
}

// A default without arguments has no placeholder: a translation with one is malformed.
TEST(Catalog, PlaceholderInATranslationOfAPlainTextIsMalformed) {
  LocaleScope scope;
  LocaleScope::pinEnglish();
  Meaning::installTable("en", {{"test.plain", "à %@ sur batterie"}});
  EXPECT_EQ(Meaning::localized(kPlain), "at 10% on battery");
  Meaning::installTable("en", {{"test.plain", "%1$lld sur batterie"}});
  EXPECT_EQ(Meaning::localized(kPlain), "at 10% on battery");
  // A lone percent sign is a character there, as in the default.
  Meaning::installTable("en", {{"test.plain", "à 10 % sur batterie"}});
  EXPECT_EQ(Meaning::localized(kPlain), "à 10 % sur batterie");
  Meaning::installTable("en", {});
}

// A table that lacks the key passes the question on to the less specific one, then English.
TEST(Catalog, LookupFallsThroughRegionAndScript) {
  LocaleScope scope;
  LocaleScope::pinEnglish();
  Meaning::installTable("de_DE", {{"test.plain", "de_DE plain"}});
  Meaning::installTable("de", {{"test.plain", "de plain"}, {"test.format", "%@ in %lld Std."}});
  scope.texts("de_DE");
  EXPECT_EQ(Meaning::localized(kPlain), "de_DE plain");
  EXPECT_EQ(Meaning::localized(kFormat, {std::string("4 %"), 3LL}), "4 % in 3 Std.");
  scope.texts("de_AT");
  EXPECT_EQ(Meaning::localized(kPlain), "de plain");

  Meaning::installTable("zh_Hant", {{"test.plain", "zh_Hant plain"}});
  Meaning::installTable("zh", {{"test.plain", "zh plain"}, {"test.format", "zh %@ %lld"}});
  Meaning::installTable("zh_TW", {{"test.plain", "zh_TW plain"}});
  scope.texts("zh_Hant_TW");
  EXPECT_EQ(Meaning::localized(kPlain), "zh_Hant plain");
  EXPECT_EQ(Meaning::localized(kFormat, {std::string("x"), 3LL}), "zh x 3");
  scope.texts("zh_Hans_TW");  // a script named: no region-only table for another script
  EXPECT_EQ(Meaning::localized(kPlain), "zh plain");
  scope.texts("zh_TW");
  EXPECT_EQ(Meaning::localized(kPlain), "zh_TW plain");

  // LANGUAGE names the languages to try first, in order.
  scope.texts("en_US");
  scope.set("LANGUAGE", "fr:de");
  EXPECT_EQ(Meaning::localized(kPlain), "de plain");
  scope.unset("LANGUAGE");
  EXPECT_EQ(Meaning::localized(kPlain), "at 10% on battery");
  for (const char* table : {"de_DE", "de", "zh_Hant", "zh", "zh_TW"}) Meaning::installTable(table, {});
}

TEST(Catalog, JoinSentences) {
  using Meaning::joinSentences;
  EXPECT_EQ(joinSentences({std::nullopt, "", "Lost 4% over 1 h.", std::nullopt, "Woke itself once."}),
            "Lost 4% over 1 h. Woke itself once.");
  EXPECT_EQ(joinSentences({std::nullopt, ""}), "");
  EXPECT_EQ(joinSentences({"充電中。", "次"}), "充電中。次");
  EXPECT_EQ(joinSentences({"（注）", "次"}), "（注）次");
  EXPECT_EQ(joinSentences({"A)", "B"}), "A) B");
}

TEST(Catalog, LinesCompareBothHalves) {
  EXPECT_EQ((Meaning::Line{"T", ""}), (Meaning::Line{"T", ""}));
  EXPECT_NE((Meaning::Line{"T", ""}), (Meaning::Line{"T", "d"}));
}

// What is wrong with a list of (key, English default) pairs, one line per fault:
// - a key is one word or a dotted path of words, the first starting in lower case ("noBattery",
//   "service.in.US");
// - no default is empty;
// - a key registered more than once carries the same default each time;
// - a default with placeholders ("%@", "%lld") fills with arguments of their kinds, so a lone
//   percent in it is a fault ("80%" must be "80%%" there);
// - a default without placeholders is shown as it stands: no "%%" and no printf-style
//   placeholder of another kind ("%d", "%s") in it.
std::vector<std::string> catalogFaults(const std::vector<std::pair<std::string, std::string>>& entries) {
  static const std::regex keyShape("[a-z][A-Za-z0-9]*(\\.[A-Za-z0-9]+)*");
  std::vector<std::string> faults;
  std::map<std::string, std::string> defaults;
  for (const auto& [key, text] : entries) {
    if (!std::regex_match(key, keyShape)) faults.push_back(key + ": malformed key");
    if (text.empty()) faults.push_back(key + ": empty default");
    auto [it, inserted] = defaults.emplace(key, text);
    if (!inserted && it->second != text) faults.push_back(key + ": two defaults");
    std::vector<Meaning::Arg> args;
    bool doubled = false, foreign = false;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] != '%') continue;
      const char next = text[i + 1];
      if (next == '%') {
        doubled = true;
        ++i;
      } else if (next == '@') {
        args.emplace_back(std::string("x"));
      } else if (text.compare(i + 1, 3, "lld") == 0) {
        args.emplace_back(1LL);
      } else if (std::string_view("dsifu").find(next) != std::string_view::npos) {
        foreign = true;
      }
    }
    if (!args.empty() && !Meaning::format(text, args)) faults.push_back(key + ": malformed placeholders");
    if (args.empty() && doubled) faults.push_back(key + ": \"%%\" in a text without placeholders");
    if (foreign) faults.push_back(key + ": placeholder of an unknown kind");
  }
  return faults;
}

TEST(Catalog, FaultsOfACatalog) {
  EXPECT_EQ(catalogFaults({{"a.one", "Off"}, {"a.one", "Off"}, {"a.two", "%@ above 80%%"}, {"a.three", "at 10%"},
                           {"service.in.US", "in the United States"}}),
            std::vector<std::string>{});
  const std::vector<std::string> expected{
      "a.one: two defaults",
      "a.two: malformed placeholders",
      "a.three: \"%%\" in a text without placeholders",
      "a.four: empty default",
      "A.five: malformed key",
      "a..five: malformed key",
      "a.six: placeholder of an unknown kind",
  };
  EXPECT_EQ(catalogFaults({{"a.one", "Off"}, {"a.one", "Off."}, {"a.two", "%@ to 80% at this pace"},
                           {"a.three", "80%% full"}, {"a.four", ""}, {"A.five", "x"}, {"a..five", "x"},
                           {"a.six", "%d cycles"}}),
            expected);
}

// The whole catalog: every key one English default, placeholders well formed, no empty default.
TEST(Catalog, EveryKeyHasOneDefaultAndWellFormedPlaceholders) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto* entry : Meaning::allEntries()) entries.emplace_back(entry->key, entry->english);
  EXPECT_EQ(catalogFaults(entries), std::vector<std::string>{});
}

// The translators' table: each key once, in key order, with the default its members carry.
TEST(Catalog, EnglishTable) {
  const auto rows = Meaning::englishTable();
  std::map<std::string, int> seen;
  for (const auto* entry : Meaning::allEntries()) ++seen[entry->key];
  ASSERT_EQ(rows.size(), seen.size());
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].key, rows[i].key);
  EXPECT_GT(seen["switch.off"], 1);  // registered by several members, listed once
  EXPECT_NE(std::find(rows.begin(), rows.end(), Meaning::TableRow{"switch.off", "Off"}), rows.end());
  EXPECT_NE(std::find(rows.begin(), rows.end(), Meaning::TableRow{"test.format", "Lost %@ over %lld h, 100%% sure"}),
            rows.end());

  EXPECT_EQ(Meaning::csv({{"settings.fullCharge.header", "After \"Charge to 100% once\", put it back"},
                          {"a.b", "two\nlines"}}),
            "\"key\",\"default\"\n"
            "\"settings.fullCharge.header\",\"After \"\"Charge to 100% once\"\", put it back\"\n"
            "\"a.b\",\"two\nlines\"\n");
}

}  // namespace
