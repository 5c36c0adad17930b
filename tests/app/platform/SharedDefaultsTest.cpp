// The shared settings file, its typed readers and the build's information values.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "TempDir.hpp"
#include "ledgers/CalendarTrigger.hpp"
#include "platform/AppConfig.hpp"
#include "platform/SettingsSuite.hpp"
#include "platform/SharedDefaults.hpp"

namespace {

using Kind = BatteryAlert::Kind;

// Each test starts with its own folder, and the settings file does not exist until a test writes
// it. dir has to stay declared before suite: members are initialised in declaration order, and the
// suite's path is built from dir.path.
struct SharedDefaultsTest : testing::Test {
  TempDir dir;
  SettingsSuite suite{dir.path / "defaults.json"};
};

// Values go in through one suite and come out through a second one on the same file, so the JSON
// type itself has to survive storage: true must not come back as 1, nor 8 as 8.0.
TEST_F(SharedDefaultsTest, KeepsValueTypesAndSurvivesAnotherInstance) {
  suite.set("fullCharge.hours", 8);
  suite.set("alert.sound", true);
  suite.set("timeLeft.pace", 0.25);
  suite.set("calendar.dismissed", Json{{"e1", 1767225600.0}});
  suite.set("detail.level", "technical");
  SettingsSuite again(suite.file());
  EXPECT_TRUE(again.value("alert.sound")->is_boolean());
  EXPECT_TRUE(again.value("fullCharge.hours")->is_number_integer());
  EXPECT_EQ(again.value("timeLeft.pace"), Json(0.25));
  EXPECT_EQ(again.value("calendar.dismissed"), (Json{{"e1", 1767225600.0}}));
  // A flag is not a number and a number is not a flag.
  EXPECT_EQ(again.integer("alert.sound"), std::nullopt);
  EXPECT_EQ(again.flag("fullCharge.hours"), std::nullopt);
  // The other direction: a removal through the second instance must show in the first, while the
  // keys it did not touch stay.
  again.remove("alert.sound");
  EXPECT_EQ(suite.value("alert.sound"), std::nullopt);
  EXPECT_EQ(suite.value("detail.level"), Json("technical"));
}

// Both children write the same file, and a write has to keep the keys the other process stored in
// the meantime. If each merged into a stale copy, the later write would drop the other's key and
// the final count would fall short of 120.
TEST_F(SharedDefaultsTest, TwoProcessesWritingAtOnceLoseNoKey) {
  constexpr int perProcess = 60;
  // Keys carry the writer's number, p0.0 to p0.59 and p1.0 to p1.59, so the two sets never overlap
  // and a lost key can be traced to its writer.
  const auto keyOf = [](int p, int i) {
    return std::string("p").append(std::to_string(p)).append(".").append(std::to_string(i));
  };
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int status = 0;
      // An exception must not unwind out of the child into the copy of the test runner it
      // inherited. It becomes exit status 1, and _exit ends the child without running the parent's
      // exit handlers a second time.
      try {
        SettingsSuite own(suite.file());
        for (int i = 0; i < perProcess; ++i) own.set(keyOf(p, i), i);
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    children.push_back(pid);
  }
  // Both children have to be finished before the file is read. WIFEXITED is checked first because
  // a child killed by a signal has no meaningful exit status.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const Json all = suite.values();
  EXPECT_EQ(all.size(), 2u * perProcess);
  // The fallback -1 lies outside the stored range 0 to 59, so a missing key cannot pass for a
  // value, not even for the stored 0.
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < perProcess; ++i) EXPECT_EQ(all.value(keyOf(p, i), -1), i);
}

