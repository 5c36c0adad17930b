#pragma once
// Health sentences: the verdict for a capacity percentage and the health-milestone line.
#include <optional>
#include <string>

#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "texts/Catalog.hpp"

namespace Meaning {

/// What a health percentage means: like new, normal wear (for so many cycles), showing its age, below 80 %.
std::string healthVerdict(int percent, std::optional<int> cycles);

/// The alert line of health that fell `drop` points to `percent` since the earlier, higher value at `since`.
Line healthMilestone(int percent, int drop, Date since, Date now, const Calendar& calendar);

}  // namespace Meaning
