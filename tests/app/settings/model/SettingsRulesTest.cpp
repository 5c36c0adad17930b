/*
 * Checks the decisions behind the settings window and the first-run steps: stored values and
 * states go in, and the choice, text, height or action to show comes out. Most tests run a table
 * of cases through one loop. The later ones combine a compatibility report with the limit's state,
 * whether it can be controlled and the answer about notifications to pick a step's colour, button
 * and lines.
 */
#include "settings/model/SettingsRules.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/SharedDefaults.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningSettings.hpp"

using namespace SettingsRules;
using K = BatteryAlert::Kind;

TEST(SettingsRules, MenuBarPickerFallsBackToTheOlderFlag) {
  struct Case {
    std::optional<std::string> style;
    std::optional<bool> showPercent;
    MenuBarStyle shown;
  };
  // A known style wins over the flag. An unknown or empty one counts as not stored, so "sparkles"
  // with false gives the icon, while "" without a flag gives percent, the default.
  const Case cases[] = {
      {std::nullopt, std::nullopt, MenuBarStyle::percent},
      {std::nullopt, true, MenuBarStyle::percent},
      {std::nullopt, false, MenuBarStyle::icon},
      {"watts", false, MenuBarStyle::watts},
      {"timeLeft", true, MenuBarStyle::timeLeft},
      {"sparkles", false, MenuBarStyle::icon},
      {"", std::nullopt, MenuBarStyle::percent},
  };
  for (const auto& c : cases)
    EXPECT_EQ(menuBarSelection(c.style, c.showPercent), c.shown) << c.style.value_or("(none)");
}

TEST(SettingsRules, StoredTabSelectsItsTabAndAnythingElseGeneral) {
  EXPECT_EQ(selectedTab(std::string("about")), SettingsTab::about);
  EXPECT_EQ(selectedTab(std::string("fullCharge")), SettingsTab::fullCharge);
  // The match respects case, so "About" names no tab.
  EXPECT_EQ(selectedTab(std::string("About")), SettingsTab::general);
  EXPECT_EQ(selectedTab(std::nullopt), SettingsTab::general);
}

TEST(SettingsRules, AlertGroupsInTableOrderWithEverySwitchableKindOnce) {
  const auto groups = alertGroups();
  ASSERT_EQ(groups.size(), 6u);
  EXPECT_EQ(groups[0].title, Meaning::Settings::groupProblems());
  EXPECT_EQ(groups[3].title, Meaning::Settings::groupOnBattery());
  EXPECT_EQ(groups[3].kinds.front(), K::lowBattery);
  EXPECT_EQ(groups[5].kinds, (std::vector<K>{K::calibrating, K::calibrationOver}));
  // All groups are joined into one list, so a kind that sits in two groups or in none shows up as
  // a wrong count.
  std::vector<K> listed;
  for (const auto& g : groups) listed.insert(listed.end(), g.kinds.begin(), g.kinds.end());
  for (const auto kind : BatteryAlert::allKinds) {
    const auto n = std::count(listed.begin(), listed.end(), kind);
    // These three kinds have no switch and must stay out of the groups. A kind newly added to
    // allKinds fails here until it is put in a group or named in this exception.
    const bool switchless = kind == K::limitTurnedOn || kind == K::limitUnavailable || kind == K::insight;
    EXPECT_EQ(n, switchless ? 0 : 1) << rawValue(kind);
  }
}

TEST(SettingsRules, AlertsFormHeightFollowsTheScreenWithinItsBounds) {
  struct Case {
    std::optional<int> visible;
    int height;
  };
  // The form gets the visible height less 160, held between 200 and 640. So 700 gives 540, 800
  // just reaches the cap, and 300 would give 140 but is raised to 200. An unknown height gives the
  // cap.
  const Case cases[] = {{700, 540}, {1000, 640}, {800, 640}, {std::nullopt, 640}, {300, 200}, {0, 200}, {-50, 200}};
  for (const auto& c : cases) EXPECT_EQ(alertsFormHeight(c.visible), c.height) << c.visible.value_or(-1);
}

