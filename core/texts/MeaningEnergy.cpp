/*
 * Turns energy figures into the sentences the energy views show. Each text pairs a catalogue key
 * with its English wording; the functions pick a text and fill its %@ slots with strings that are
 * already formatted. Where there is a choice, it rests on things such as the detail level, a power
 * threshold or whether a value is present. Nothing is kept between calls, so they can come in any
 * order. Power is shown by perHour as a share of the battery when its capacity is known, and by
 * watts otherwise.
 */
#include "texts/MeaningEnergy.hpp"

#include <algorithm>
#include <cmath>

#include <unicode/unistr.h>

#include "model/Formatting.hpp"
#include "model/Numbers.hpp"
#include "texts/Catalog.hpp"

namespace {
// These two are row names as well as texts: summary compares a row's name with the localized
// kEverythingElse to recognise the catch-all row.
MEANING_TEXT(kSystem, "energy.system", "macOS itself");
MEANING_TEXT(kEverythingElse, "energy.everythingElse", "Everything else");

MEANING_TEXT(kAwakeTitle, "energy.awake.title", "Keeping your Mac awake");
MEANING_TEXT(kAwakeNone, "energy.awake.none", "Nothing right now. The Mac can sleep when you leave it.");
MEANING_TEXT(kAwakeUnknown, "energy.awake.unknown",
             "Can't tell right now: systemd-logind, which knows what keeps the computer awake, doesn't answer.");
MEANING_TEXT(kSleepTitle, "energy.sleep.title", "Sleep on battery");
MEANING_TEXT(kSleepNone, "energy.sleep.none", "Nothing yet. After the next sleep on battery, this shows what it cost.");
MEANING_TEXT(kUsageRest, "energy.usage.rest", "The screen, Wi-Fi and the rest of macOS");
MEANING_TEXT(kUsageNone, "energy.usage.none", "Nothing yet. Unplug, and this shows what used the battery.");

// The slot takes a finished duration, so the unit belongs to the argument and not to the sentence.
MEANING_TEXT(kAwakeScreenFor, "energy.awake.screenFor", "Keeping the screen on, %@ so far");
MEANING_TEXT(kAwakeFor, "energy.awake.for", "Keeping it awake, %@ so far");
MEANING_TEXT(kAwakeCall, "energy.awake.call", "A call or video chat");
MEANING_TEXT(kAwakeVideo, "energy.awake.video", "Playing video");
MEANING_TEXT(kAwakeMicrophone, "energy.awake.microphone", "Using the microphone");
MEANING_TEXT(kAwakeSound, "energy.awake.sound", "Playing sound");
MEANING_TEXT(kAwakeTerminal, "energy.awake.terminal", "A Terminal command (caffeinate)");
MEANING_TEXT(kMinutesBack, "energy.minutesBack", "About %@ more if you quit it");
MEANING_TEXT(kUsualLearning, "energy.usualDrain.learning", "Learning your usual drain: %@ of %@ times on battery so far.");
MEANING_TEXT(kUsual, "energy.usualDrain", "Your usual drain on battery is about %@ an hour while awake.");
MEANING_TEXT(kUsageClosed, "energy.usage.closed", "Last time on battery");
MEANING_TEXT(kUsageOpen, "energy.usage.open", "Since you unplugged");
MEANING_TEXT(kUsageLead, "energy.usage.lead", "Lost %@ over %@.");
MEANING_TEXT(kUsageHow, "energy.usage.how",
             "Each app's share is its processor energy over the battery's capacity, read once a minute, so very short "
             "tasks can be missed.");
MEANING_TEXT(kUsagePoints, "energy.usage.points", "About %@");
MEANING_TEXT(kUsageUnder1, "energy.usage.under1", "Under %@");

// The "under" variants exist because a small draw would otherwise round to zero and look like no
// use at all.
MEANING_TEXT(kPerHour, "energy.perHour", "%@ an hour");
MEANING_TEXT(kPerHourUnder1, "energy.perHour.under1", "under %@ an hour");
MEANING_TEXT(kUnder01W, "energy.under01W", "under %@ W");

MEANING_TEXT(kTitle, "energy.title", "What's using power");
MEANING_TEXT(kFooterSimple, "energy.footer.simple",
             "Percent an hour is how fast an app drinks from a full battery. The screen, Wi-Fi, Bluetooth and the "
             "parts of macOS that run in the background aren't counted, so the whole Mac uses more.");
MEANING_TEXT(kFooterTechnical, "energy.footer.technical",
             "Processor energy only, as a share of a full battery per hour, sampled over a few seconds, for the "
             "processes this user can read (root-owned ones like WindowServer can't be). The screen, Wi-Fi and "
             "Bluetooth aren't counted.");
MEANING_TEXT(kTotalSimple, "energy.total.simple", "used by the apps listed");
MEANING_TEXT(kTotalTechnical, "energy.total.technical", "listed apps, processor only");
MEANING_TEXT(kMeasuring, "energy.measuring", "Measuring for a few seconds.");
MEANING_TEXT(kNothing, "energy.nothing", "No app has used measurable power yet.");
MEANING_TEXT(kLevelWorkingHard, "energy.level.workingHard", "Working hard");
MEANING_TEXT(kLevelBusy, "energy.level.busy", "Busy");
MEANING_TEXT(kLevelIdle, "energy.level.idle", "Idle");
MEANING_TEXT(kAgentsSimple, "energy.agents.simple", "AI agents are using %@, %@ of what's listed.");
MEANING_TEXT(kAgentsTechnical, "energy.agents.technical", "AI agents: %@, %@ of the listed processor energy.");
MEANING_TEXT(kSearchPrompt, "energy.search.prompt", "Find an app");
MEANING_TEXT(kSearchNone, "energy.search.none", "No app by that name is using power right now.");
MEANING_TEXT(kAgentMark, "energy.agentMark", "AI agent");
MEANING_TEXT(kSummaryWatching, "energy.summary.watching", "Watching which apps use the most power.");
MEANING_TEXT(kSummaryNothingHard, "energy.summary.nothingHard", "Nothing is working hard right now.");
MEANING_TEXT(kSummarySimple, "energy.summary.simple", "%@ is working the hardest right now.");
MEANING_TEXT(kSummaryTechnical, "energy.summary.technical", "%@ is using the most right now, about %@.");

/// Whole minutes, cut toward zero; below 2 it counts as 1.
int shownMinutes(double seconds) {
  // A length below 2 minutes reads as 1, so something that has just begun never shows 0: 30 s
  // gives 0 and then 1, 119 s gives 1, 150 s gives 2. A negative length, as after a clock was set
  // back, also ends at 1.
  const double m = std::trunc(seconds / 60);
  // The bound of 2e9 keeps the value within a 32-bit int. The argument order of std::min matters:
  // with m first, not-a-number passes through to clampedInt and its fallback, while the other way
  // round it would come out as 2e9.
  return m < 2 ? 1 : Numbers::clampedInt(std::min(m, 2e9), 1);  // not a number reads as 1
}

}  // namespace

