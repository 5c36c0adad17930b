/*
 * Checks the battery snapshot and the types inside it: its limit, thermal level and adapter, and
 * the charge phase derived from it. The JSON tests pin exact texts, round trips and the input that
 * decoding refuses. The adapter tests cover its derived key and best wattage, which the
 * constructor and the decoder both fill in when needed. The phase tests go through the rules in
 * order and then to the ends of the int range.
 */
#include <gtest/gtest.h>

#include <limits>

#include "model/BatterySnapshot.hpp"
#include "model/ChargePhase.hpp"

namespace {

// Sets all the optional figures, so that a test can remove one and see just that key go.
BatterySnapshot sample() {
  BatterySnapshot s;
  s.at = Date(1'780'000'000);
  s.percent = 80;
  s.pluggedIn = true;
  s.limit = LimitState::on(80);
  // The top bit is set: a signed 64-bit integer couldn't hold this, so a wrong type on the way
  // through JSON would show.
  s.notChargingReason = 0x8000000000000001ULL;
  s.thermal = ThermalLevel::fair;
  s.fullChargeCapacity = 4500;
  s.designCapacity = 5000;
  s.cycleCount = 120;
  s.voltageMilliV = 12500;
  s.amperageMilliA = -300;
  s.minutesToEmpty = 300;
  s.minutesToFull = 20;
  s.systemPowerInMilliW = 30000;
  s.systemLoadMilliW = 12000;
  s.batteryPowerMilliW = -4000;
  // No key is passed, so the constructor makes one from watts and description, "96 W pd charger";
  // name and model play no part in that.
  s.adapter = Adapter(96, "pd charger", false, "USB-C", "A2166", std::nullopt, 100);
  return s;
}

TEST(BatterySnapshot, EqualityIncludesTheTimeOfReading) {
  const auto a = sample();
  auto b = a;
  EXPECT_EQ(a, b);
  b.at = Date(a.at.secondsSince1970 + 1);
  EXPECT_NE(a, b);
}

TEST(BatterySnapshot, RoundTripsWithAndWithoutEachOptional) {
  const auto full = sample();
  EXPECT_EQ(Json(full).get<BatterySnapshot>(), full);

  // Each entry pairs a JSON key with a function that clears the matching field. The lambdas
  // capture nothing, which is what lets them convert to plain function pointers.
  std::vector<std::pair<const char*, void (*)(BatterySnapshot&)>> drops = {
      {"adapter", [](BatterySnapshot& s) { s.adapter.reset(); }},
      {"minutesToEmpty", [](BatterySnapshot& s) { s.minutesToEmpty.reset(); }},
      {"minutesToFull", [](BatterySnapshot& s) { s.minutesToFull.reset(); }},
      {"systemPowerInMilliW", [](BatterySnapshot& s) { s.systemPowerInMilliW.reset(); }},
      {"systemLoadMilliW", [](BatterySnapshot& s) { s.systemLoadMilliW.reset(); }},
      {"batteryPowerMilliW", [](BatterySnapshot& s) { s.batteryPowerMilliW.reset(); }},
  };
  for (auto& [key, drop] : drops) {
    auto s = sample();
    drop(s);
    const Json j = s;
    // An empty optional is left out of the JSON, not written as null, and reads back as empty.
    EXPECT_FALSE(j.contains(key)) << key;
    EXPECT_EQ(j.get<BatterySnapshot>(), s) << key;
  }
  EXPECT_EQ(Json(full)["notChargingReason"].get<std::uint64_t>(), 0x8000000000000001ULL);
}

// One exact text, every field with a value of its own, so a misspelt key fails in both directions.
TEST(BatterySnapshot, ExactJson) {
  // Gives a value to the fields that sample() leaves at their defaults; otherwise a mix-up among
  // those would go unseen.
  auto s = sample();
  s.charging = true;
  s.fullyCharged = true;
  s.slowChargingReason = 2;
  s.thermallyLimitedSeconds = 7;
  s.nominalChargeCapacity = 4600;
  s.remainingCapacity = 3600;
  s.designCycleCount = 1000;
  const std::string text =
      R"({"adapter":{"bestWatts":100,"description":"pd charger","isWireless":false,"key":"96 W pd charger",)"
      R"("model":"A2166","name":"USB-C","watts":96},"amperageMilliA":-300,"at":"2026-05-28T20:26:40Z",)"
      R"("batteryPowerMilliW":-4000,"charging":true,"cycleCount":120,"designCapacity":5000,)"
      R"("designCycleCount":1000,"fullChargeCapacity":4500,"fullyCharged":true,"limit":{"on":{"_0":80}},)"
      R"("minutesToEmpty":300,"minutesToFull":20,"nominalChargeCapacity":4600,)"
      R"("notChargingReason":9223372036854775809,"percent":80,"pluggedIn":true,"remainingCapacity":3600,)"
      R"("slowChargingReason":2,"systemLoadMilliW":12000,"systemPowerInMilliW":30000,"thermal":1,)"
      R"("thermallyLimitedSeconds":7,"voltageMilliV":12500})";
  EXPECT_EQ(Json(s).dump(), text);
  EXPECT_EQ(Json::parse(text).get<BatterySnapshot>(), s);
}

TEST(Adapter, ExactJson) {
  // Absent texts leave no key in the JSON, and a key passed in is kept as it is instead of being
  // derived.
  const Adapter wireless(15, std::nullopt, true, std::nullopt, std::nullopt, "pad", 20);
  const std::string text = R"({"bestWatts":20,"isWireless":true,"key":"pad","watts":15})";
  EXPECT_EQ(Json(wireless).dump(), text);
  EXPECT_EQ(Json::parse(text).get<Adapter>(), wireless);
}

TEST(BatterySnapshot, DecodingRejectsBadValues) {
  auto j = Json(sample());
  auto thermal = j;
  // Levels run from 0 to 3, so 4 is the first value out of range.
  thermal["thermal"] = 4;
  EXPECT_THROW(thermal.get<BatterySnapshot>(), jsonc::DecodingError);
  auto fractional = j;
  // A fraction is refused, not cut to 80.
  fractional["percent"] = 80.5;
  EXPECT_THROW(fractional.get<BatterySnapshot>(), jsonc::DecodingError);
  auto missing = j;
  // Unlike the optionals above, a plain field must be present; no default steps in.
  missing.erase("cycleCount");
  EXPECT_THROW(missing.get<BatterySnapshot>(), jsonc::DecodingError);
}

TEST(LimitState, JsonForms) {
  EXPECT_EQ(Json(LimitState::off()).dump(), R"({"off":{}})");
  EXPECT_EQ(Json(LimitState::on(80)).dump(), R"({"on":{"_0":80}})");
  EXPECT_EQ(Json(LimitState::unavailable("no")).dump(), R"({"unavailable":{"reason":"no"}})");
  // off(75) is in the list because a limit that is off may still remember its percent, and that
  // must survive the round trip.
  for (const auto& state : {LimitState::off(), LimitState::off(75), LimitState::on(80), LimitState::unavailable("x")})
    EXPECT_EQ(Json(state).get<LimitState>(), state);
}

TEST(LimitState, ObjectWithoutExactlyOneKeyFails) {
  for (const char* text : {R"({"on":{"_0":80},"off":{}})", "{}"}) {
    // Written as a try block because the message is checked as well as the type. ADD_FAILURE is
    // reached only if nothing was thrown.
    try {
      Json::parse(text).get<LimitState>();
      ADD_FAILURE() << text;
    } catch (const jsonc::DecodingError& e) {
      EXPECT_STREQ(e.what(), "Invalid number of keys found, expected one.");
    }
  }
}

TEST(LimitState, ActiveAndAvailability) {
  EXPECT_EQ(LimitState::on(80).active(), 80);
  // The remembered 80 isn't in force, so active() gives nothing; it still counts in equality, as
  // the last check shows.
  EXPECT_EQ(LimitState::off(80).active(), std::nullopt);
  EXPECT_TRUE(LimitState::off().isAvailable());
  EXPECT_TRUE(LimitState::on(80).isAvailable());
  EXPECT_FALSE(LimitState::unavailable("x").isAvailable());
  EXPECT_NE(LimitState::off(), LimitState::off(80));
}

TEST(ThermalLevel, RawValues) {
  EXPECT_EQ(thermalLevelFromRaw(3), ThermalLevel::critical);
  EXPECT_EQ(thermalLevelFromRaw(4), std::nullopt);
  EXPECT_EQ(thermalLevelFromRaw(-1), std::nullopt);
}

TEST(Adapter, KeyFallbacks) {
  // Serial of only spaces falls back to name and model.
  EXPECT_EQ(Adapter::keyFor("   ", "USB-C", "A2166", 96, std::nullopt), "USB-C A2166");
  // Name and model are trimmed, and either can stand alone.
  EXPECT_EQ(Adapter::keyFor(std::nullopt, std::nullopt, " A2166\t", 96, std::nullopt), "A2166");
  // A blank name counts as missing, which leads to the last fallback: watts and description. The
  // space after the W stays when there is no description, and a description is used untrimmed.
  EXPECT_EQ(Adapter::keyFor(std::nullopt, "  ", std::nullopt, 61, std::nullopt), "61 W ");
  EXPECT_EQ(Adapter::keyFor(std::nullopt, std::nullopt, std::nullopt, 61, " d "), "61 W  d ");
  // SHA-256("abc") starts ba7816bf; tabs and spaces around the serial are trimmed.
  EXPECT_EQ(Adapter::keyFor("\t abc ", "n", "m", 1, std::nullopt), "ba7816bf");
  // A line break is not trimmed, so it changes the hash.
  EXPECT_NE(Adapter::keyFor("abc\n", std::nullopt, std::nullopt, 1, std::nullopt), "ba7816bf");
  // The key from a serial is the first eight hex digits of its hash, so its length is the same
  // whatever the serial.
  EXPECT_EQ(Adapter::keyFor("abc\n", std::nullopt, std::nullopt, 1, std::nullopt).size(), 8u);
}

TEST(Adapter, BestWatts) {
  // Millivolts times milliamps gives microwatts: 20000 × 3250 is 65 W, which beats both the 15 W
  // profile and the given 60.
  EXPECT_EQ(Adapter::bestWattsFor({{20000, 3250}, {5000, 3000}}, 60), 65);
  // Half a watt is rounded up to 1, not cut to 0.
  EXPECT_EQ(Adapter::bestWattsFor({{500, 1000}}, 0), 1);
  EXPECT_EQ(Adapter::bestWattsFor({}, 0), 0);
  // The adapter's own wattage is the lower bound: a 5 W profile doesn't pull 30 down.
  EXPECT_EQ(Adapter::bestWattsFor({{5000, 1000}}, 30), 30);
  // A product beyond an int's watts reads as the largest, never wraps.
  constexpr int kMax = std::numeric_limits<int>::max();
  EXPECT_EQ(Adapter::bestWattsFor({{kMax, kMax}, {20000, 5000}}, 60), kMax);
  // A negative product loses to the given watts.
  EXPECT_EQ(Adapter::bestWattsFor({{kMax, -kMax}}, 60), 60);
}

TEST(Adapter, InitializerAndDecoderKeepInvariants) {
  const Adapter a(60, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt, 45);
  // A best wattage of 45 is below the adapter's 60 and is raised to it, so bestWatts is at least
  // watts.
  EXPECT_EQ(a.bestWatts, 60);
  EXPECT_EQ(a.key, "60 W ");
  // The decoder derives key and bestWatts when the JSON lacks them, by the same rules as the
  // constructor. isWireless has no such fallback.
  const auto decoded = Json::parse(R"({"watts":30,"isWireless":true,"description":"pd"})").get<Adapter>();
  EXPECT_EQ(decoded.key, "30 W pd");
  EXPECT_EQ(decoded.bestWatts, 30);
  EXPECT_THROW(Json::parse(R"({"watts":30})").get<Adapter>(), jsonc::DecodingError);
}

TEST(ChargePhase, Rules) {
  struct Case {
    int percent;
    bool plugged, charging;
    std::optional<int> limit;
    ChargePhase expected;
  };
  // Unplugged comes first, even if the charging flag is set; charging comes next and aims at 100
  // without a limit. When idle on power, one percent above the limit still counts as holding, as
  // 81 at 80, and two percent is lowering. Idle with no limit is full at any percent, here 40.
  const std::vector<Case> cases = {
      {50, false, true, 80, ChargePhase::onBattery()},
      {50, true, true, 80, ChargePhase::charging(80)},
      {50, true, true, std::nullopt, ChargePhase::charging(100)},
      {81, true, false, 80, ChargePhase::holding(80)},
      {82, true, false, 80, ChargePhase::lowering(80)},
      {60, true, false, 80, ChargePhase::holding(80)},
      {40, true, false, std::nullopt, ChargePhase::full()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChargePhase::from(c.percent, c.plugged, c.charging, c.limit), c.expected) << c.percent;

  auto s = sample();
  // phase() has to treat an unavailable limit as no limit, so idle on power gives full although
  // the reading is 80 percent.
  s.limit = LimitState::unavailable("x");
  s.charging = false;
  EXPECT_EQ(s.phase(), ChargePhase::full());
}

// Any whole number may arrive as a limit or a percent (a tool's text, a reading): no overflow at the ends.
TEST(ChargePhase, ExtremeLimitsAndPercents) {
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    int percent;
    std::optional<int> limit;
    ChargePhase expected;
  };
  // These rows catch both ways of overflowing: adding the one percent of tolerance to a limit of
  // kMax, and subtracting kMin from a percent. The pairs one and two apart show that the tolerance
  // still works at each end.
  const Case cases[] = {
      {kMax, kMax, ChargePhase::holding(kMax)},     {kMax, kMax - 1, ChargePhase::holding(kMax - 1)},
      {kMax, kMax - 2, ChargePhase::lowering(kMax - 2)}, {0, kMax, ChargePhase::holding(kMax)},
      {kMin, kMin, ChargePhase::holding(kMin)},     {kMin + 2, kMin, ChargePhase::lowering(kMin)},
      {0, kMin, ChargePhase::lowering(kMin)},       {kMin, kMax, ChargePhase::holding(kMax)},
      {kMax, kMin, ChargePhase::lowering(kMin)},    {kMax, std::nullopt, ChargePhase::full()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChargePhase::from(c.percent, true, false, c.limit), c.expected) << c.percent << " " << *c.limit;
  // Charging is decided before percent and limit are compared, so the extremes pass straight
  // through.
  EXPECT_EQ(ChargePhase::from(kMin, true, true, kMax), ChargePhase::charging(kMax));
}

TEST(ChargePhase, AmbientMood) {
  // Full has no mood of its own, hence an optional result. The names read by ambientMoodFromRaw
  // are case-sensitive.
  EXPECT_EQ(ChargePhase::full().ambient(), std::nullopt);
  EXPECT_EQ(ChargePhase::onBattery().ambient(), AmbientMood::battery);
  EXPECT_EQ(ChargePhase::lowering(80).ambient(), AmbientMood::lowering);
  EXPECT_EQ(ambientMoodFromRaw("Alert"), std::nullopt);
  EXPECT_EQ(ambientMoodFromRaw("alert"), AmbientMood::alert);
}

}  // namespace
