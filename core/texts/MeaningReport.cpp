/*
 * Supplies the wording of the health report and of the support report sent by mail, as labels and
 * as sentences with figures. The functions look up a catalog entry and fill it with values the
 * caller has mostly formatted already, such as dates, months and durations. Some words are shared
 * on purpose: the support report borrows labels from the health report and from onboarding, so the
 * same thing has one name in both places. Nothing here reads the battery, the log or the clock.
 */
#include "texts/MeaningReport.hpp"

#include "model/AppInfo.hpp"
#include "model/Formatting.hpp"
#include "texts/MeaningOnboarding.hpp"
#include "texts/PlatformWords.hpp"

namespace {

MEANING_TEXT(kTitle, "report.title", "Battery health report");
MEANING_TEXT(kMaximumCapacity, "report.maximumCapacity", "Maximum capacity");
MEANING_TEXT(kNominal, "health.figure.nominal", "Nominal charge capacity");
MEANING_TEXT(kFull, "health.figure.full", "Full charge capacity");
MEANING_TEXT(kDesign, "health.figure.design", "Design capacity");
MEANING_TEXT(kNotReported, "health.notReported", "Not reported");
MEANING_TEXT(kCycleCount, "report.cycleCount", "Cycle count");
MEANING_TEXT(kSerialNumber, "report.serialNumber", "Serial number");
MEANING_TEXT(kHealthTitleUnknown, "report.healthTitleUnknown", "Health unknown");
MEANING_TEXT(kDefinition, "report.definition",
             "Health is the nominal charge capacity divided by the design capacity: how much charge the battery "
             "holds now against what it held new. It lines up with Maximum Capacity in System Settings > Battery, "
             "sometimes a point apart on the day the battery re-learns.");
MEANING_TEXT(kHighChargeCaption, "report.highChargeCaption",
             "Hours above 80%, plugged in or on battery. Less time up there means slower wear.");
MEANING_TEXT(kNotRecorded, "report.notRecorded", "Not recorded");
MEANING_TEXT(kCyclesOf, "report.cyclesOf", "%@ of %@");
MEANING_TEXT(kWatchedSince, "report.watchedSince", "%@ has watched this battery since %@.");
MEANING_TEXT(kHistoryStarted, "report.historyStarted", "History started on %@. The chart fills in day by day.");
MEANING_TEXT(kChartCaption, "report.chartCaption", "Health over the last %lld days, as a 7-day median.");
MEANING_TEXT(kMonthSoFar, "report.month.soFar", "%@ so far");
// The percent sign is doubled because this text is filled with a value; texts looked up without
// values, such as kHighChargeCaption, write it once.
MEANING_TEXT(kMonthAbove80, "report.month.above80", "%@ above 80%%");
// Starts in lower case, so it reads as the continuation of a line and not as a sentence of its
// own.
MEANING_TEXT(kMonthPlugged, "report.month.plugged", "plugged in for %@");
MEANING_TEXT(kLimitUnknown, "report.limit.unknown", "Charge limit: couldn't be read when this report was made.");
MEANING_TEXT(kLimitOff, "report.limit.off", "Charge limit: off when this report was made.");
MEANING_TEXT(kLimitOn, "report.limit.on", "Charge limit in use: %@.");
// The app's name fills the first placeholder and the version the second.
MEANING_TEXT(kFooter, "report.footer",
             "Generated on this Mac by %@ %@ (Quorvane LLC). Figures are read from the battery controller.");
// The extension is part of the catalog text, so a translation has to keep ".pdf" at the end.
MEANING_TEXT(kFileName, "report.fileName", "%@ battery health report %@.pdf");
MEANING_TEXT(kHealthUnknown, "health.unknown",
             "Your Mac isn't reporting the battery's original size right now, so health can't be worked out.");
MEANING_TEXT(kLimitSwitch, "diagnostics.limitSwitch", "Limit switch");
MEANING_TEXT(kDetailLevel, "settings.detailLevel", "Explanations");
MEANING_TEXT(kFullChargeRunning, "diagnostics.fullChargeRunning", "Full charge running");
MEANING_TEXT(kDiagnosticsButton, "diagnostics.button", "Send a report");
// The address comes first and the app's name second, the reverse of most entries here that carry
// the name.
MEANING_TEXT(kDiagnosticsCaption, "diagnostics.caption",
             "Opens an email to %@ with the app version, your Mac model and %@'s own log since it last opened. You "
             "see it first. No names go with it.");
MEANING_TEXT(kDiagnosticsTitle, "diagnostics.title", "Report for support");
MEANING_TEXT(kDiagnosticsLead, "diagnostics.lead",
             "This is everything the email carries. Nothing is sent until you send it.");
MEANING_TEXT(kDiagnosticsOpenInMail, "diagnostics.openInMail", "Open in Mail");
MEANING_TEXT(kDiagnosticsCopy, "diagnostics.copy", "Copy");
MEANING_TEXT(kDiagnosticsCancel, "diagnostics.cancel", "Cancel");
MEANING_TEXT(kDiagnosticsField, "diagnostics.field", "%@: %@");
MEANING_TEXT(kDiagnosticsFooter, "diagnostics.footer",
             "Log since %@ last opened, newest last, up to %lld lines. This Mac's name is left out.");

// The log lines the report carries at most.
constexpr long long kDiagnosticsLogLines = 200;

// Makes a std::string of the constant, the form in which localized and the mail subject use it.
std::string appName() { return std::string(AppInfo::name); }

}  // namespace