TEST(SettingsRules, SettingsWindowTakesTheTabsHeightUpToTheScreen) {
  struct Case {
    int content;
    std::optional<int> visible;
    int height;
  };
  // The window leaves 48 of the screen free: 900 allows 852. A screen of 100 would allow 52, but
  // the floor of 200 goes first, even past the screen's edge.
  const Case cases[] = {
      {420, 900, 420},           // About: as high as it is
      {961, 900, 852},           // the tallest tab on a 900-point screen: it scrolls
      {852, 900, 852},           // exactly fits
      {961, std::nullopt, 961},  // no screen: nothing to keep within
      {961, 100, 200},           // a tiny screen still shows a few rows
  };
  for (const auto& c : cases)
    EXPECT_EQ(settingsWindowHeight(c.content, c.visible), c.height) << c.content << " " << c.visible.value_or(-1);
}

TEST(SettingsRules, LowBatteryPickerShowsOnlyOfferedLevels) {
  EXPECT_EQ(lowBatteryChoice(std::nullopt), 20);
  EXPECT_EQ(lowBatteryChoice(25), 25);
  // A stored level that isn't offered leaves the picker without a choice instead of moving to a
  // near one. Zero is such a level too; the default of 20 is for no stored value.
  EXPECT_EQ(lowBatteryChoice(35), std::nullopt);
  EXPECT_EQ(lowBatteryChoice(0), std::nullopt);
}

TEST(SettingsRules, FullChargeFooterWarnsOnlyWhenNothingPutsTheLimitBack) {
  EXPECT_EQ(fullChargeFooter(false, false, false).text, Meaning::FullChargeOptions::pickOne());
  EXPECT_TRUE(fullChargeFooter(false, false, false).warning);
  // One flag is set at a time, to show that each alone is enough to drop the warning.
  for (const auto& [u, w, t] : {std::tuple{true, false, false}, {false, true, false}, {false, false, true}}) {
    const auto footer = fullChargeFooter(u, w, t);
    EXPECT_EQ(footer.text, Meaning::Settings::fullChargeFooter());
    EXPECT_FALSE(footer.warning);
  }
  EXPECT_EQ(clampHours(0), 1);
  EXPECT_EQ(clampHours(25), 24);
  EXPECT_EQ(clampHours(12), 12);
}

TEST(SettingsRules, KeywordsHintSaysWhatCountsAsATrip) {
  const auto& defaults = SharedDefaults::defaultKeywordsText();
  EXPECT_EQ(keywordsHint(defaults, false), Meaning::Settings::calendarKeywordsHelp());
  EXPECT_EQ(keywordsHint("", true), Meaning::Settings::calendarNoKeywords());
  EXPECT_EQ(keywordsHint("", false), Meaning::Settings::calendarNothingCounts());
  // Commas and blanks hold no keyword, so this text is treated like the empty one.
  EXPECT_EQ(keywordsHint(" , ,,  ", true), Meaning::Settings::calendarNoKeywords());
  EXPECT_EQ(keywordsHint("flight", false), Meaning::Settings::calendarKeywordsHelp());
}

TEST(SettingsRules, CalendarRowsFollowTheAccessState) {
  EXPECT_TRUE(calendarRows(CalendarStatus::notDetermined).allowRow);
  EXPECT_FALSE(calendarRows(CalendarStatus::notDetermined).deniedRow);
  EXPECT_TRUE(calendarRows(CalendarStatus::denied).deniedRow);
  EXPECT_FALSE(calendarRows(CalendarStatus::denied).allowRow);
  EXPECT_EQ(calendarRows(CalendarStatus::fullAccess).allowRow || calendarRows(CalendarStatus::fullAccess).deniedRow,
            false);
}

namespace {
// Only the chip flag and the message vary between reports, so a differing result comes from one of
// those two.
Compatibility::Report report(bool silicon, std::optional<std::string> message = std::nullopt) {
  Compatibility::Report r;
  r.appleSilicon = silicon;
  r.macOSAtLeast26_4 = true;
  r.osVersion = "Debian GNU/Linux 12 (bookworm)";
  r.message = std::move(message);
  return r;
}
}  // namespace

