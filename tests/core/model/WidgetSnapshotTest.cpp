/*
 * Checks the record handed to the widget: when it is worth writing, when it is too old, and its
 * exact JSON form. shouldWrite() takes the new record, the previous one, the time of the last
 * write and the current time. Staleness is counted from the record's own time, not from the write.
 * The heartbeat of two hours is shorter than the three hours after which a record is stale, which
 * leaves an hour to spare.
 */
#include <gtest/gtest.h>

#include "model/WidgetSnapshot.hpp"

namespace {

using Tone = Attention::Tone;

WidgetSnapshot record() {
  return WidgetSnapshot{Date(1'780'000'000), 80, 80, false, Tone::holding, "Holding at 80%", "92%",
                        "Your battery is in good shape.", "3 h", "Little time at high charge this month."};
}

// With either the previous record or the last write time missing there is nothing to hold back
// for, even when no time has passed.
TEST(WidgetSnapshot, FirstWriteAlwaysHappens) {
  const auto r = record();
  const Date now = r.at;
  EXPECT_TRUE(WidgetSnapshot::shouldWrite(r, std::nullopt, now, now));
  EXPECT_TRUE(WidgetSnapshot::shouldWrite(r, r, std::nullopt, now));
}

TEST(WidgetSnapshot, ThrottleAndHeartbeat) {
  const auto previous = record();
  const Date wrote = previous.at;
  auto later = previous;
  // The newer time must not count as a change by itself, or each reading would cause a write.
  later.at = previous.at + 60;

  // Unchanged but for the time: only the heartbeat writes.
  EXPECT_FALSE(WidgetSnapshot::shouldWrite(later, previous, wrote, wrote + 7199));
  EXPECT_TRUE(WidgetSnapshot::shouldWrite(later, previous, wrote, wrote + 7200));

  // Percent changed: at most every five minutes.
  auto percent = later;
  percent.percent = 79;
  EXPECT_FALSE(WidgetSnapshot::shouldWrite(percent, previous, wrote, wrote + 299));
  EXPECT_TRUE(WidgetSnapshot::shouldWrite(percent, previous, wrote, wrote + 300));

  // Mood or limit changed: at once.
  auto mood = later;
  mood.mood = Tone::alert;
  EXPECT_TRUE(WidgetSnapshot::shouldWrite(mood, previous, wrote, wrote + 1));
  auto limit = later;
  // Removing the limit is a change like any other, so an unset value has to compare as different
  // from 80.
  limit.limit.reset();
  EXPECT_TRUE(WidgetSnapshot::shouldWrite(limit, previous, wrote, wrote + 1));

  // A last write in the future: only a changed mood or limit writes.
  EXPECT_FALSE(WidgetSnapshot::shouldWrite(percent, previous, wrote + 10'000, wrote));
  // The elapsed time is -10'000 s here, below both the 300 s and the 7200 s mark.
  EXPECT_FALSE(WidgetSnapshot::shouldWrite(later, previous, wrote + 10'000, wrote));
  EXPECT_TRUE(WidgetSnapshot::shouldWrite(mood, previous, wrote + 10'000, wrote));
}

TEST(WidgetSnapshot, Staleness) {
  const auto r = record();
  // Exactly three hours is still fresh and half a second more is stale. A clock set back before
  // the record does not make it stale.
  EXPECT_FALSE(r.isStale(r.at + 10'800));
  EXPECT_TRUE(r.isStale(r.at + 10'800.5));
  EXPECT_FALSE(r.isStale(r.at - 100'000));
}

TEST(WidgetSnapshot, JsonForm) {
  const auto full = record();
  const Json j = full;
  // The whole string is compared, so key names, their alphabetical order and the UTC date form are
  // all fixed.
  EXPECT_EQ(j.dump(),
            R"({"at":"2026-05-28T20:26:40Z","charging":false,"headline":"Holding at 80%","health":"92%",)"
            R"("healthLine":"Your battery is in good shape.","highCharge":"3 h",)"
            R"("highChargeLine":"Little time at high charge this month.","limit":80,"mood":"holding","percent":80})");
  EXPECT_EQ(j.get<WidgetSnapshot>(), full);

  // Only the required keys are present. Optional ones read as unset, and the unknown "extra" is
  // ignored.
  const auto minimal = Json::parse(R"({"at":"2026-05-28T20:26:40Z","percent":40,"charging":true,"mood":"charging",)"
                                   R"("headline":"Charging","extra":1})");
  const auto read = minimal.get<WidgetSnapshot>();
  EXPECT_EQ(read, (WidgetSnapshot{Date(1'780'000'000), 40, std::nullopt, true, Tone::charging, "Charging",
                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
  // An unset value leaves its key out instead of writing null.
  EXPECT_FALSE(Json(read).contains("limit"));

  // Each of these five is removed in turn from a fresh copy, and reading must fail rather than
  // fill in a default.
  for (const char* key : {"at", "percent", "charging", "mood", "headline"}) {
    auto missing = minimal;
    missing.erase(key);
    EXPECT_THROW(missing.get<WidgetSnapshot>(), jsonc::DecodingError) << key;
  }
  auto badTone = minimal;
  badTone["mood"] = "red";
  EXPECT_THROW(badTone.get<WidgetSnapshot>(), jsonc::DecodingError);
  auto badDate = minimal;
  badDate["at"] = "2026-05-28 20:26";
  EXPECT_THROW(badDate.get<WidgetSnapshot>(), jsonc::DecodingError);
  // The limit may be absent, but if present it must be a number; a wrong type is an error, not an
  // unset limit.
  auto badLimit = minimal;
  badLimit["limit"] = "80";
  EXPECT_THROW(badLimit.get<WidgetSnapshot>(), jsonc::DecodingError);

  // Fractions of a second are dropped by the date form.
  auto fractional = full;
  // The fraction .7 is cut off, not rounded up to the next second, so a record can come back
  // unequal to the one written.
  fractional.at = Date(1'780'000'000.7);
  EXPECT_EQ(Json(fractional).get<WidgetSnapshot>().at, Date(1'780'000'000));
}

}  // namespace