TEST_F(SharedDefaultsTest, AFileThatIsNoObjectIsMovedAsideBeforeAWrite) {
  dir.write("defaults.json", "{\"alert.sound\": tru");
  // Reading the cut-off text yields an empty object instead of throwing; the file is moved only by
  // the write that follows.
  EXPECT_EQ(suite.values(), Json::object());
  suite.set("notch.on", false);
  EXPECT_EQ(suite.values(), (Json{{"notch.on", false}}));
  int aside = 0;
  // rfind with position 0 matches only at the start of the name, so this is a prefix test. The
  // rest of the name is left open, and the content must be the old bytes unchanged.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path))
    if (entry.path().filename().string().rfind("defaults.unreadable-", 0) == 0) {
      ++aside;
      EXPECT_EQ(TempDir::read(entry.path()), "{\"alert.sound\": tru");
    }
  EXPECT_EQ(aside, 1);
}

// A settings file nesting far too deep (here 80 000 arrays) is no settings object: it reads
// as empty and is moved aside by the next write, like any other unreadable file.
TEST_F(SharedDefaultsTest, ADeeplyNestedFileIsMovedAsideBeforeAWrite) {
  // The brackets balance, so the text is well-formed JSON and only its depth can make it
  // unreadable.
  const std::string deep = "{\"alert.sound\":" + std::string(80'000, '[') + std::string(80'000, ']') + "}";
  dir.write("defaults.json", deep);
  EXPECT_EQ(suite.values(), Json::object());
  EXPECT_EQ(suite.value("alert.sound"), std::nullopt);
  suite.set("notch.on", false);
  EXPECT_EQ(suite.values(), (Json{{"notch.on", false}}));
  bool aside = false;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path))
    if (entry.path().filename().string().rfind("defaults.unreadable-", 0) == 0)
      aside = TempDir::read(entry.path()) == deep;
  EXPECT_TRUE(aside);
}

TEST_F(SharedDefaultsTest, WatcherSeesAWriteFromAnotherInstance) {
  SettingsWatcher watcher(suite.file());
  ASSERT_GE(watcher.fd(), 0);
  EXPECT_FALSE(watcher.changed(0));
  // The write comes from another suite on another thread of this process. It is joined first, so
  // the change has already happened when the watcher is asked.
  std::thread writer([&] { SettingsSuite(suite.file()).set("onboarding.done", true); });
  writer.join();
  EXPECT_TRUE(watcher.changed(10000));
  // One report uses up the news: the write above must not be announced a second time.
  EXPECT_FALSE(watcher.changed(0));
  // Other files in the folder are not the settings.
  dir.write("events.json", "[]");
  EXPECT_FALSE(watcher.changed(0));
}

TEST_F(SharedDefaultsTest, LowBatteryLevel) {
  EXPECT_EQ(SharedDefaults::lowBatteryLevel(suite), 20);  // unset
  // Accepted levels such as 10, 15 and 30 come back as stored, and 10.0 counts as the whole number
  // 10. Anything else gives the default instead of the nearest level: 35 becomes 20, not 30, and
  // the text "15" and the flag true also give 20.
  const std::vector<std::pair<Json, int>> cases{{15, 15}, {20, 20}, {12, 20}, {35, 20}, {"15", 20}, {30, 30},
                                                {10.0, 10}, {true, 20}};
  for (const auto& [stored, level] : cases) {
    suite.set(SharedDefaults::lowBatteryLevelKey, stored);
    EXPECT_EQ(SharedDefaults::lowBatteryLevel(suite), level) << stored;
  }
}

TEST_F(SharedDefaultsTest, AlertSwitches) {
  EXPECT_FALSE(SharedDefaults::alertEnabled(Kind::powerSource, suite));
  EXPECT_FALSE(SharedDefaults::alertEnabled(Kind::fullChargeRestored, suite));
  EXPECT_FALSE(SharedDefaults::alertEnabled(Kind::healthMilestone, suite));
  EXPECT_TRUE(SharedDefaults::alertEnabled(Kind::hot, suite));
  // Unset, every other kind is on.
  for (Kind kind : BatteryAlert::allKinds) {
    // The three kinds that start switched off are listed here, so a kind added to allKinds is
    // expected to be on unless this list names it too.
    const bool offAtFirst =
        kind == Kind::powerSource || kind == Kind::fullChargeRestored || kind == Kind::healthMilestone;
    EXPECT_EQ(SharedDefaults::alertEnabled(kind, suite), !offAtFirst) << rawValue(kind);
  }
  suite.set("alert.powerSource", true);
  suite.set("alert.hot", false);
  suite.set("alert.healthMilestone", 1);  // not a flag: the default stands
  EXPECT_TRUE(SharedDefaults::alertEnabled(Kind::powerSource, suite));
  EXPECT_FALSE(SharedDefaults::alertEnabled(Kind::hot, suite));
  EXPECT_FALSE(SharedDefaults::alertEnabled(Kind::healthMilestone, suite));
}

