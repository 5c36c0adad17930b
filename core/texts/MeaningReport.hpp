#pragma once
// The health report's labels and its sentences with figures, and the labels of the support report.
#include <string>

#include "model/BatterySnapshot.hpp"
#include "texts/Catalog.hpp"

namespace Meaning {

namespace Report {
std::string title();
std::string maximumCapacity();
std::string nominalChargeCapacity();
std::string fullChargeCapacity();
std::string designCapacity();
/// A capacity the battery does not report.
std::string notReported();
std::string cycleCount();
std::string serialNumber();
/// "Mac", the same in every language.
std::string mac();
std::string healthTitleUnknown();
/// What "health" means.
std::string definition();
std::string highChargeCaption();
/// A month without ledger days.
std::string notRecorded();

/// "1,234 of 1,000".
std::string cyclesOf(long long cycles, long long design);
/// "Zerith has watched this battery since <date>."
std::string watchedSince(const std::string& date);
/// The chart caption while the chart has one point or none.
std::string historyStarted(const std::string& date);
std::string chartCaption(long long days);
/// "<month> so far".
std::string monthSoFar(const std::string& month);
std::string monthAbove80(const std::string& duration);
std::string monthPlugged(const std::string& duration);
/// The charge limit when the report was made, followed by `watched`.
std::string limit(const LimitState& limit, const std::string& watched);
std::string footer(const std::string& version);
/// The PDF's suggested name for a report made on the day with key `day`.
std::string fileName(const std::string& day);
}  // namespace Report

/// Health cannot be worked out without the battery's original size.
std::string healthUnknown();

namespace Diagnostics {
/// "Mac", the same in every language.
std::string mac();
std::string limitSwitch();
/// "Charge limit", the same text as the charge limit's title.
std::string limit();
std::string level();
std::string session();
/// The support-report sheet.
std::string button();
std::string caption(const std::string& email);
std::string title();
std::string lead();
std::string openInMail();
std::string copy();
std::string cancel();
/// The mail's subject, "Zerith report 1.4 (57)", the same in every language.
std::string subject(const std::string& version, const std::string& build);
/// One "label: value" line of the report.
std::string field(const std::string& label, const std::string& value);
std::string footer();
}  // namespace Diagnostics

}  // namespace Meaning
