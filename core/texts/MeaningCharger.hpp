#pragma once
// The charger card and caption, the alert list's help and footer, the
// dashboard's empty states and short labels, and the health report's static texts.
#include <optional>
#include <string>

#include "model/BatterySnapshot.hpp"
#include "model/ChargerReport.hpp"
#include "model/DetailLevel.hpp"
#include "texts/Catalog.hpp"

struct PowerFlow;

namespace Meaning {

std::string chargerCardTitle();
/// The charger card: the adapter judged against what this Mac model ships with.
Line chargerCard(const Adapter& adapter, ChargerVerdict verdict, const std::string& macName, const std::string& model,
                 std::optional<int> wantsW, std::optional<int> fastW, std::optional<int> biggestSeenW,
                 DetailLevel level);
/// The short caption about the charger shown for a while after plug-in.
std::string chargerCaption(ChargerVerdict verdict, std::optional<int> wantsW, std::optional<int> biggestSeenW);
/// Where the power comes from, with the charger caption under it when there is one.
Line powerStat(const PowerFlow& flow, const std::optional<std::string>& chargerCaption, DetailLevel level);

/// What makes the battery charge past the kernel's threshold, and what helps; seven lines.
std::string calibrationHelp();
std::string alertsFooter();

namespace Empty {
std::string health();
std::string habits();
std::string alerts();
std::string history();
}  // namespace Empty

std::string noBattery();
std::string serviceLine();
std::string notPluggedIn();

namespace Accessories {
/// The name of an accessory that reports none.
std::string unnamed();
}  // namespace Accessories

namespace Report {
std::string exportTitle();  // `export` (a reserved word here)
std::string exportDetail();
std::string includeSerial();
/// Why the serial number cannot go in the report: only root may read it, or there is none.
std::string serialRootOnly();
std::string serialNone();
std::string saveFailed();
std::string sectionChart();
std::string sectionFigures();
std::string sectionHighCharge();
std::string healthLabel();
std::string healthUnknown();
}  // namespace Report

}  // namespace Meaning
