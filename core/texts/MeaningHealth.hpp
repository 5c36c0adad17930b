#pragma once
// Health sentences: the verdict for a capacity percentage, the health line, the Health tab and
// panel texts (projection, cycles, capacity figures) and the health-milestone line.
#include <optional>
#include <string>
#include <vector>

#include "ledgers/HealthTrend.hpp"
#include "model/Calendar.hpp"
#include "model/Date.hpp"
#include "model/DetailLevel.hpp"
#include "texts/Catalog.hpp"

namespace Meaning {

/// What a health percentage means: like new, normal wear (for so many cycles), showing its age, below 80 %.
std::string healthVerdict(int percent, std::optional<int> cycles);

/// "92% health" with what it means; the simple level never names the cycle count.
Line health(int percent, std::optional<int> cycles, DetailLevel level);

/// The alert line of health that fell `drop` points to `percent` since the earlier, higher value at `since`.
Line healthMilestone(int percent, int drop, Date since, Date now, const Calendar& calendar);

namespace Health {
std::string title();
std::string range90Days();
std::string range1Year();
std::string rangeAll();
std::string chartLabel();
std::string chartAxis();
/// "Cycles" or "Fills".
std::string cyclesLabel(DetailLevel level);
std::string figuresCaption(DetailLevel level);
/// The capacity rows, label as title and value as detail: design, nominal (when usable) and full
/// at the technical level; the tank when new and now at the simple level.
std::vector<Line> figures(long long full, long long design, DetailLevel level, std::optional<long long> nominal);
}  // namespace Health

std::string projectionCaveat();
/// The verdict line of the panel's health card.
std::string healthPanel(int percent, std::optional<int> cycles, DetailLevel level);
/// When health reaches 80 % at the present pace; `days` is the number of days of history.
std::string healthProjection(const std::optional<HealthTrend::Projection>& projection, int percent, int days,
                             DetailLevel level);
/// The cycle card: the count against the design count, and what a cycle is.
Line cycles(long long cycles, long long design, DetailLevel level);

}  // namespace Meaning
