/*
 * Pins the wording of the alert settings: the switch label, description and explanation of each
 * alert kind, the rows of the alerts list, and the texts that say how to allow changing the limit.
 * One table of expected rows drives two passes, first against the English defaults and then
 * against a marked translation table that reveals which key supplied each text. The installed
 * table and the flag for the shipped page are shared by the whole process, so a test that changes
 * one puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "texts/MeaningAlertSettings.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningCompat.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningHabits.hpp"

namespace {

using K = BatteryAlert::Kind;

// The size check has to come first: sizes are unsigned, so subtracting a longer suffix would wrap
// around to a huge position and compare would throw.
bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST(MeaningAlertSettings, EveryKindHasASwitchAndAnExplanation) {
  // Collects the labels so the size check after the loop can tell whether two kinds share one,
  // since a set drops duplicates.
  std::set<std::string> titles;
  for (K kind : BatteryAlert::allKinds) {
    const auto setting = Meaning::alertSetting(kind);
    EXPECT_FALSE(setting.title.empty()) << rawValue(kind);
    EXPECT_FALSE(setting.detail.empty()) << rawValue(kind);
    EXPECT_FALSE(Meaning::explanation(kind).empty()) << rawValue(kind);
    titles.insert(setting.title);
    // Only the list-only kinds say so, and only three kinds start off.
    const bool listOnly = kind == K::limitTurnedOn || kind == K::limitUnavailable || kind == K::insight;
    // Comparing two booleans checks both directions: a list-only kind must carry this sentence,
    // and a kind that can notify must not.
    EXPECT_EQ(setting.detail == "Shown in the alerts list only.", listOnly) << rawValue(kind);
    const bool offAtFirst = kind == K::fullChargeRestored || kind == K::healthMilestone || kind == K::powerSource;
    // The same two-way check, on the ending only, because these descriptions first say when the
    // alert comes. A new kind that starts off has to be added to the condition above as well as to
    // its text.
    EXPECT_EQ(endsWith(setting.detail, "Off at first."), offAtFirst) << rawValue(kind);
  }
  // Equal sizes mean that no two switches have the same label, so a reader can tell them apart in
  // the settings.
  EXPECT_EQ(titles.size(), BatteryAlert::allKinds.size());
}

// Each kind's switch (label and description) and explanation, with their keys.
struct SettingRow {
  K kind;
  // The key need not belong to the settings: the label for hot, for example, comes from
  // alert.hot.title, so changing that text changes the switch too.
  const char* titleKey;
  std::string title;
  // The three list-only kinds share alertSetting.listOnly, so a key may appear in more than one
  // row.
  const char* detailKey;
  std::string detail;
  // Usually explain. plus the kind's name, but weeklyNote borrows habits.footnote.simple, the
  // footnote that the habits texts also use.
  const char* explanationKey;
  std::string explanation;
};

// One text with line breaks inside it, not a list of lines: the numbered causes are separated by
// newline characters, and these must match the catalog exactly. It stands apart from the table to
// keep its row readable.
const std::string kCalibrationHelp =
    "Something lets the battery charge past the kernel's charge threshold. Nothing is broken, and the battery is "
    "fine.\nWhat usually causes it on a Linux laptop:\n1. The firmware resets the threshold when the computer starts "
    "or wakes.\n2. Another tool writes the threshold, such as a desktop setting, TLP or the maker's own app.\n3. The "
    "battery's charge type (charge_types) isn't set to Custom, so the firmware charges fully whatever the threshold "
    "says.\nKeep one tool in charge of the limit, and set the charge type to Custom where the battery has one.\nIf "
    "the limit slips after every restart or sleep, a firmware update may fix it.";

// The table is built on the first call and then shared by reference, so both passes of the test
// below read the same rows.
const std::vector<SettingRow>& settingRows() {
  // A new alert kind needs a row here, or the comparison with allKinds in the test below fails.
  // Texts are written out in full instead of being taken from the catalog, so a change of wording
  // there shows up as a failure.
  static const std::vector<SettingRow> rows{
      {K::limitNotHolding, "alertSetting.limitNotHolding", "Limit not holding", "alertSetting.limitNotHolding.detail",
       "When the battery charges past your limit.", "explain.limitNotHolding",
       "3 things cause this: the firmware reset the charge threshold when the computer started or woke, another tool "
       "(a desktop setting or a battery tool) wrote a new one, or the battery's charge type (charge_types) isn't set "
       "to Custom. Zerith never changes the limit value itself."},
      {K::limitTurnedOff, "alertSetting.limitTurnedOff", "Limit turned off", "alertSetting.limitTurnedOff.detail",
       "When the limit is switched off outside Zerith.", "explain.limitTurnedOff",
       "The limit was switched off in the desktop's power settings or by another app. Until it's back on, the battery "
       "charges to 100% and sits there while plugged in."},
      {K::hot, "alert.hot.title", "Running hot while charging", "alertSetting.hot.detail",
       "When heat could age the battery.", "explain.hot",
       "Heat and a full battery together wear it fastest. A hard, open surface and fewer heavy apps help it cool "
       "down."},
      {K::fullChargeDone, "alert.chargedTo100", "Charged to 100%", "alertSetting.fullChargeDone.detail",
       "When a full charge you started is done.", "explain.fullChargeDone",
       "A full charge you asked for. Now and then is fine, and the limit takes over again afterwards."},
      {K::fullChargeRestored, "alertSetting.fullChargeRestored", "Limit back on after a full charge",
       "alertSetting.fullChargeRestored.detail", "When a full charge ends and the battery rests again. Off at first.",
       "explain.fullChargeRestored", "The full charge is over, so the battery goes back to resting at your limit."},
      {K::limitRestoreFailed, "alertSetting.limitRestoreFailed", "Limit didn't come back on",
       "alertSetting.limitRestoreFailed.detail", "When a full charge ends but the limit stays off.",
       "explain.limitRestoreFailed",
       "The full charge ended, but the kernel didn't take the limit back. Zerith keeps trying. Where only root may "
           "write the charge threshold, “How to allow it” gives the udev rule that allows it."},
      {K::calibrating, "alertSetting.calibrating", "Full despite the limit", "alertSetting.calibrating.detail",
       "When the battery charges to full on several days while the limit is on.", "explain.calibrating",
       kCalibrationHelp},
      {K::calibrationOver, "alert.calibrationOver.title", "The limit is holding again",
       "alertSetting.calibrationOver.detail", "When the limit is in control again.", "explain.calibrationOver",
       "The battery stays at your limit again: the charge threshold is holding."},
      {K::healthMilestone, "alertSetting.healthMilestone", "Battery health drops a point",
       "alertSetting.healthMilestone.detail", "When health falls a whole point, like 91% to 90%. Off at first.",
       "explain.healthMilestone",
       "Health is how much charge the battery holds against what it held new. It drops a little with use, and "
       "keeping the limit on slows that down."},
      {K::weakCharger, "alertSetting.weakCharger", "Charger can't keep up", "alertSetting.weakCharger.detail",
       "When the battery drains or fills slowly while plugged in.", "explain.weakCharger",
       "A charger smaller than what the computer draws can't run it and charge it at once, so the battery makes up "
       "the difference. A higher-watt charger, or the one that came with the computer, fixes it."},
      {K::accessoryLow, "alertSetting.accessoryLow", "Mouse, keyboard, touchpad or headphones low",
       "alertSetting.accessoryLow.detail", "When one is down to 10%.", "explain.accessoryLow",
       "Many mice, keyboards and trackpads warn late. At 10% there are usually a few days left, and a night on "
       "the cable fills them up."},
      {K::calendarFullCharge, "calendar.alert.title", "Charging to full tonight",
       "alertSetting.calendarFullCharge.detail",
       "When your calendar has a trip today or tomorrow. Needs the option in Charge to 100%.",
       "explain.calendarFullCharge",
       "Your calendar has a trip tomorrow morning, so the battery charged to 100% overnight. The limit comes back on "
       "when you unplug."},
      {K::weeklyNote, "alertSetting.weeklyNote", "Weekly battery note", "alertSetting.weeklyNote.detail",
       "A short note every Monday on the week's time above 80%.", "habits.footnote.simple",
       "Above 80% is where a battery starts to age faster, so that's what gets counted, whatever your limit is set "
       "to."},
      {K::smartFullCharge, "alertSetting.smartFullCharge", "Charging to 100% before you leave",
       "alertSetting.smartFullCharge.detail",
       "When Zerith starts a timed full charge. Needs the option in Charge to 100%.", "explain.smartFullCharge",
       "Zerith learned when you usually unplug and charged to 100% just before. Turn this off in Settings > Charge "
       "to 100%."},
      {K::backgroundDrain, "alertSetting.backgroundDrain", "App draining the battery in the background",
       "alertSetting.backgroundDrain.detail",
       "On battery, when an app you're not using takes more than 2.5% of the battery in 15 minutes.",
       "explain.backgroundDrain",
       "An app kept the processor busy while another app was in front. Quitting it, or closing what it was doing, "
       "gives the time back. Only energy on the processor is counted, so the screen and radios are not in this "
       "figure."},
      {K::lowBattery, "alertSetting.lowBattery", "Low battery", "alertSetting.lowBattery.detail",
       "On battery, when it reaches the level below.", "explain.lowBattery",
       "The desktop warns only when the battery is nearly empty, which is often too late to finish what you're doing. "
       "Pick your own level in Settings > Alerts."},
      {K::powerSource, "alertSetting.powerSource", "Plugged in or unplugged", "alertSetting.powerSource.detail",
       "Each time the charger goes in or comes out. Off at first.", "explain.powerSource",
       "A note each time the charger goes in or comes out. Handy with a loose cable or a dock that drops power."},
      {K::sleepDrain, "alertSetting.sleepDrain", "Battery drained while asleep", "alertSetting.sleepDrain.detail",
       "When a sleep on battery costs 10% or more.", "explain.sleepDrain",
       "A sleeping computer should lose a point or 2 a night. More than that usually means something kept waking it. "
       "The Energy tab lists what's keeping it awake right now."},
      {K::runningHot, "alertSetting.runningHot", "Computer working hard", "alertSetting.runningHot.detail",
       "What’s making it draw a lot of power, and how to stop it.", "explain.runningHot",
       "Zerith checks when your computer draws 20 W or more for 3 minutes, or the system says it's running warm. "
       "That's when it heats up and, on battery, the charge goes fast. It names the app or part of Linux using the "
       "most and what usually stops it."},
      {K::limitTurnedOn, "alert.limitBackOn.title", "Limit back on", "alertSetting.listOnly",
       "Shown in the alerts list only.", "explain.limitTurnedOn",
       "The battery stops at your limit again and rests there while plugged in."},
      {K::limitUnavailable, "limit.unavailable.title", "Limit switch not available", "alertSetting.listOnly",
       "Shown in the alerts list only.", "explain.limitUnavailable",
       "Zerith can't switch the limit here: the battery has no charge threshold, or only root may write it, as Linux "
           "sets it by default. “How to allow it” says how to check and how to allow it. Everything else "
           "keeps working. The line above says exactly why."},
      {K::insight, "alertSetting.insight", "Tips on the panel", "alertSetting.listOnly",
       "Shown in the alerts list only.", "explain.insight",
       "A tip Zerith showed once on the panel. Tips never send a notification."},
  };
  return rows;
}

TEST(MeaningAlertSettings, EveryKindsSwitchAndExplanation) {
  // Gathers the kinds the table covers. Being a set, it finds a missing kind but not one listed
  // twice.
  std::set<K> listed;
  for (const auto& row : settingRows()) {
    listed.insert(row.kind);
    // A Line compares title and detail together, so one check covers both halves of the switch.
    EXPECT_EQ(Meaning::alertSetting(row.kind), (Meaning::Line{row.title, row.detail})) << rawValue(row.kind);
    EXPECT_EQ(Meaning::explanation(row.kind), row.explanation) << rawValue(row.kind);
  }
  // Without this, a kind left out of the table would go unnoticed, because the loop above visits
  // just the rows that exist.
  EXPECT_EQ(listed, std::set<K>(BatteryAlert::allKinds.begin(), BatteryAlert::allKinds.end()));

  // Each text comes from its own key: a table that marks every key shows which one answered.
  auto mark = [](std::string_view key) {
    // The brackets mark where the key ends. alertSetting.hot.detail and its like extend shorter
    // names: without the closing bracket, the marker for alertSetting.limitNotHolding would also
    // match the start of the one for alertSetting.limitNotHolding.detail.
    std::string marker(1, '[');
    marker.append(key);
    marker.push_back(']');
    return marker;
  };
  std::map<std::string, std::string> marked;
  // Several entries may carry the same key; the map then keeps a single marker for it, which is
  // the same each time.
  for (const auto* entry : Meaning::allEntries()) {
    std::string translation = mark(entry->key);
    // A translation that lacks its default's placeholder is malformed, and the lookup falls back
    // to the English text. Adding %@ keeps the marker in use for texts that insert a value.
    if (std::string_view(entry->english).find("%@") != std::string_view::npos) translation.append("%@");
    marked[entry->key] = translation;
  }
  // From here until the table is emptied, lookups answer with markers instead of English
  // sentences, so no check on real wording may stand in between.
  Meaning::installTable("en", marked);
  // Only the start is compared, since the inserted value follows the marker in texts with a
  // placeholder. Passing 0 to rfind tries position 0 alone, so a marker further in does not count.
  auto startsWith = [&](const std::string& text, const char* key) { return text.rfind(mark(key), 0) == 0; };
  // The first pass proved the wording; this one proves the source. Two keys with the same English
  // text would pass the first and be told apart only here.
  for (const auto& row : settingRows()) {
    const auto setting = Meaning::alertSetting(row.kind);
    EXPECT_TRUE(startsWith(setting.title, row.titleKey)) << rawValue(row.kind) << ": " << setting.title;
    EXPECT_TRUE(startsWith(setting.detail, row.detailKey)) << rawValue(row.kind) << ": " << setting.detail;
    const auto explanation = Meaning::explanation(row.kind);
    EXPECT_TRUE(startsWith(explanation, row.explanationKey)) << rawValue(row.kind) << ": " << explanation;
  }
  // Empties the table so that later tests in this process read the English defaults again. The
  // checks above are EXPECT, which carry on after a failure, so this line is still reached.
  Meaning::installTable("en", {});
}

TEST(MeaningAlertSettings, WordingWithTheProductNameAndShared) {
  EXPECT_EQ(Meaning::alertSetting(K::limitTurnedOff),
            (Meaning::Line{"Limit turned off", "When the limit is switched off outside Zerith."}));
  EXPECT_EQ(Meaning::alertSetting(K::smartFullCharge).detail,
            "When Zerith starts a timed full charge. Needs the option in Charge to 100%.");
  EXPECT_EQ(Meaning::alertSetting(K::runningHot).detail, "What’s making it draw a lot of power, and how to stop it.");
  EXPECT_EQ(Meaning::alertSetting(K::hot).title, "Running hot while charging");
  // Compares two functions instead of a literal: the weekly note's explanation has to stay the
  // same text as the simple habits footnote, whatever its wording becomes.
  EXPECT_EQ(Meaning::explanation(K::weeklyNote), Meaning::habitsFootnote(DetailLevel::simple));
  // Calibration help is likewise one text reached in two ways; the full wording is already checked
  // through the table.
  EXPECT_EQ(Meaning::explanation(K::calibrating), Meaning::calibrationHelp());
  EXPECT_EQ(Meaning::explanation(K::smartFullCharge),
            "Zerith learned when you usually unplug and charged to 100% just before. Turn this off in Settings > "
            "Charge to 100%.");
  // The page on allowing it is named where it is; where it was not found, the words stand alone.
  EXPECT_EQ(Meaning::Intents::cantSwitch("/usr/share/doc/zerith/charge-limit-access.md"),
            "Zerith can't switch the limit on this computer right now. The page on allowing it says why and how "
            "to allow it. The page is /usr/share/doc/zerith/charge-limit-access.md.");
  EXPECT_EQ(Meaning::Intents::cantSwitch(""),
            "Zerith can't switch the limit on this computer right now. The page on allowing it says why and how "
            "to allow it. The udev rule that allows it is packaging/udev/90-zerith-charge-threshold.rules in "
            "Zerith's source.");
  // The path is inserted as the last sentence, after the advice. The same closing sentence ends
  // the full-charge text below.
  EXPECT_EQ(Meaning::couldntChangeLimit("/p/charge-limit-access.md"),
            "Couldn't change the limit. The page on allowing it says why a switch fails and what to do. The page is "
            "/p/charge-limit-access.md.");
  EXPECT_EQ(Meaning::fullChargeFailed("/p/charge-limit-access.md"),
            "Couldn't start the full charge. For now, writing 100 to the battery's charge threshold lets it fill: the "
            "page on allowing it shows how. The page is /p/charge-limit-access.md.");
  EXPECT_EQ(Meaning::Onboarding::watchOnly(), "On this computer Zerith watches the battery for you.");
}

TEST(MeaningAlertSettings, AlertRow) {
  // Has both a plain body and a technical one, so the cases can show which of them each detail
  // level picks.
  const BatteryAlert unavailable{K::limitUnavailable, Date(0), "Limit switch not available", "plain", "errno 13"};
  struct Case {
    BatteryAlert alert;
    DetailLevel level;
    Meaning::AlertRow expected;
  };
  // Technical shows the technical body, here errno 13, and falls back to the plain body when there
  // is none. Simple shows the plain body, so backgroundDrain gives "simple body" and not
  // "figures". limitUnavailable is the exception in Simple: a fixed text replaces the body and the
  // row has no explanation, because that text already says what to do.
  const Case cases[] = {
      {unavailable, DetailLevel::technical, {"errno 13", Meaning::explanation(K::limitUnavailable)}},
      {unavailable, DetailLevel::simple,
       {"Zerith can't switch the limit here: the battery has no charge threshold, or only root may write it. "
           "“How to allow it” says what to do. Technical shows the exact reason.",
        std::nullopt}},
      {{K::limitUnavailable, Date(0), "t", "plain", std::nullopt}, DetailLevel::technical,
       {"plain", Meaning::explanation(K::limitUnavailable)}},
      {{K::backgroundDrain, Date(0), "t", "simple body", "figures"}, DetailLevel::simple,
       {"simple body", Meaning::explanation(K::backgroundDrain)}},
      {{K::hot, Date(0), "t", "body", std::nullopt}, DetailLevel::technical, {"body", Meaning::explanation(K::hot)}},
  };
  for (const auto& c : cases) EXPECT_EQ(Meaning::alertRow(c.alert, c.level), c.expected) << c.alert.body;
}

// The label must not depend on the detail level, while the description must. Only the technical
// wording is spelled out, with its limit of 2.5% in 15 minutes; the simple one just has to differ.
TEST(MeaningAlertSettings, PlansDrainLine) {
  const auto technical = Meaning::Plans::drain(DetailLevel::technical);
  const auto simple = Meaning::Plans::drain(DetailLevel::simple);
  EXPECT_EQ(technical.title, "App draining the battery in the background");
  EXPECT_EQ(simple.title, technical.title);
  EXPECT_EQ(technical.detail,
            "Checking once a minute for an app you're not using that took 2.5% or more of a full charge in 15 minutes.");
  EXPECT_NE(simple.detail, technical.detail);
}

}  // namespace

// Where the page does not ship beside the programs, no screen shows "How to allow it": each text
// that points at the button names the udev rule's place in the source in that sentence's stead,
// and keeps the rest. With the page, the texts point at the button.
TEST(MeaningAlertSettings, WithoutThePageTheTextsNameTheRuleInsteadOfTheButton) {
  // The exact sentence that takes the place of the one about the button. It is joined into the
  // expected texts below, so its wording is kept in one spot.
  const std::string rule =
      "The udev rule that allows it is packaging/udev/90-zerith-charge-threshold.rules in Zerith's source.";
  // A function and not a stored list, because the wording is chosen when each text is asked for:
  // calling it again after the flag changes gives the other version. The order matters, since the
  // checks at the end pick texts by position.
  const auto texts = [] {
    return std::vector<std::string>{
        Meaning::Compat::readOnly(),
        Meaning::limitDetail(LimitState::on(80), LimitAvailability::unavailable("read only")),
        Meaning::limitUnavailableSimple(),
        Meaning::explanation(K::limitRestoreFailed),
        Meaning::explanation(K::limitUnavailable),
    };
  };
  // Run before the flag is touched, so it also shows that the tests start with the page counted as
  // shipped.
  for (const auto& text : texts()) EXPECT_NE(text.find("“How to allow it”"), std::string::npos) << text;
  // The flag holds for the whole process. The texts are collected as strings between the two
  // calls, and the flag is back on before anything is checked, so the tests that expect the button
  // are not affected.
  Meaning::Compat::setPageShipped(false);
  const auto without = texts();
  Meaning::Compat::setPageShipped(true);
  for (const auto& text : without) {
    // Searches for the words without their quotation marks, which also catches a mention of the
    // button written with other quotes or none.
    EXPECT_EQ(text.find("How to allow it"), std::string::npos) << text;
    EXPECT_NE(text.find(rule), std::string::npos) << text;
  }
  // Positions follow the list above: 1 is the limit's detail line, 2 the simple text and 3 the
  // explanation for a failed restore. The full comparison shows that the sentences around the
  // replaced one stay; in text 2 the rule lands in the middle, before the sentence about
  // Technical.
  EXPECT_EQ(without[1], "Zerith reads it but may not write it on this computer. " + rule);
  EXPECT_EQ(without[2], "Zerith can't switch the limit here: the battery has no charge threshold, or only root may "
                        "write it. " + rule + " Technical shows the exact reason.");
  EXPECT_EQ(without[3], "The full charge ended, but the kernel didn't take the limit back. Zerith keeps trying. " + rule);
}