TEST_F(SharedDefaultsTest, SmartTopUpOffer) {
  EXPECT_TRUE(SharedDefaults::smartTopUpOfferPending(suite));
  suite.set("smartTopUp.offered", true);
  EXPECT_FALSE(SharedDefaults::smartTopUpOfferPending(suite));
  // Text is not a flag, so "NO" counts as unset and the offer is pending again.
  suite.set("smartTopUp.offered", "NO");
  EXPECT_TRUE(SharedDefaults::smartTopUpOfferPending(suite));
  // Switched off by the user before any offer: no offer either.
  suite.set("smartTopUp.offered", false);
  // With offered stored as false, only this switch can hold the offer back.
  suite.set("smartTopUp.on", false);
  EXPECT_FALSE(SharedDefaults::smartTopUpOfferPending(suite));
}

TEST_F(SharedDefaultsTest, TextSettings) {
  EXPECT_EQ(SharedDefaults::defaultKeywordsText(), "flight, travel, trip, airport, train, departure, offsite");
  EXPECT_EQ(SharedDefaults::calendarKeywords(suite), CalendarTrigger::defaultKeywords);
  suite.set("calendar.keywords", "Conference, visit");
  EXPECT_EQ(SharedDefaults::calendarKeywords(suite), CalendarTrigger::keywords("Conference, visit"));
  EXPECT_FALSE(SharedDefaults::isTechnical(suite));
  // The match is exact: another case, a trailing space or a value that is not text leaves the
  // simple level.
  for (const auto& [stored, technical] : std::vector<std::pair<Json, bool>>{
           {"technical", true}, {"Technical", false}, {"simple", false}, {"technical ", false}, {true, false}}) {
    suite.set("detail.level", stored);
    EXPECT_EQ(SharedDefaults::isTechnical(suite), technical) << stored;
  }
}

TEST_F(SharedDefaultsTest, FullChargeOptions) {
  EXPECT_EQ(SharedDefaults::fullChargeHours(suite), 8);
  // Whole numbers are clamped to 1 to 24, unlike the battery level, which falls back to its
  // default: 0 gives 1 and 30 gives 24. Values of another type, and the fraction 5.5, give the
  // default 8. 9000000000 does not fit a 32-bit int and must still end at 24.
  for (const auto& [stored, hours] : std::vector<std::pair<Json, int>>{
           {0, 1}, {-3, 1}, {30, 24}, {5, 5}, {"5", 8}, {5.5, 8}, {9000000000LL, 24}, {false, 8}}) {
    suite.set("fullCharge.hours", stored);
    EXPECT_EQ(SharedDefaults::fullChargeHours(suite), hours) << stored;
  }
  EXPECT_TRUE(SharedDefaults::fullChargeTimer(suite));
  EXPECT_TRUE(SharedDefaults::fullChargeWhenFull(suite));
  suite.set("fullCharge.unplug", false);
  suite.set("fullCharge.whenFull", "NO");  // not a flag: the default stands
  EXPECT_FALSE(SharedDefaults::fullChargeUnplug(suite));
  EXPECT_TRUE(SharedDefaults::fullChargeWhenFull(suite));
  EXPECT_FALSE(SharedDefaults::alertSound(suite));
  suite.set("alert.sound", true);
  EXPECT_TRUE(SharedDefaults::alertSound(suite));
}

