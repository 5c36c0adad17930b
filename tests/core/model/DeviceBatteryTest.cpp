/*
 * Follows a device reading from the raw reply to the list shown. `MobileDeviceReply::parse` turns
 * one reply into readings, the phone first and its watches after it. `DeviceRoster::merge` folds
 * fresh readings into the known ones, and the other roster functions decide by age what is shown,
 * offered or read again. Readings are also kept as JSON, so the tests cover which fields must be
 * there, which may be absent and which are left out.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "model/DeviceBattery.hpp"
#include "model/DeviceRoster.hpp"
#include "model/MobileDeviceReply.hpp"

namespace {

using Kind = DeviceBattery::Kind;
// The "now" of the tests; ages are counted back from it. In JSON it reads 2026-05-28T20:26:40Z.
const Date kNow(1'780'000'000);

// Parses the file anew on each call, so a test can alter its copy without touching the others.
Json fixture(const std::string& name) {
  std::ifstream in(std::string(ZERITH_TEST_DATA) + "/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return Json::parse(s.str());
}

// `age` is in seconds before `kNow`; a negative one puts the reading in the future. The kind is
// not set here, as it follows from the model's prefix.
DeviceBattery reading(std::string id, std::string name, std::string model, double age) {
  DeviceBattery b;
  b.id = std::move(id);
  b.name = std::move(name);
  b.model = std::move(model);
  b.percent = 50;
  b.seenAt = kNow - age;
  return b;
}

// The smallest reply that yields a reading: an id, a model and a level. Tests take one away or add
// to it.
Json phone(int capacity = 80) {
  return Json{{"UDID", "p1"}, {"ProductType", "iPhone14,2"}, {"BatteryDomain", {{"BatteryCurrentCapacity", capacity}}}};
}

TEST(DeviceBattery, KindFromModelPrefix) {
  EXPECT_EQ(deviceKind("iPhone"), Kind::phone);
  EXPECT_EQ(deviceKind("iPhone15,3"), Kind::phone);
  // The prefix is matched with its case, so "iphone" is no phone, while anything starting with
  // "Watch" is a watch.
  EXPECT_EQ(deviceKind("iphone15,3"), Kind::other);
  EXPECT_EQ(deviceKind("iPad13,4"), Kind::pad);
  EXPECT_EQ(deviceKind("Watch7,1"), Kind::watch);
  EXPECT_EQ(deviceKind("Watchful"), Kind::watch);
  EXPECT_EQ(deviceKind(""), Kind::other);
  EXPECT_EQ(deviceKindFromRaw("pad"), Kind::pad);
  // A stored kind must match exactly, and an unknown one gives nothing instead of `other`.
  EXPECT_EQ(deviceKindFromRaw("Pad"), std::nullopt);
}

TEST(DeviceBattery, JsonFormAndStrictDecoding) {
  DeviceBattery b = reading("u1", "Lena", "iPhone15,3", 0);
  b.percent = 91;
  b.health = 95;
  b.cycles = 412;
  b.wifiOff = true;
  const Json j = b;
  // The exact text pins the key order, the date form and the optional values that are set.
  EXPECT_EQ(j.dump(),
            R"({"charging":false,"cycles":412,"health":95,"id":"u1","model":"iPhone15,3","name":"Lena",)"
            R"("percent":91,"seenAt":"2026-05-28T20:26:40Z","wifiOff":true})");
  EXPECT_EQ(j.get<DeviceBattery>(), b);

  // Absent optional values are left out, not written as null. The kind is not written either,
  // since the model gives it.
  DeviceBattery bare = reading("u2", "", "Watch7,1", 0);
  const Json k = bare;
  EXPECT_FALSE(k.contains("health"));
  EXPECT_FALSE(k.contains("cycles"));
  EXPECT_FALSE(k.contains("wifiOff"));
  EXPECT_FALSE(k.contains("kind"));
  // A stored kind is ignored: the "phone" put in here does not change what is read for a watch.
  auto extra = k;
  extra["kind"] = "phone";
  EXPECT_EQ(extra.get<DeviceBattery>(), bare);

  for (const char* key : {"id", "name", "model", "percent", "charging", "seenAt"}) {
    auto missing = j;
    missing.erase(key);
    EXPECT_THROW((void)missing.get<DeviceBattery>(), jsonc::DecodingError) << key;
  }
  // An optional field may be missing, but one of the wrong type fails the reading; it does not
  // count as absent.
  auto wrong = j;
  wrong["health"] = "95";
  EXPECT_THROW((void)wrong.get<DeviceBattery>(), jsonc::DecodingError);
}

TEST(MobileDeviceReply, PhoneWithWatches) {
  // The fixture exercises the awkward values: a level above 100, one with a fraction, one below
  // zero, and a watch without a model.
  const auto readings = MobileDeviceReply::parse(fixture("devices/phone-with-watches.json"), kNow);
  ASSERT_EQ(readings.size(), 3u);
  const auto& p = readings[0];
  EXPECT_EQ(p.id, "00008110-001A2B3C4D5E801E");
  EXPECT_EQ(p.name, "Lena’s phone");
  EXPECT_EQ(p.model, "iPhone15,3");
  EXPECT_EQ(p.percent, 100);  // 104 clamped
  EXPECT_TRUE(p.charging);
  EXPECT_EQ(p.health, 95);  // 189 / 200 = 94.5 rounds up
  EXPECT_EQ(p.cycles, 412);
  EXPECT_EQ(p.wifiOff, true);
  EXPECT_EQ(p.seenAt, kNow);

  // The watch without a usable model is skipped; the others keep their order.
  const auto& w1 = readings[1];
  EXPECT_EQ(w1.id, "watch-1");
  EXPECT_EQ(w1.name, "Lena’s watch");  // no-break space and trailing space trimmed
  EXPECT_EQ(w1.model, "Watch6,14");
  EXPECT_EQ(w1.percent, 67);           // fraction dropped
  EXPECT_FALSE(w1.charging);           // 1 is a number, not a Boolean
  EXPECT_EQ(readings[2].id, "watch-3");
  EXPECT_EQ(readings[2].percent, 0);  // -3 clamped
  EXPECT_TRUE(readings[2].charging);
  EXPECT_EQ(readings[2].name, "");
  // Health, cycles and the Wi-Fi setting are known for the phone alone.
  for (size_t i = 1; i < readings.size(); ++i) {
    EXPECT_FALSE(readings[i].health);
    EXPECT_FALSE(readings[i].cycles);
    EXPECT_FALSE(readings[i].wifiOff);
  }
}

TEST(MobileDeviceReply, WithoutBatteryLevelNothingAtAll) {
  auto r = fixture("devices/phone-with-watches.json");
  // The watches are still in the reply, so an empty result shows that they are dropped together
  // with a phone that has no level.
  r["BatteryDomain"].erase("BatteryCurrentCapacity");
  EXPECT_TRUE(MobileDeviceReply::parse(r, kNow).empty());
  r.erase("BatteryDomain");
  EXPECT_TRUE(MobileDeviceReply::parse(r, kNow).empty());
  auto noId = phone();
  noId.erase("UDID");
  EXPECT_TRUE(MobileDeviceReply::parse(noId, kNow).empty());
  // A level given as text is not converted; the phone then has none.
  auto textLevel = phone();
  textLevel["BatteryDomain"]["BatteryCurrentCapacity"] = "80";
  EXPECT_TRUE(MobileDeviceReply::parse(textLevel, kNow).empty());
  // A reply that is not a dictionary gives an empty list and does not throw.
  EXPECT_TRUE(MobileDeviceReply::parse(Json::array(), kNow).empty());
  EXPECT_TRUE(MobileDeviceReply::parse(Json("text"), kNow).empty());
}

TEST(MobileDeviceReply, HealthCyclesAndDefaults) {
  // `registry` is placed under Diagnostics and IORegistry. Health is nominal over design capacity
  // in percent, rounded: 30 / 4000 = 0.75 gives 1, and 4019 / 4000 = 100.475 gives 100. A design
  // capacity of 0 gives no health, as it cannot be a divisor.
  struct Case {
    Json registry;
    std::optional<int> health, cycles;
  } cases[] = {
      {{{"BatteryData", {{"NominalChargeCapacity", 4200}, {"DesignCapacity", 4000}}}}, 100, std::nullopt},
      {{{"BatteryData", {{"NominalChargeCapacity", 4019}, {"DesignCapacity", 4000}}}}, 100, std::nullopt},
      {{{"BatteryData", {{"NominalChargeCapacity", 3000}, {"DesignCapacity", 0}}}}, std::nullopt, std::nullopt},
      {{{"BatteryData", {{"NominalChargeCapacity", 30}, {"DesignCapacity", 4000}}}}, 1, std::nullopt},
      {{{"CycleCount", 300}}, std::nullopt, 300},
      {{{"CycleCount", "300"}, {"BatteryData", {{"DesignCapacity", 4000}}}}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = phone();
    r["DiagnosticsReply"] = {{"Diagnostics", {{"IORegistry", c.registry}}}};
    // `at(0)` throws when nothing was parsed, so an empty result fails the test instead of reading
    // past the end.
    const auto b = MobileDeviceReply::parse(r, kNow).at(0);
    EXPECT_EQ(b.health, c.health) << c.registry.dump();
    EXPECT_EQ(b.cycles, c.cycles) << c.registry.dump();
  }
  auto flat = phone();
  // Registry values count only at their full path; one level short, they are not found.
  flat["DiagnosticsReply"] = {{"IORegistry", {{"CycleCount", 300}}}};  // missing the middle level
  EXPECT_FALSE(MobileDeviceReply::parse(flat, kNow).at(0).cycles);

  // Without a name, a charging flag or lockdown values the reading still stands, with an empty
  // name, not charging and no Wi-Fi answer.
  const auto bare = MobileDeviceReply::parse(phone(-3), kNow).at(0);
  EXPECT_EQ(bare.percent, 0);
  EXPECT_EQ(bare.name, "");
  EXPECT_FALSE(bare.charging);
  EXPECT_FALSE(bare.wifiOff);
}

TEST(MobileDeviceReply, LevelsAreClampedHealthIsCappedNegativeCyclesAreLeftOut) {
  // A level outside 0…100 is clamped, on the device and on its watches; the reading stays.
  struct Level {
    int given, shown;
  } levels[] = {{104, 100}, {250, 100}, {-3, 0}, {-5, 0}, {100, 100}, {0, 0}};
  for (const auto& l : levels) {
    auto r = fixture("devices/phone-with-watches.json");
    r["BatteryDomain"]["BatteryCurrentCapacity"] = l.given;
    // On a watch the level sits inside a dictionary of retrieved values, under the same key once
    // more. Setting both levels shows that phone and watch are clamped alike.
    r["Watches"][0]["BatteryCurrentCapacity"]["RetrievedValueDictionary"]["BatteryCurrentCapacity"] = l.given;
    const auto readings = MobileDeviceReply::parse(r, kNow);
    ASSERT_EQ(readings.size(), 3u) << l.given;
    EXPECT_EQ(readings[0].percent, l.shown) << l.given;
    EXPECT_EQ(readings[1].id, "watch-1");
    EXPECT_EQ(readings[1].percent, l.shown) << l.given;
  }

  // A health above 100 is capped at 100; a negative cycle count is left out, the rest stands.
  auto odd = phone(64);
  // 2900 / 3000 = 96.7 rounds to 97.
  odd["DiagnosticsReply"] = {{"Diagnostics",
                              {{"IORegistry",
                                {{"CycleCount", -3},
                                 {"BatteryData", {{"NominalChargeCapacity", 2900}, {"DesignCapacity", 3000}}}}}}}};
  auto b = MobileDeviceReply::parse(odd, kNow).at(0);
  EXPECT_EQ(b.percent, 64);
  EXPECT_EQ(b.health, 97);
  EXPECT_EQ(b.cycles, std::nullopt);
  // 5000 / 3000 would be 167 percent, which the cap brings to 100.
  odd["DiagnosticsReply"]["Diagnostics"]["IORegistry"] = {
      {"CycleCount", 12}, {"BatteryData", {{"NominalChargeCapacity", 5000}, {"DesignCapacity", 3000}}}};
  b = MobileDeviceReply::parse(odd, kNow).at(0);
  EXPECT_EQ(b.health, 100);
  EXPECT_EQ(b.cycles, 12);

  // A negative cycle count is not written to "devices.json", nor read from one written before;
  // the health beside it is kept.
  DeviceBattery stored = reading("u1", "Lena", "iPhone15,3", 0);
  stored.health = 88;
  stored.cycles = -3;
  const Json j = stored;
  EXPECT_EQ(j["health"], 88);
  EXPECT_FALSE(j.contains("cycles"));
  Json old = j;
  // Puts a negative count back in by hand, as writing would leave it out, so that reading is
  // tested by itself.
  old["cycles"] = -7;
  const auto decoded = old.get<DeviceBattery>();
  EXPECT_EQ(decoded.health, 88);
  EXPECT_EQ(decoded.cycles, std::nullopt);
  EXPECT_EQ(decoded.percent, 50);
  // Zero is a real count and is kept; only values below it are dropped.
  old["cycles"] = 0;
  EXPECT_EQ(old.get<DeviceBattery>().cycles, 0);
}

TEST(MobileDeviceReply, AWatchKnowsThePhoneItWasReadThrough) {
  const auto readings = MobileDeviceReply::parse(fixture("devices/phone-with-watches.json"), kNow);
  ASSERT_EQ(readings.size(), 3u);
  // The phone itself has no `phone`; each watch carries the id of the phone whose reply held it.
  EXPECT_EQ(readings[0].phone, std::nullopt);
  EXPECT_EQ(readings[1].phone, "00008110-001A2B3C4D5E801E");
  EXPECT_EQ(readings[2].phone, "00008110-001A2B3C4D5E801E");
  // Kept in "devices.json".
  const Json j = readings[1];
  EXPECT_EQ(j["phone"], "00008110-001A2B3C4D5E801E");
  EXPECT_EQ(j.get<DeviceBattery>(), readings[1]);
}

TEST(MobileDeviceReply, WifiCheck) {
  // Either answer needs interface 1 and `SupportsWifi` as a true Boolean, so a 1 there is not
  // enough. Then `EnableWifiConnections` decides: true gives `wifiOn`; false, missing or mistyped
  // gives `wifiOff`. The two are not set together in any row.
  struct Case {
    Json interface;
    Json wireless;
    std::optional<bool> wifiOff, wifiOn;
  } cases[] = {
      {1, {{"SupportsWifi", true}}, true, std::nullopt},
      {1, {{"SupportsWifi", true}, {"EnableWifiConnections", false}}, true, std::nullopt},
      {1, {{"SupportsWifi", true}, {"EnableWifiConnections", "no"}}, true, std::nullopt},
      // Set to show on Wi-Fi: never a false `wifiOff`, but on the cable it can be set back.
      {1, {{"SupportsWifi", true}, {"EnableWifiConnections", true}}, std::nullopt, true},
      {2, {{"SupportsWifi", true}}, std::nullopt, std::nullopt},
      {2, {{"SupportsWifi", true}, {"EnableWifiConnections", true}}, std::nullopt, std::nullopt},
      {1, {{"SupportsWifi", false}}, std::nullopt, std::nullopt},
      {1, {{"SupportsWifi", false}, {"EnableWifiConnections", true}}, std::nullopt, std::nullopt},
      {1, {{"SupportsWifi", 1}}, std::nullopt, std::nullopt},
      {nullptr, {{"SupportsWifi", true}}, std::nullopt, std::nullopt},
      {nullptr, {{"SupportsWifi", true}, {"EnableWifiConnections", true}}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto r = phone();
    // A null interface in the table means that the key is missing from the reply, not that it
    // holds null.
    if (!c.interface.is_null()) r["InterfaceType"] = c.interface;
    r["WirelessLockdown"] = c.wireless;
    const auto b = MobileDeviceReply::parse(r, kNow).at(0);
    EXPECT_EQ(b.wifiOff, c.wifiOff) << c.interface << c.wireless.dump();
    EXPECT_EQ(b.wifiOn, c.wifiOn) << c.interface << c.wireless.dump();
    // Kept in "devices.json" as read, left out when absent.
    const Json j = b;
    EXPECT_EQ(j.contains("wifiOn"), c.wifiOn.has_value());
    EXPECT_EQ(j.get<DeviceBattery>(), b);
  }
}

TEST(MobileDeviceReply, WatchesOnlyFromAnArrayOfDictionaries) {
  // Model and level are wrapped in dictionaries of retrieved values, while the id is plain.
  const Json watch = {{"UDID", "w"},
                      {"ProductType", {{"RetrievedValueDictionary", {{"ProductType", "Watch7,1"}}}}},
                      {"BatteryCurrentCapacity", {{"RetrievedValueDictionary", {{"BatteryCurrentCapacity", 40}}}}}};
  auto r = phone();
  // One entry that is not a dictionary discards the whole array, so the good watch is lost too and
  // only the phone remains.
  r["Watches"] = Json::array({watch, "not a watch"});
  EXPECT_EQ(MobileDeviceReply::parse(r, kNow).size(), 1u);
  // A single watch not wrapped in an array is not read.
  r["Watches"] = watch;
  EXPECT_EQ(MobileDeviceReply::parse(r, kNow).size(), 1u);
  // The same watch twice gives two readings; parsing does not remove duplicates, that is left to
  // the merge.
  r["Watches"] = Json::array({watch, watch});
  EXPECT_EQ(MobileDeviceReply::parse(r, kNow).size(), 3u);
}

TEST(DeviceRoster, AgesAtTheirBoundaries) {
  using F = DeviceRoster::Freshness;
  // Live lasts below 20 minutes (1200 s), past below 6 hours (21600 s), and each boundary second
  // belongs to the older group. A reading from the future counts as live.
  EXPECT_EQ(DeviceRoster::freshness(reading("a", "", "iPhone", 1199), kNow), F::live);
  EXPECT_EQ(DeviceRoster::freshness(reading("a", "", "iPhone", 1200), kNow), F::past);
  EXPECT_EQ(DeviceRoster::freshness(reading("a", "", "iPhone", 21599), kNow), F::past);
  EXPECT_EQ(DeviceRoster::freshness(reading("a", "", "iPhone", 21600), kNow), F::old);
  EXPECT_EQ(DeviceRoster::freshness(reading("a", "", "iPhone", -5000), kNow), F::live);
  // Away begins at the second where live ends.
  EXPECT_FALSE(DeviceRoster::isAway(reading("a", "", "iPhone", 1199), kNow));
  EXPECT_TRUE(DeviceRoster::isAway(reading("a", "", "iPhone", 1200), kNow));

  // A charging flag is believed for less than 5 minutes, as the cable may have been pulled since.
  auto charging = reading("a", "", "iPhone", 299);
  charging.charging = true;
  EXPECT_TRUE(DeviceRoster::isCharging(charging, kNow));
  charging.seenAt = kNow - 300;
  EXPECT_FALSE(DeviceRoster::isCharging(charging, kNow));

  auto young = reading("y", "", "iPhone", 100), past = reading("p", "", "iPad", 21599),
       gone = reading("g", "", "iPad", 21600);
  // Drops the old reading and keeps the given order: "p" stays ahead of "y" although it is far
  // older.
  const auto g = DeviceRoster::glanceable({gone, past, young}, kNow);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].id, "p");
  EXPECT_EQ(g[1].id, "y");

  // An offer needs both a live reading and `wifiOff` set to true; a stored false does not count.
  auto offer = reading("o", "", "iPhone", 1199), late = reading("l", "", "iPhone", 1200);
  offer.wifiOff = late.wifiOff = true;
  auto storedFalse = reading("f", "", "iPhone", 0);
  storedFalse.wifiOff = false;
  const auto offers = DeviceRoster::wifiOffers({storedFalse, late, offer}, kNow);
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].id, "o");
}

TEST(DeviceRoster, QuietDevice) {
  // Only phones and pads can be quiet, so the two-day-old watch and the Mac are passed over. They
  // are quiet once old, at 21600 s, or already at 1200 s when `wifiOff` is set.
  auto watch = reading("w", "", "Watch7,1", 2 * 86400);
  auto pad = reading("pad", "", "iPad13,4", 30000);
  auto phoneOld = reading("phone", "", "iPhone15,3", 40000);
  auto wifi = reading("wifi", "", "iPhone14,2", 1200);
  wifi.wifiOff = true;
  auto fresh = reading("fresh", "", "iPhone14,2", 1199);
  fresh.wifiOff = true;
  auto notOff = reading("notoff", "", "iPhone14,2", 21599);
  auto mac = reading("m", "", "Mac15,3", 90000);

  // `fresh` is one second short of the early boundary, and `notOff`, without the Wi-Fi flag, one
  // short of the late one.
  EXPECT_EQ(DeviceRoster::quiet({watch, mac, fresh, notOff}, kNow), std::nullopt);
  EXPECT_EQ(DeviceRoster::quiet({watch, wifi}, kNow)->id, "wifi");
  // Of several quiet devices the one unseen longest is picked: 40000 s beats 30000 and 1200,
  // whatever the order.
  EXPECT_EQ(DeviceRoster::quiet({wifi, pad, phoneOld, watch}, kNow)->id, "phone");
  auto twin = phoneOld;
  twin.id = "twin";
  // At equal age the first in the list wins.
  EXPECT_EQ(DeviceRoster::quiet({twin, phoneOld}, kNow)->id, "twin");
}

TEST(DeviceRoster, MergeKeepsHealthDropsStaleAndSorts) {
  // Health and cycles of the known reading fill gaps in the fresh one. The Wi-Fi flags must not be
  // carried over, since the setting may have changed.
  auto known = reading("p", "Phone", "iPhone15,3", 3600);
  known.health = 91;
  known.cycles = 300;
  known.wifiOff = true;
  known.wifiOn = true;
  auto fresh = reading("p", "Phone", "iPhone15,3", 0);
  auto merged = DeviceRoster::merge({known}, {fresh}, kNow);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].health, 91);
  EXPECT_EQ(merged[0].cycles, 300);
  EXPECT_EQ(merged[0].wifiOff, std::nullopt);  // only from the fresh reading
  EXPECT_EQ(merged[0].wifiOn, std::nullopt);
  EXPECT_EQ(merged[0].seenAt, kNow);

  // Gaps are filled field by field: the fresh health 90 replaces 91, while the missing cycles
  // still come from the known reading.
  fresh.health = 90;
  merged = DeviceRoster::merge({known}, {fresh}, kNow);
  EXPECT_EQ(merged[0].health, 90);
  EXPECT_EQ(merged[0].cycles, 300);

  // The first fresh reading of an id wins; a known device exactly 14 days old leaves.
  auto second = reading("p", "Later", "iPhone15,3", 0);
  // `keep` is an age in seconds: at exactly that age a device leaves, one second younger it stays.
  auto leaving = reading("x", "Leaving", "iPad13,4", DeviceRoster::keep);
  auto staying = reading("y", "Staying", "iPad13,4", DeviceRoster::keep - 1);
  merged = DeviceRoster::merge({leaving, staying}, {fresh, second}, kNow);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].name, "Phone");
  EXPECT_EQ(merged[1].id, "y");
}

TEST(DeviceRoster, SortByKindThenName) {
  // Phones come first, then pads, watches and the rest, whatever their names. Within a kind, case
  // is ignored and numbers compare by value, so "phone 2" precedes "Phone 10". The two names that
  // differ only in case come out in the order they went in.
  const auto merged = DeviceRoster::merge(
      {reading("1", "Z phone", "iPhone15,3", 60), reading("2", "watch", "Watch7,1", 60),
       reading("3", "A tablet", "iPad13,4", 60), reading("4", "Phone 10", "iPhone14,2", 60),
       reading("5", "phone 2", "iPhone14,2", 60), reading("6", "box", "AudioAccessory5,1", 60),
       reading("7", "Phone 2", "iPhone14,2", 60)},
      {}, kNow);
  std::vector<std::string> ids;
  for (const auto& r : merged) ids.push_back(r.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"5", "7", "4", "1", "3", "2", "6"}));
}

TEST(DeviceRoster, WhenToLookAndRead) {
  // Looking for devices needs either the switch, passed first, or a device already known; with
  // neither, no reading is due however long ago the last one was.
  const std::vector<DeviceBattery> none;
  const std::vector<DeviceBattery> one{reading("p", "", "iPhone", 0)};
  EXPECT_FALSE(DeviceRoster::askedAtLaunch(false, none));
  EXPECT_TRUE(DeviceRoster::askedAtLaunch(false, one));
  EXPECT_TRUE(DeviceRoster::mayLook(true, none));
  EXPECT_FALSE(DeviceRoster::shouldRead(false, none, std::nullopt, kNow));
  EXPECT_FALSE(DeviceRoster::shouldRead(false, none, kNow - 100000, kNow));
  // With no earlier reading one is due at once; otherwise it is due after 15 minutes (900 s), that
  // second included.
  EXPECT_TRUE(DeviceRoster::shouldRead(true, none, std::nullopt, kNow));
  EXPECT_FALSE(DeviceRoster::shouldRead(false, one, kNow - 899, kNow));
  EXPECT_TRUE(DeviceRoster::shouldRead(false, one, kNow - 900, kNow));
  // The tile starts open at a count of 1 and closed at 2.
  EXPECT_TRUE(DeviceRoster::addTileStartsOpen(1));
  EXPECT_FALSE(DeviceRoster::addTileStartsOpen(2));
}

TEST(DeviceRoster, PairedButNotRead) {
  using V = std::vector<Kind>;
  // Kinds are recognised in the paired names without regard to case.
  EXPECT_EQ(DeviceRoster::pairedNotRead({"Lena’s IPHONE"}, {}), V{Kind::phone});
  // Any reading of that kind settles it, even one more than a day old and from another model.
  EXPECT_EQ(DeviceRoster::pairedNotRead({"Lena’s IPHONE"}, {reading("p", "", "iPhone9,1", 99999)}), V{});
  // The result follows the order of kinds, phone before pad, not that of the names.
  EXPECT_EQ(DeviceRoster::pairedNotRead({"iPad Pro", "my iphone"}, {}), (V{Kind::phone, Kind::pad}));
  // A phone's reading does not stand for the pad.
  EXPECT_EQ(DeviceRoster::pairedNotRead({"iPad Pro"}, {reading("p", "", "iPhone9,1", 0)}), V{Kind::pad});
  // Watches are not reported, as this list concerns phones and pads.
  EXPECT_EQ(DeviceRoster::pairedNotRead({"Lena’s Apple Watch", "AirPods"}, {}), V{});
}

}  // namespace