TEST(OnboardingRules, CheckStepAccentAndAction) {
  using S = Onboarding::Step;
  const auto on = LimitState::on(80);
  const auto off = LimitState::off();
  const auto gone = LimitState::unavailable("no threshold");
  const auto available = LimitAvailability::available();
  const auto missing = LimitAvailability::unavailable("read-only");
  struct Case {
    const char* name;
    Compatibility::Report report;
    LimitState limit;
    LimitAvailability control;
    Attention::Tone accent;
    std::optional<StepAction> action;
    bool link;
  };
  // In these cases the charging accent takes a supported chip, no message and the limit on. The
  // button takes a supported chip, the limit off and an available control. The link doesn't ask
  // about the control, so it stays in "off, control missing" while the button goes.
  const Case cases[] = {
      {"all good", report(true), on, available, Attention::Tone::charging, std::nullopt, false},
      {"limit off", report(true), off, available, Attention::Tone::warning, StepAction::turnLimitOn, true},
      {"off, control missing", report(true), off, missing, Attention::Tone::warning, std::nullopt, true},
      {"unavailable", report(true), gone, available, Attention::Tone::warning, std::nullopt, false},
      {"watch only", report(false, "old chip"), off, available, Attention::Tone::warning, std::nullopt, false},
      {"message, limit on", report(true, "message"), on, available, Attention::Tone::warning, std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(onboardingAccent(S::checkMac, c.report, c.limit), c.accent) << c.name;
    EXPECT_EQ(onboardingStepAction(S::checkMac, c.limit, c.control, c.report, NotificationAnswer::notAsked), c.action)
        << c.name;
    EXPECT_EQ(showsBatterySettingsLink(c.limit, c.report), c.link) << c.name;
    // Other steps are always blue, whatever the limit says.
    EXPECT_EQ(onboardingAccent(S::welcome, c.report, c.limit), Attention::Tone::holding) << c.name;
    EXPECT_EQ(onboardingAccent(S::start, c.report, c.limit), Attention::Tone::holding) << c.name;
  }
}

// The check's first line is the battery's charge threshold: a tick only where the limit can be
// switched from here, and words for what stands in the way. No threshold at all wins over a
// report that names an obstacle.
TEST(OnboardingRules, TheCheckNamesTheChargeThresholdAndWhatKeepsItFromBeingSwitched) {
  struct Case {
    const char* name;
    LimitState limit;
    Compatibility::Report report;
    ThresholdLine line;
  };
  // The message in the report is what turns a readable threshold into "Only root may write it". On
  // and off give the same line, because it is about the right to switch and not the current
  // setting.
  const Case cases[] = {
      {"writable, on", LimitState::on(80), report(true), {true, "Writable"}},
      {"writable, off", LimitState::off(), report(true), {true, "Writable"}},
      {"root only", LimitState::on(80), report(true, "only root"), {false, "Only root may write it"}},
      {"none", LimitState::unavailable("no threshold"), report(true), {false, "None on this battery"}},
      {"none, with a message", LimitState::unavailable("no threshold"), report(true, "no limit"),
       {false, "None on this battery"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(thresholdLine(c.limit, c.report), c.line) << c.name;
    // Only a threshold that reads but may not be written offers the way to allow it.
    EXPECT_EQ(limitReadOnly(c.limit, c.report), c.line.value == "Only root may write it") << c.name;
  }
}

TEST(OnboardingRules, AlertsStepAsksOnlyUntilAnswered) {
  using S = Onboarding::Step;
  const auto r = report(true);
  // With the limit off and its control available, the check step would offer turnLimitOn. The
  // empty results below therefore come from the step and the answer, not from the limit.
  const auto off = LimitState::off();
  const auto available = LimitAvailability::available();
  EXPECT_EQ(onboardingStepAction(S::alerts, off, available, r, NotificationAnswer::notAsked),
            StepAction::askNotifications);
  EXPECT_EQ(onboardingStepAction(S::alerts, off, available, r, NotificationAnswer::allowed), std::nullopt);
  EXPECT_EQ(onboardingStepAction(S::alerts, off, available, r, NotificationAnswer::denied), std::nullopt);
  // The limit's offer belongs to the check step alone.
  EXPECT_EQ(onboardingStepAction(S::welcome, off, available, r, NotificationAnswer::notAsked), std::nullopt);
  EXPECT_EQ(onboardingStepAction(S::start, off, available, r, NotificationAnswer::notAsked), std::nullopt);
}

TEST(OnboardingRules, FinishingChangesTheLoginItemOnlyWhenItDiffers) {
  using St = LoginItem::Status;
  struct Case {
    St status;
    bool openAtLogin;
    std::optional<bool> change;
  };
  // needsApproval counts as switched on: wanting true changes nothing, and wanting false asks for
  // a change just as from on. No value means leave the login item alone, which is not the same as
  // false, the request to switch it off.
  const Case cases[] = {
      {St::on, true, std::nullopt},  {St::needsApproval, true, std::nullopt}, {St::off, false, std::nullopt},
      {St::off, true, true},         {St::on, false, false},                  {St::needsApproval, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(loginItemChange(c.status, c.openAtLogin), c.change)
        << static_cast<int>(c.status) << " " << c.openAtLogin;
}