TEST(SharedDefaultsLocation, OverrideThenConfigHome) {
  using SharedDefaults::SuiteInputs;
  // The inputs are the storage override, the config home and the home folder, in order of
  // precedence. Under an override the file sits directly in that folder with a short name.
  EXPECT_EQ(SharedDefaults::suiteFile(SuiteInputs{"/data/z", "/cfg", "/home/u"}), "/data/z/defaults.json");
  EXPECT_EQ(SharedDefaults::suiteFile(SuiteInputs{std::nullopt, "/cfg", "/home/u"}),
            "/cfg/Tidecap/ZT7KW4NP9X.com.quorvane.tidecap.json");
  // A relative XDG_CONFIG_HOME is ignored, as the base-directory rules say.
  EXPECT_EQ(SharedDefaults::suiteFile(SuiteInputs{std::nullopt, "cfg", "/home/u"}),
            "/home/u/.config/Tidecap/ZT7KW4NP9X.com.quorvane.tidecap.json");
  // The standard settings move with the storage root too, beside the suite.
  EXPECT_EQ(SharedDefaults::standardFile(SuiteInputs{"/data/z", "/cfg", "/home/u"}),
            "/data/z/com.quorvane.tidecap.json");
  EXPECT_EQ(SharedDefaults::standardFile(SuiteInputs{std::nullopt, "/cfg", "/home/u"}),
            "/cfg/Tidecap/com.quorvane.tidecap.json");
  SuiteInputs emptyOverride;
  // An override that is present but empty counts as none, so the path falls through to .config
  // under the home folder.
  emptyOverride.storeOverride.emplace();
  emptyOverride.home = "/home/u";
  EXPECT_EQ(SharedDefaults::standardFile(emptyOverride), "/home/u/.config/Tidecap/com.quorvane.tidecap.json");
}

TEST(AppConfigTest, InformationValues) {
  const AppConfig::Info info{{"ZerithSupportEmail", "help@zerith.example"},
                             {"ZerithSiteURL", "https://zerith.example/app"},
                             {"ZerithUpdateFeedURL", "https://zerith.example/feed.json"},
                             {"ZerithUpdatePublicKey", "my-PLACEHOLDER-key"}};
  EXPECT_EQ(AppConfig::supportEmail(info), "help@zerith.example");
  EXPECT_EQ(AppConfig::siteURL(info), "https://zerith.example/app");
  EXPECT_FALSE(AppConfig::updateFeedConfigured(info));  // the key is only marked
  AppConfig::Info both = info;
  both["ZerithUpdatePublicKey"] = "k3y";
  // The feed counts as configured only with both an address and an unmarked key; taking either
  // away turns it off.
  EXPECT_TRUE(AppConfig::updateFeedConfigured(both));
  both.erase("ZerithUpdateFeedURL");
  EXPECT_FALSE(AppConfig::updateFeedConfigured(both));

  EXPECT_EQ(AppConfig::infoString({{"ZerithSupportEmail", ""}}, "ZerithSupportEmail"), std::nullopt);
  // infoString drops empty values but hands marked ones on unchanged, so the check for the marker
  // belongs to its callers.
  EXPECT_EQ(AppConfig::infoString({{"ZerithSupportEmail", "placeholder"}}, "ZerithSupportEmail"), "placeholder");
  EXPECT_EQ(AppConfig::siteURL({{"ZerithSiteURL", "not an address"}}), std::nullopt);
  // %zz is no valid percent escape, and the address below lacks a scheme; both are refused, not
  // repaired.
  EXPECT_EQ(AppConfig::siteURL({{"ZerithSiteURL", "https://x.example/%zz"}}), std::nullopt);
  EXPECT_EQ(AppConfig::siteURL({{"ZerithSiteURL", "//x.example"}}), std::nullopt);
  // This build's defaults are not configured.
  EXPECT_EQ(AppConfig::supportEmail(), std::nullopt);
  EXPECT_FALSE(AppConfig::updateFeedConfigured());
}

}  // namespace