namespace Meaning {

namespace Report {
std::string title() { return localized(kTitle); }
std::string maximumCapacity() { return localized(kMaximumCapacity); }
std::string nominalChargeCapacity() { return localized(kNominal); }
std::string fullChargeCapacity() { return localized(kFull); }
std::string designCapacity() { return localized(kDesign); }
std::string notReported() { return localized(kNotReported); }
std::string cycleCount() { return localized(kCycleCount); }
std::string serialNumber() { return localized(kSerialNumber); }
std::string mac() { return std::string(PlatformWords::computerName.onLinux); }
std::string healthTitleUnknown() { return localized(kHealthTitleUnknown); }
std::string definition() { return localized(kDefinition); }
std::string highChargeCaption() { return localized(kHighChargeCaption); }
std::string notRecorded() { return localized(kNotRecorded); }

// Both numbers are formatted before they go in, so the entry takes text, not %lld. A count above
// the design figure is shown as it is, not capped.
std::string cyclesOf(long long cycles, long long design) {
  return localized(kCyclesOf, {Formatting::integer(cycles), Formatting::integer(design)});
}
std::string watchedSince(const std::string& date) { return localized(kWatchedSince, {appName(), date}); }
std::string historyStarted(const std::string& date) { return localized(kHistoryStarted, {date}); }
// The number of days is passed in, but the 7-day median is fixed in the wording and has to match
// how the chart smooths its points.
std::string chartCaption(long long days) { return localized(kChartCaption, {days}); }
std::string monthSoFar(const std::string& month) { return localized(kMonthSoFar, {month}); }
std::string monthAbove80(const std::string& duration) { return localized(kMonthAbove80, {duration}); }
std::string monthPlugged(const std::string& duration) { return localized(kMonthPlugged, {duration}); }

// `watched` is a finished sentence, such as the one from watchedSince, and follows the sentence
// about the limit.
std::string limit(const LimitState& limit, const std::string& watched) {
  std::string sentence;
  // Whatever is neither On nor Off reads as a limit that couldn't be read, so a new kind of
  // LimitState would end up there until it gets a branch of its own.
  if (auto on = limit.as<LimitState::On>()) sentence = localized(kLimitOn, {Formatting::percent(on->percent)});
  else if (limit.is<LimitState::Off>()) sentence = localized(kLimitOff);
  else sentence = localized(kLimitUnknown);
  return joinSentences({sentence, watched});
}

std::string footer(const std::string& version) { return localized(kFooter, {appName(), version}); }
// `day` goes into the name unchanged, so it must hold only characters a file name allows; a date
// written with slashes wouldn't do.
std::string fileName(const std::string& day) { return localized(kFileName, {appName(), day}); }
}  // namespace Report

std::string healthUnknown() { return localized(kHealthUnknown); }

namespace Diagnostics {
// The qualifier is needed: a plain mac() here would find this very function and call itself
// without end.
std::string mac() { return Report::mac(); }
std::string limitSwitch() { return localized(kLimitSwitch); }
// Taken from onboarding instead of a second entry, so a change of that title reaches this label
// too.
std::string limit() { return Onboarding::limit(); }
// The label for the chosen level of detail; users see it as "Explanations".
std::string level() { return localized(kDetailLevel); }
// The label reads "Full charge running", so the value beside it has to answer that, not describe a
// session in general.
std::string session() { return localized(kFullChargeRunning); }
std::string button() { return localized(kDiagnosticsButton); }
std::string caption(const std::string& email) { return localized(kDiagnosticsCaption, {email, appName()}); }
std::string title() { return localized(kDiagnosticsTitle); }
std::string lead() { return localized(kDiagnosticsLead); }
std::string openInMail() { return localized(kDiagnosticsOpenInMail); }
std::string copy() { return localized(kDiagnosticsCopy); }
std::string cancel() { return localized(kDiagnosticsCancel); }
// Put together without the catalog, so the subject stays the same whatever the user's language. An
// empty build leaves out the parentheses as well: version "1.4" alone ends the subject at "1.4".
std::string subject(const std::string& version, const std::string& build) {
  return appName() + " report " + version + (build.empty() ? "" : " (" + build + ")");
}
std::string field(const std::string& label, const std::string& value) {
  return localized(kDiagnosticsField, {label, value});
}
// The line limit reaches only this sentence. The constant is private to this source file, so the
// code that cuts the log can't read it and has to keep to the same 200 by itself.
std::string footer() { return localized(kDiagnosticsFooter, {appName(), kDiagnosticsLogLines}); }
}  // namespace Diagnostics

}  // namespace Meaning