namespace Meaning::Energy {

std::string system() { return localized(kSystem); }
std::string everythingElse() { return localized(kEverythingElse); }

std::string awakeTitle() { return localized(kAwakeTitle); }
std::string awakeNone() { return localized(kAwakeNone); }
std::string awakeUnknown() { return localized(kAwakeUnknown); }
std::string sleepTitle() { return localized(kSleepTitle); }
std::string sleepNone() { return localized(kSleepNone); }
std::string usageRest() { return localized(kUsageRest); }
std::string usageNone() { return localized(kUsageNone); }

// There is no default branch, so a compiler that warns about unhandled enumerators can point to a
// reason added later without a label.
std::optional<std::string> awakeReason(AwakeHolders::Reason reason) {
  switch (reason) {
    case AwakeHolders::Reason::call: return localized(kAwakeCall);
    case AwakeHolders::Reason::video: return localized(kAwakeVideo);
    case AwakeHolders::Reason::microphone: return localized(kAwakeMicrophone);
    case AwakeHolders::Reason::sound: return localized(kAwakeSound);
    case AwakeHolders::Reason::terminal: return localized(kAwakeTerminal);
    case AwakeHolders::Reason::other: break;
  }
  return std::nullopt;
}

// Puts the label, if there is one, before the sentence with a middle dot between them, as in
// "Playing video · Keeping it awake, … so far". A row with no reasons, or only `other`, gives the
// sentence alone.
std::string awake(const AwakeHolders::Row& row) {
  std::optional<std::string> label;
  // The order of the reasons decides: the loop stops at the first one with a label, so for
  // `other`, sound, video the label is the one for sound. If none has a label, the last assignment
  // leaves it empty.
  for (auto reason : row.reasons)
    if ((label = awakeReason(reason))) break;
  const std::string time = Formatting::duration(shownMinutes(row.heldFor));
  const std::string sentence = localized(row.screenOnly ? kAwakeScreenFor : kAwakeFor, {time});
  if (label && !label->empty()) return *label + " \u00B7 " + sentence;
  return sentence;
}

std::string minutesBack(int minutes) { return localized(kMinutesBack, {Formatting::duration(minutes)}); }

// A missing `usual` means learning is still under way; once it is there, the count in `learned` is
// ignored.
std::string usualDrain(int learned, std::optional<double> usual) {
  // The count is capped at the target of 5, so 7 learned times without a result read "5 of 5" and
  // not "7 of 5".
  if (!usual) return localized(kUsualLearning, {std::to_string(std::min(learned, 5)), std::string("5")});
  return localized(kUsual, {Formatting::percent(*usual)});
}

std::string usageTitle(bool closed) { return localized(closed ? kUsageClosed : kUsageOpen); }

std::string usageLead(const UsageLedger::Summary& summary, Date now, DetailLevel level) {
  // A closed stretch ends where it was closed, so its length stays fixed; an open one runs up to
  // `now` and grows with each call.
  const Date end = summary.closedAt.value_or(now);
  const std::string text = localized(
      kUsageLead, {Formatting::percent(summary.lost), Formatting::duration(shownMinutes(end - summary.since))});
  if (level == DetailLevel::technical) return text + " " + localized(kUsageHow);
  return text;
}

// From 0.5 points up the figure itself is shown; anything less, zero and not-a-number included,
// reads as under 1 percent.
std::string usagePoints(double points) {
  if (points >= 0.5) return localized(kUsagePoints, {Formatting::percent(points)});
  return localized(kUsageUnder1, {Formatting::percent(1)});
}

// Divides the power by the energy of a full battery. With 5000 mAh at 12000 mV that energy is 60
// Wh, so 3000 mW is 3 W, or 5 percent an hour.
std::string perHour(double milliwatts, const std::optional<BatterySnapshot>& snapshot) {
  const double w = milliwatts / 1000;
  if (snapshot) {
    // Milliamp-hours times millivolts are millionths of a watt-hour, hence the division. The cast
    // comes first so that the product is worked out in floating point and can't overflow an
    // integer.
    const double e = static_cast<double>(snapshot->fullChargeCapacity) * snapshot->voltageMilliV / 1'000'000.0;
    // A capacity or voltage of zero would make this a division by zero; such a snapshot falls
    // through to watts, just like a missing one.
    if (e > 0) {
      const double s = w / e * 100;
      const double n = std::round(s);
      // A sample's power may be absurd (a counter that jumped): the largest percent stands for it.
      const std::string shown = Formatting::percent(n >= 2 ? Numbers::clampedInt(n) : 1);
      // Chosen by the unrounded share: 0.3 reads "under 1%", while 0.5 to just below 1.5 reads 1
      // percent. Both cases use the same `shown`, which is never less than 1.
      return localized(s < 0.5 ? kPerHourUnder1 : kPerHour, {shown});
    }
  }
  return watts(milliwatts);
}

std::string title() { return localized(kTitle); }
std::string footer(DetailLevel level) {
  return localized(level == DetailLevel::technical ? kFooterTechnical : kFooterSimple);
}
std::string totalCaption(DetailLevel level) {
  return localized(level == DetailLevel::technical ? kTotalTechnical : kTotalSimple);
}
std::string measuring() { return localized(kMeasuring); }
std::string nothing() { return localized(kNothing); }

// The limit of 50 mW is half of the 0.1 W named in the text, the point from which one decimal
// rounds up to 0.1.
std::string watts(double milliwatts) {
  if (milliwatts < 50) return localized(kUnder01W, {Formatting::decimal(0.1, 1)});
  return Formatting::watts(milliwatts / 1000);
}

std::string level(double milliwatts) {
  switch (energyLevel(milliwatts)) {
    case EnergyLevel::workingHard: return localized(kLevelWorkingHard);
    case EnergyLevel::busy: return localized(kLevelBusy);
    // Idle leaves the switch for the return at the end, which also gives a value outside the
    // listed levels a text.
    case EnergyLevel::idle: break;
  }
  return localized(kLevelIdle);
}

// The share arrives as a fraction and is shown as a whole percentage: 0.426 becomes 42.6 and then
// 43. An infinite share counts as 0 too, not as 100, because the finite check comes before the
// clamp.
std::string agents(const EnergyRanking::AgentTotal& total, const std::string& rate, DetailLevel level) {
  // A share that is not a number (no total to divide by) shows as 0 %; a share is 0–100 %.
  const double share = std::isfinite(total.share) ? std::clamp(total.share, 0.0, 1.0) : 0;
  const std::string percent = Formatting::percent(Numbers::clampedInt(std::round(share * 100)));
  return localized(level == DetailLevel::technical ? kAgentsTechnical : kAgentsSimple, {rate, percent});
}

std::string searchPrompt() { return localized(kSearchPrompt); }
std::string searchNone() { return localized(kSearchNone); }
std::string agentMark() { return localized(kAgentMark); }

// Only the first row that isn't the catch-all decides, since each path after the skip returns. The
// sentence is therefore right only if the rows come sorted by power, highest first.
std::string summary(const std::optional<std::vector<EnergyRanking::Row>>& rows, DetailLevel level,
                    const std::optional<BatterySnapshot>& snapshot) {
  if (!rows) return localized(kSummaryWatching);
  // Fetched once before the loop. The match is on the localized text, so the rows must have been
  // named in the language in use now.
  const std::string rest = everythingElse();
  for (const auto& row : *rows) {
    if (row.name == rest) continue;
    // Below 1 W not even the leading row counts as working hard, and the rows after it aren't
    // looked at.
    if (row.milliwatts < 1000) return localized(kSummaryNothingHard);
    // Only a name without capitals gets its first letter raised: "node" becomes "Node", while
    // "iTerm2" differs from its lowered form and stays as it is. ICU does the lowering, so letters
    // outside ASCII count as well.
    icu::UnicodeString lower = icu::UnicodeString::fromUTF8(row.name);
    lower.toLower();
    std::string lowered;
    lower.toUTF8String(lowered);
    const std::string name = lowered != row.name ? row.name : Formatting::capitalizedFirst(row.name);
    if (level == DetailLevel::simple) return localized(kSummarySimple, {name});
    // Without a snapshot this goes straight to Formatting::watts; the "under 0.1 W" case can't
    // arise, as the row has at least 1000 mW here.
    const std::string rate =
        snapshot ? perHour(row.milliwatts, snapshot) : Formatting::watts(row.milliwatts / 1000);
    return localized(kSummaryTechnical, {name, rate});
  }
  // Reached when the list is empty or holds nothing but the catch-all row.
  return localized(kSummaryNothingHard);
}

}  // namespace Meaning::Energy
