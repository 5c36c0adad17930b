#include <gtest/gtest.h>

#include <map>

#include "support/LocaleScope.hpp"
#include "texts/Catalog.hpp"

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

// Every key has one English default, and every default's placeholders are well formed.
TEST(Catalog, EveryKeyHasOneDefaultAndWellFormedPlaceholders) {
  std::map<std::string, std::string> defaults;
  for (const auto* entry : Meaning::allEntries()) {
    auto [it, inserted] = defaults.emplace(entry->key, entry->english);
    if (!inserted) {
      EXPECT_EQ(it->second, entry->english) << entry->key;
    }
    const std::string text = entry->english;
    std::vector<Meaning::Arg> args;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] != '%') continue;
      if (text[i + 1] == '%') { ++i; continue; }
      if (text[i + 1] == '@') args.emplace_back(std::string("x"));
      else if (text.compare(i + 1, 3, "lld") == 0) args.emplace_back(1LL);
    }
    if (!args.empty()) {
      EXPECT_TRUE(Meaning::format(text, args).has_value()) << entry->key;
    }
  }
}

}  // namespace
