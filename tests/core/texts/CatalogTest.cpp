#include <gtest/gtest.h>

#include <map>

#include "texts/Catalog.hpp"

namespace {

MEANING_TEXT(kPlain, "test.plain", "at 10% on battery");
MEANING_TEXT(kFormat, "test.format", "Lost %@ over %lld h, 100%% sure");

TEST(Catalog, DefaultsAndPlaceholders) {
  EXPECT_EQ(Meaning::localized(kPlain), "at 10% on battery");
  EXPECT_EQ(Meaning::localized(kFormat, {std::string("4%"), 3LL}), "Lost 4% over 3 h, 100% sure");
}

TEST(Catalog, TranslationsAndBrokenTranslationsFallBack) {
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
