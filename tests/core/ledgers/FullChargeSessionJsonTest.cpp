/*
 * Checks how a charging session goes to JSON and back: which keys its origin turns into, what the
 * reader fills in for absent keys, and which input it refuses. The round-trip checks compare the
 * decoded session with the one the helper built, so they cover both directions at once.
 */
#include <gtest/gtest.h>

#include "ledgers/FullChargeSession.hpp"

namespace {

FullChargeSession session(FullChargeSession::Origin origin) {
  FullChargeSession s;
  s.startedAt = Date(1'780'000'000);
  s.deadline = Date(1'780'028'800);
  s.origin = std::move(origin);
  s.restoreOnUnplug = true;
  s.limit = 80;
  return s;
}

TEST(FullChargeSessionJson, SmartOriginIsWrittenAsUserPlusDeparture) {
  const auto s = session(FullChargeSession::Origin::smart(Date(1'780'030'000)));
  const Json j = s;
  // The origin key holds only the plain user form; the departure travels under its own key, and
  // the reader needs that key to rebuild the smart origin.
  EXPECT_EQ(j["origin"].dump(), R"({"user":{}})");
  EXPECT_EQ(j["smartDeparture"], Date(1'780'030'000).iso8601());
  EXPECT_EQ(j.get<FullChargeSession>(), s);

  auto calendarAndSmart = j;
  // With both present the departure key wins, so the calendar origin gives way.
  calendarAndSmart["origin"] = Json::parse(R"({"calendar":{"eventTitle":"Trip"}})");
  EXPECT_TRUE(calendarAndSmart.get<FullChargeSession>().origin.is<FullChargeSession::Origin::Smart>());
}

TEST(FullChargeSessionJson, DefaultsForMissingKeys) {
  const auto j = Json::parse(
      R"({"startedAt":"2026-05-01T07:30:00Z","restoreOnUnplug":true,"restoreWhenFull":false,"limit":80})");
  const auto s = j.get<FullChargeSession>();
  EXPECT_EQ(s.origin, FullChargeSession::Origin::user());
  EXPECT_FALSE(s.reachedFull);
  EXPECT_FALSE(s.restoreAlertSent);
  EXPECT_EQ(s.deadline, std::nullopt);

  for (const auto& origin : {FullChargeSession::Origin::user(), FullChargeSession::Origin::shortcut(),
                             FullChargeSession::Origin::calendar("Lisbon")}) {
    const auto round = Json(session(origin)).get<FullChargeSession>();
    EXPECT_EQ(round, session(origin));
  }
}

TEST(FullChargeSessionJson, MalformedOriginFails) {
  auto j = Json(session(FullChargeSession::Origin::user()));
  j["origin"] = Json::parse(R"({"user":{},"shortcut":{}})");
  try {
    j.get<FullChargeSession>();
    // Reached only when decoding returns normally; without it, accepting two origin keys would
    // pass unnoticed.
    ADD_FAILURE();
  } catch (const jsonc::DecodingError& e) {
    EXPECT_NE(std::string(e.what()).find("Invalid number of keys found, expected one."), std::string::npos);
  }
  j.erase("limit");
  // The origin is made valid again so that the missing limit alone causes the error. Unlike the
  // origin, the limit has no default.
  j["origin"] = Json::parse(R"({"user":{}})");
  EXPECT_THROW(j.get<FullChargeSession>(), jsonc::DecodingError);
  // A limit written with a point just past the 64-bit range does not read as a number at all.
  j["limit"] = Json::parse("9223372036854775808.0");
  EXPECT_THROW(j.get<FullChargeSession>(), jsonc::DecodingError);
  // A decimal point alone is no obstacle: 80.0 is whole and in range.
  j["limit"] = Json::parse("80.0");
  EXPECT_EQ(j.get<FullChargeSession>().limit, 80);
  EXPECT_EQ(restoreReasonFromRaw("timer"), FullChargeSession::RestoreReason::timer);
  EXPECT_EQ(restoreReasonFromRaw("Timer"), std::nullopt);
}

}  // namespace
