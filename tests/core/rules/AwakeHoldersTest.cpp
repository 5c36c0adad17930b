/*
 * Feeds fixed sleep assertion listings and hand-built holders through the three stages that
 * explain why a computer stays awake. Text is parsed into holders, a holder's process and
 * assertion name give a reason, and holders are then merged into one row per application. The
 * application lookup is passed in as a function, so no running process is needed.
 */
#include <gtest/gtest.h>

#include <map>

#include "rules/AwakeHolders.hpp"

namespace {

using AwakeHolders::Reason;

// Seven process lines yield three holders. The powerd line, the BackgroundTask line and the pid
// 99999999999, too large for 32 bits, are left out. A "Created for PID" line belongs to the
// process line above it, so the 5 has no owner and the 312 goes to coreaudiod.
constexpr const char* kListing = R"(Assertion status system-wide:
   BackgroundTask                 0
   PreventUserIdleSystemSleep     1
Listed by owning process:
	Created for PID: 5.
   pid 312(zoom.us): [0x00000a1b00018c2e] 01:02:03 PreventUserIdleSystemSleep named: "WebRTC call in progress"
   pid 88(coreaudiod): [0x0000012300018c30] 00:00:10 NoDisplaySleepAssertion named: "com.apple.audio.context.preventuseridlesleep"
	Created for PID: 312.
   pid 90(powerd): [0x0000000100008000] 10:00:00 PreventUserIdleSystemSleep named: "Powerd - Prevent sleep while display is on"
   pid 91(backupd): [0x0000000100008001] 00:05:00 BackgroundTask named: "com.apple.backupd"
   pid 777(caffeinate): [0x0000000100008002] 00:00:20 PreventUserIdleSystemSleep named: "caffeinate command-line tool"
   pid 99999999999(x): [0x0] 00:00:01 PreventSystemSleep named: "too big"
)";

TEST(AwakeHolders, ParsesTheListing) {
  const auto holders = AwakeHolders::parse(kListing);
  ASSERT_EQ(holders.size(), 3u);
  // 01:02:03 becomes 3600 + 120 + 3 = 3723 seconds.
  EXPECT_EQ(holders[0], (AwakeHolder{312, "zoom.us", false, "WebRTC call in progress", 3723, std::nullopt}));
  EXPECT_EQ(holders[1], (AwakeHolder{88, "coreaudiod", true, "com.apple.audio.context.preventuseridlesleep", 10, 312}));
  EXPECT_EQ(holders[2].process, "caffeinate");
  EXPECT_EQ(holders[2].onBehalfOf, std::nullopt);
  EXPECT_TRUE(AwakeHolders::parse("").empty());
}

TEST(AwakeHolders, NamesReasonsInEverydayTerms) {
  struct Case {
    const char* process;
    const char* name;
    Reason reason;
  };
  // The assertion name is weighed before the process, so caffeinate with an audio name is sound,
  // and the tool counts as terminal when its name tells nothing more. "AUDIO-IN" must be tested
  // before plain "audio", which it also contains.
  const Case cases[] = {
      {"zoom", "Video call", Reason::call},
      {"vlc", "Playing video", Reason::video},
      {"rec", "AUDIO-IN active", Reason::microphone},
      {"music", "audio playing", Reason::sound},
      {"caffeinate", "audio keep-alive", Reason::sound},
      {"caffeinate", "caffeinate command-line tool", Reason::terminal},
      {"systemd-inhibit", "make -j8", Reason::terminal},
      {"systemd-inhibit", "Playing video", Reason::video},
      {"app", "busy", Reason::other},
  };
  for (const auto& c : cases) EXPECT_EQ(AwakeHolders::reason(AwakeHolder{1, c.process, false, c.name, 0, {}}), c.reason) << c.name;
}

TEST(AwakeHolders, GroupsHoldersByOwningApplication) {
  const std::vector<AwakeHolder> holders{
      {10, "helper", true, "Playing video", 10, std::nullopt},
      {11, "main", false, "audio out", 20, std::nullopt},
      {12, "coreaudiod", false, "mic", 5, 10},          // on behalf of pid 10: the app
      {13, "caffeinate", false, "x", 20, std::nullopt},  // a tool: its own name
      {14, "zzz", true, "Playing video", 20, std::nullopt},
  };
  const std::map<std::int32_t, std::string> apps{{10, "Player"}, {11, "Player"}};
  const auto rows = AwakeHolders::rows(holders, [&](std::int32_t pid) -> std::optional<std::string> {
    auto it = apps.find(pid);
    return it == apps.end() ? std::nullopt : std::optional<std::string>(it->second);
  });
  ASSERT_EQ(rows.size(), 3u);
  // Pids 10, 11 and 12 merge: the longest time, 20, wins over 10 and 5, and the flag is false
  // because two of the three hold more than the display.
  EXPECT_EQ(rows[0], (AwakeHolders::Row{"Player", {Reason::video, Reason::sound, Reason::other}, 20, false}));
  EXPECT_EQ(rows[1].name, "caffeinate");  // equal time: by name
  EXPECT_EQ(rows[1].reasons, std::vector<Reason>{Reason::terminal});
  EXPECT_EQ(rows[2], (AwakeHolders::Row{"zzz", {Reason::video}, 20, true}));
}

}  // namespace
