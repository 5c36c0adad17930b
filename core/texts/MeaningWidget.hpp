#pragma once
// The desktop widget's labels and the health and high-charge lines the widget publisher
// writes into its snapshot; the Control Center toggle's name.
#include <string>

#include "ledgers/HighChargeLedger.hpp"
#include "model/Date.hpp"
#include "texts/Catalog.hpp"

namespace Meaning {

namespace Widget {
/// The label "health".
std::string health();
/// The label "above 80%".
std::string highCharge();
std::string placeholder();
std::string galleryDescription();
/// One line on a health percent; below 80 it is time for a battery service.
std::string health(int percent);
/// The month's time plugged in, or that counting has just started.
std::string highCharge(const HighChargeLedger::MonthSummary& month);
/// A stale snapshot's line: how long ago it was read, in whole minutes.
std::string lastRead(Date at, Date now);
}  // namespace Widget

namespace Control {
/// The toggle's name, the same text as the charge limit's title.
std::string title();
}  // namespace Control

}  // namespace Meaning
