#include <gtest/gtest.h>

#include "ledgers/PmsetBattLimit.hpp"

namespace {

TEST(PmsetBattLimit, ReadsTheReport) {
  struct Case {
    const char* text;
    std::optional<LimitState> expected;
  } cases[] = {
      {"Battery level limits:\n chargeSocLimitSoc = 80;\n", LimitState::on(80)},
      {"chargeSocLimitSoc=+75", LimitState::on(75)},
      {" \tchargeSocLimitSoc\t =  \t80;; \t\n", LimitState::on(80)},  // trimmed first, then ";"
      {"chargeSocLimitSoc = 80 ;", std::nullopt},                          // so a space before ";" stays
      {"chargeSocLimitSoc = -3", LimitState::on(-3)},                // passed on unchecked
      {"chargeSocLimitSoc = 250", LimitState::on(250)},
      {"chargeSocLimitSoc = ;", std::nullopt},
      {"chargeSocLimitSoc = 80.5", std::nullopt},
      {"chargeSocLimitSoc = +", std::nullopt},
      {"chargeSocLimitSoc = 8O", std::nullopt},
      {"chargeSocLimitSoc = 99999999999999999999", std::nullopt},
      {"chargeSocLimitSocMax = 80", std::nullopt},  // the key must be the whole first piece
      {"chargeSocLimitSocMax = 80\nchargeSocLimitSoc = 85", LimitState::on(85)},
      {"chargeSocLimitSoc =\nchargeSocLimitSoc = 70", LimitState::on(70)},  // a line with one piece is skipped
      {"nothing useful", std::nullopt},
      {"", std::nullopt},
      {"No battery level limits set\nchargeSocLimitSoc = 80", LimitState::off()},  // the first test wins
      {"Battery: No battery level limits set.", LimitState::off()},
  };
  for (const auto& c : cases) EXPECT_EQ(PmsetBattLimit::limit(c.text), c.expected) << c.text;
}

TEST(PmsetBattLimit, ValueOfAKey) {
  EXPECT_EQ(PmsetBattLimit::value("a = b = c", "a"), "b = c");  // split at the first "=" only
  EXPECT_EQ(PmsetBattLimit::value(";;x;; = ;;y;;", ";;x;;"), "y");
  EXPECT_EQ(PmsetBattLimit::value("=80", ""), std::nullopt);  // an empty key piece is dropped
  EXPECT_EQ(PmsetBattLimit::value("key = ", "key"), "");
}

}  // namespace
