/*
 * Turns the facts of the first-run window into sentences and button labels. The anonymous
 * namespace pairs a constant with a catalog key and its English text, and the public functions
 * hand those constants to localized, with arguments where the text has placeholders. Most of the
 * wording is fixed; checkLead, limitValue and skip are where a state or a step picks between
 * texts. Nothing is stored between calls, so the functions can be called in any order.
 */
#include "texts/MeaningOnboarding.hpp"

#include "model/AppInfo.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/PlatformWords.hpp"

namespace {

MEANING_TEXT(kWelcomeTitle, "onboarding.welcomeTitle", "Welcome to %@");
MEANING_TEXT(kWelcomeBody, "onboarding.welcomeBody",
             "A beautiful battery app made for your Mac. It uses the charge limit built into macOS, so there's "
             "nothing extra to install and macOS updates don't break it.");
MEANING_TEXT(kPromiseLimit, "onboarding.promise.limit", "Tells you if the battery charges past your limit");
MEANING_TEXT(kPromiseWhy, "onboarding.promise.why", "Says why it's charging, resting or slow, in plain words");
MEANING_TEXT(kPromiseHealth, "onboarding.promise.health", "Shows how your battery's health changes over months");
MEANING_TEXT(kCheckTitle, "onboarding.checkTitle", "Check your Mac");
MEANING_TEXT(kCheckAllGood, "onboarding.checkAllGood",
             "Everything's ready. Your Mac stops charging at the limit and the battery rests there.");
// The percent sign stands single here because this text has no placeholders and is looked up
// without arguments. Giving it an argument would call for "%%", as the texts with placeholders in
// the plans card write it.
MEANING_TEXT(kCheckLimitOff, "onboarding.checkLimitOff",
             "The charge limit is off, so the battery fills to 100% while plugged in. Turn it on to let it rest.");
MEANING_TEXT(kChip, "onboarding.chip", "Chip");
MEANING_TEXT(kChipAppleSilicon, "onboarding.chipAppleSilicon", "Apple silicon");
// Linux only: the check's first line is the battery's charge threshold, which decides what a
// processor decides on a Mac.
MEANING_TEXT(kThresholdReadOnly, "onboarding.threshold.readOnly", "Only root may write it");
MEANING_TEXT(kThresholdMissing, "onboarding.threshold.missing", "None on this battery");
// This key sits outside the onboarding group, so a search for that prefix does not find it.
MEANING_TEXT(kLimit, "limit.title", "Charge limit");
MEANING_TEXT(kLimitOnAt, "onboarding.limitOnAt", "On at %@");
MEANING_TEXT(kLimitNotAvailable, "onboarding.limitNotAvailable", "Not available");
MEANING_TEXT(kTurnOn, "onboarding.turnOn", "Turn it on");
MEANING_TEXT(kNeedsAttention, "onboarding.needsAttention", "Needs attention");
MEANING_TEXT(kOk, "onboarding.ok", "OK");
MEANING_TEXT(kAlertsTitle, "onboarding.alertsTitle", "Hear about it when it matters");
MEANING_TEXT(kAlertsBody, "onboarding.alertsBody", "Just a handful, like these. Switch any of them off in Settings.");
MEANING_TEXT(kAllow, "onboarding.allow", "Allow notifications");
MEANING_TEXT(kAllowed, "onboarding.allowed", "Alerts are on");
MEANING_TEXT(kDenied, "onboarding.denied", "You can turn alerts on later in System Settings > Notifications.");
MEANING_TEXT(kStartTitle, "onboarding.startTitle", "You're all set");
MEANING_TEXT(kMenuBar, "onboarding.menuBar", "%@ lives in the menu bar, at the top right of your screen.");
// The two placeholders differ in type: %lld takes a long long and %@ takes a string. stepOf has to
// pass its arguments in those types and in this order.
MEANING_TEXT(kStepOf, "onboarding.stepOf", "Step %lld of %@");
MEANING_TEXT(kNotNow, "onboarding.notNow", "Not now");
MEANING_TEXT(kSkip, "onboarding.skip", "Skip for now");
MEANING_TEXT(kBack, "onboarding.back", "Back");
MEANING_TEXT(kContinue, "onboarding.continue", "Continue");
MEANING_TEXT(kDone, "onboarding.done", "Start using %@");

// Makes a std::string of the name, ready to stand for a %@ in the welcome, menu bar and closing
// texts.
std::string appName() { return std::string(AppInfo::name); }

}  // namespace

namespace Meaning::Onboarding {

std::string welcomeTitle() { return localized(kWelcomeTitle, {appName()}); }
std::string welcomeBody() { return localized(kWelcomeBody); }
std::vector<std::string> promises() {
  return {localized(kPromiseLimit), localized(kPromiseWhy), localized(kPromiseHealth)};
}
std::string checkTitle() { return localized(kCheckTitle); }
// The report's message wins over limitOn: when there is one, it is returned even if the limit is
// on. Only without a message does the switch decide, so limitOn = false then gives the text that
// asks to turn the limit on.
std::string checkLead(const Compatibility::Report& report, bool limitOn) {
  if (report.message) return *report.message;
  return limitOn ? checkAllGood() : checkLimitOff();
}
std::string checkAllGood() { return localized(kCheckAllGood); }
std::string checkLimitOff() { return localized(kCheckLimitOff); }
std::string chip() { return localized(kChip); }
std::string chipYes() { return localized(kChipAppleSilicon); }
std::string thresholdReadOnly() { return localized(kThresholdReadOnly); }
std::string thresholdMissing() { return localized(kThresholdMissing); }
std::string macOS() { return std::string(PlatformWords::systemName.onLinux); }
std::string limit() { return localized(kLimit); }
// On carries a percent, so 80 is formatted first and then set into "On at %@". Off borrows its
// word from the shared texts instead of a constant here. Whatever is neither On nor Off ends as
// "Not available", which also covers a state added later.
std::string limitValue(const LimitState& state) {
  if (auto on = state.as<LimitState::On>()) return localized(kLimitOnAt, {Formatting::percent(on->percent)});
  if (state.is<LimitState::Off>()) return Meaning::off();
  return localized(kLimitNotAvailable);
}
std::string turnOn() { return localized(kTurnOn); }
std::string needsAttention() { return localized(kNeedsAttention); }
std::string ok() { return localized(kOk); }
std::string alertsTitle() { return localized(kAlertsTitle); }
std::string alertsBody() { return localized(kAlertsBody); }
std::string allow() { return localized(kAllow); }
std::string allowed() { return localized(kAllowed); }
std::string denied() { return localized(kDenied); }
std::string startTitle() { return localized(kStartTitle); }
std::string menuBar() { return localized(kMenuBar, {appName()}); }
// Neither number is checked or shifted, so step must already count the way a reader does: 2 and 4
// give "Step 2 of 4", while a zero-based 0 would read "Step 0 of 4".
std::string stepOf(int step, int total) {
  return localized(kStepOf, {static_cast<long long>(step), std::to_string(total)});
}
// The leading :: is needed, because inside this namespace a plain Onboarding would mean
// Meaning::Onboarding, not the type that holds Step. A new step gets the "Skip for now" label
// unless it is added to this test.
std::string skip(::Onboarding::Step step) { return localized(step == ::Onboarding::Step::alerts ? kNotNow : kSkip); }
std::string back() { return localized(kBack); }
std::string next() { return localized(kContinue); }
std::string done() { return localized(kDone, {appName()}); }

}  // namespace Meaning::Onboarding
