/*
 * Turns capacity percentages, cycle counts and the health trend into the sentences of the health
 * line, the panel, the tab and the milestone alert. `healthVerdict` holds the bands that the line,
 * the panel and the milestone share, and the detail level picks between a technical and a simple
 * wording. The simple line and panel withhold the cycle count from the verdict and say "nothing to
 * do" for normal wear. No state is kept, so callers pass in whatever history a sentence needs.
 */
#include "texts/MeaningHealth.hpp"

#include "model/Formatting.hpp"
#include "texts/MeaningReport.hpp"

namespace {

MEANING_TEXT(kLikeNew, "health.likeNew", "Like new.");
MEANING_TEXT(kNormalWear, "health.normalWear", "Normal wear.");
// The %lld placeholders are filled with long long values, hence the casts from int where these
// texts are used.
MEANING_TEXT(kNormalForCycles, "health.normalForCycles", "Normal for %lld cycles.");
MEANING_TEXT(kShowingAge, "health.showingAge", "Showing its age, still fine.");
MEANING_TEXT(kBelow80, "health.below80", "Below 80%. Apple recommends a battery service at this point.");
MEANING_TEXT(kMilestoneTitle, "healthMilestone.title", "Battery health: %@");
MEANING_TEXT(kMilestoneDown, "healthMilestone.down", "Down %lld points since %@.");
MEANING_TEXT(kHealthTitle, "health.title", "%@ health");
MEANING_TEXT(kHealthTechnical, "health.technical", "Capacity is %@ of design.");
MEANING_TEXT(kHealthSimple, "health.simple", "Your battery holds %@ of what it did new.");
MEANING_TEXT(kNothingToDo, "health.normalWear.nothingToDo", "Normal wear, nothing to do.");
MEANING_TEXT(kTabTitle, "health.tab.title", "Battery health");
MEANING_TEXT(kRange90Days, "health.range.90days", "90 days");
MEANING_TEXT(kRange1Year, "health.range.1year", "1 year");
MEANING_TEXT(kRangeAll, "health.range.all", "All");
MEANING_TEXT(kChartLabel, "health.chart.label", "Battery health over time");
MEANING_TEXT(kChartAxis, "health.chart.axis", "Health");
MEANING_TEXT(kCaveat, "projection.caveat", "A rough guess from your last few months.");
MEANING_TEXT(kCyclesLabelTechnical, "cycles.label.technical", "Cycles");
MEANING_TEXT(kCyclesLabelSimple, "cycles.label.simple", "Fills");
MEANING_TEXT(kFiguresCaptionTechnical, "health.figures.caption.technical",
             "Health is nominal charge capacity over design capacity, steadied over the last week. It lines up with "
             "Maximum Capacity in System Settings > Battery.");
MEANING_TEXT(kFiguresCaptionSimple, "health.figures.caption.simple",
             "mAh is the size of the tank. A smaller tank means a shorter day away from the charger.");
MEANING_TEXT(kPanelCycles, "health.panel.cycles", "%@ cycles.");
MEANING_TEXT(kBelow80Projection, "projection.below80", "Already below 80%, where Apple recommends a battery service.");
MEANING_TEXT(kFewMonths, "projection.fewMonths", "a few months");
// Arguments in order: points lost a month, days the pace is based on, time left. The simple text
// below takes the time left alone.
MEANING_TEXT(kPaceTechnical, "projection.pace.technical",
             "Losing about %@ points a month over the last %lld days: %@ until 80%%.");
MEANING_TEXT(kPaceSimple, "projection.pace.simple", "At this pace, %@ until 80%%, when Apple recommends a battery service.");
MEANING_TEXT(kLimitSlows, "projection.limitSlows", "Keeping the limit on slows this down.");
MEANING_TEXT(kTooEarly, "projection.tooEarly", "Too early to project.");
MEANING_TEXT(kTooEarlyTechnical, "projection.tooEarly.technical",
             "A projection needs 30 daily samples from the last 180 days.");
MEANING_TEXT(kTooEarlySimple, "projection.tooEarly.simple", "Check back in a month.");
MEANING_TEXT(kSteadyTechnical, "projection.steady.technical",
             "Under 1 point of change over the last %lld days, too little to project.");
MEANING_TEXT(kSteadySimple, "projection.steady.simple", "Holding steady so far, so there's no date to project yet.");
MEANING_TEXT(kCyclesOfDesignTechnical, "cycles.title.ofDesign.technical", "%@ of %@ cycles");
MEANING_TEXT(kCyclesFillTechnical, "cycles.fill.technical",
             "A cycle is 100% of capacity used, added up across partial charges.");
MEANING_TEXT(kCyclesRatedTechnical, "cycles.rated.technical", "%@ is the design cycle count.");
MEANING_TEXT(kCyclesTechnical, "cycles.title.technical", "%lld cycles");
MEANING_TEXT(kCyclesOfDesignSimple, "cycles.title.ofDesign.simple", "%@ of about %@ fills");
MEANING_TEXT(kCyclesFillSimple, "cycles.fill.simple",
             "A fill is a full battery's worth of use, like refilling a water bottle: 2 half refills count as 1.");
MEANING_TEXT(kCyclesRatedSimple, "cycles.rated.simple", "Apple rates this battery for about %@.");
MEANING_TEXT(kCyclesSimple, "cycles.title.simple", "%lld fills");
MEANING_TEXT(kTankNew, "health.figure.tankNew", "Tank when new");
MEANING_TEXT(kTankNow, "health.figure.tankNow", "Tank now");

// The same 90 to 94 range in which `healthVerdict` speaks of normal wear or names the cycles. If
// its limits move, these must follow, or the panel would name the cycles twice or not at all.
bool inNormalBand(int percent) { return percent >= 90 && percent <= 94; }

std::string mAh(long long capacity) { return Formatting::integer(capacity) + " mAh"; }

// Whole days elapsed from `from` to `to` (a day counts once it has fully passed).
int wholeDaysBetween(Date from, Date to, const Calendar& calendar) {
  // The calendar's count may include a day that hasn't fully passed, so it is checked by adding
  // the days back. From the 10th at 18:00 to the 12th at 09:00, a count of 2 would land on the
  // 12th at 18:00, past the end, and becomes 1. Negative counts are drawn towards zero in the same
  // way.
  int days = calendar.daysBetween(from, to);
  if (days > 0 && calendar.addingDays(from, days) > to) --days;
  else if (days < 0 && calendar.addingDays(from, days) < to) ++days;
  return days;
}

}  // namespace

namespace Meaning {

// The order of the tests sets the bands: 95 and up, below 80, 80 to 89, and what is left is 90 to
// 94. Only in that last band does the cycle count make a difference.
std::string healthVerdict(int percent, std::optional<int> cycles) {
  if (percent >= 95) return localized(kLikeNew);
  if (percent < 80) return localized(kBelow80);
  if (percent < 90) return localized(kShowingAge);
  if (cycles) return localized(kNormalForCycles, {static_cast<long long>(*cycles)});
  return localized(kNormalWear);
}

Line health(int percent, std::optional<int> cycles, DetailLevel level) {
  const std::string figure = Formatting::percent(percent);
  const std::string title = localized(kHealthTitle, {figure});
  if (level == DetailLevel::technical)
    return {title, joinSentences({localized(kHealthTechnical, {figure}), healthVerdict(percent, cycles)})};
  // At 92% the simple line says "nothing to do"; outside the band it shares the technical verdict,
  // with the cycles withheld.
  const std::string verdict = inNormalBand(percent) ? localized(kNothingToDo) : healthVerdict(percent, std::nullopt);
  return {title, joinSentences({localized(kHealthSimple, {figure}), verdict})};
}

Line healthMilestone(int percent, int drop, Date since, Date now, const Calendar& calendar) {
  // Up to 30 whole days back the date is a month and day, such as the day three weeks ago. From 31
  // days on it is the month's name, with a flag for whether the two dates fall in different years.
  const std::string date =
      wholeDaysBetween(since, now, calendar) < 31
          ? Formatting::monthDay(since, calendar)
          : Formatting::monthName(since, calendar.components(since).year != calendar.components(now).year, calendar);
  // The verdict goes without cycles, since this alert isn't given a count; between 90% and 94% it
  // therefore reads "Normal wear."
  return {localized(kMilestoneTitle, {Formatting::percent(percent)}),
          joinSentences({localized(kMilestoneDown, {static_cast<long long>(drop), date}),
                         healthVerdict(percent, std::nullopt)})};
}

namespace Health {
std::string title() { return localized(kTabTitle); }
std::string range90Days() { return localized(kRange90Days); }
std::string range1Year() { return localized(kRange1Year); }
std::string rangeAll() { return localized(kRangeAll); }
std::string chartLabel() { return localized(kChartLabel); }
std::string chartAxis() { return localized(kChartAxis); }

std::string cyclesLabel(DetailLevel level) {
  return localized(level == DetailLevel::technical ? kCyclesLabelTechnical : kCyclesLabelSimple);
}

std::string figuresCaption(DetailLevel level) {
  return localized(level == DetailLevel::technical ? kFiguresCaptionTechnical : kFiguresCaptionSimple);
}

// A design capacity below 1 shows as not reported instead of "0 mAh". A nominal capacity that is
// absent or below 1 is passed over: the simple level then falls back to the full charge capacity,
// and the technical level drops the row.
std::vector<Line> figures(long long full, long long design, DetailLevel level, std::optional<long long> nominal) {
  const std::string designValue = design < 1 ? Report::notReported() : mAh(design);
  const bool usableNominal = nominal && *nominal >= 1;
  if (level == DetailLevel::simple)
    return {{localized(kTankNew), designValue}, {localized(kTankNow), mAh(usableNominal ? *nominal : full)}};
  std::vector<Line> rows{{Report::designCapacity(), designValue}};
  if (usableNominal) rows.push_back({Report::nominalChargeCapacity(), mAh(*nominal)});
  rows.push_back({Report::fullChargeCapacity(), mAh(full)});
  return rows;
}
}  // namespace Health

std::string projectionCaveat() { return localized(kCaveat); }

// Like the health line but without the percentage, which this text leaves to its surroundings.
std::string healthPanel(int percent, std::optional<int> cycles, DetailLevel level) {
  if (level == DetailLevel::technical) {
    // Between 90% and 94% the verdict already names the cycles, so the extra sentence is for the
    // other bands: 85% with 400 cycles gives "Showing its age, still fine. 400 cycles."
    if (!cycles || inNormalBand(percent)) return healthVerdict(percent, cycles);
    return joinSentences({healthVerdict(percent, cycles), localized(kPanelCycles, {Formatting::integer(*cycles)})});
  }
  if (inNormalBand(percent)) return localized(kNothingToDo);
  return healthVerdict(percent, std::nullopt);
}

// The order decides: health of 79% or less ends the matter even when a projection exists, and 80%
// itself still goes on. Without a projection, fewer than 30 days of history means too early, and
// from 30 days on the battery counts as steady.
std::string healthProjection(const std::optional<HealthTrend::Projection>& projection, int percent, int days,
                             DetailLevel level) {
  const bool technical = level == DetailLevel::technical;
  if (percent <= 79) return localized(kBelow80Projection);
  if (projection) {
    // Below three months a number would sound more exact than the estimate is, so 2.5 months reads
    // "a few months".
    const std::string until =
        projection->monthsTo80 < 3 ? localized(kFewMonths) : Formatting::span(projection->monthsTo80);
    // Falling health has a negative slope, and the sign is turned because the sentence says
    // "losing": -0.4 becomes 0.4.
    const std::string pace =
        technical ? localized(kPaceTechnical, {Formatting::decimal(-projection->slopePerMonth, 1),
                                               static_cast<long long>(projection->basedOnDays), until})
                  : localized(kPaceSimple, {until});
    return joinSentences({pace, localized(kLimitSlows)});
  }
  if (days < 30)
    return joinSentences({localized(kTooEarly), localized(technical ? kTooEarlyTechnical : kTooEarlySimple)});
  if (technical) return localized(kSteadyTechnical, {static_cast<long long>(days)});
  return localized(kSteadySimple);
}

// Inside the function `cycles` is the count, which hides the function's own name.
Line cycles(long long cycles, long long design, DetailLevel level) {
  const bool technical = level == DetailLevel::technical;
  const std::string fill = localized(technical ? kCyclesFillTechnical : kCyclesFillSimple);
  // Without a design count both the "of" title and the rating sentence would quote a zero, so they
  // are left out and the explanation of a cycle stands alone.
  if (design <= 0) return {localized(technical ? kCyclesTechnical : kCyclesSimple, {cycles}), fill};
  const std::string c = Formatting::integer(cycles);
  const std::string d = Formatting::integer(design);
  if (technical)
    return {localized(kCyclesOfDesignTechnical, {c, d}), joinSentences({fill, localized(kCyclesRatedTechnical, {d})})};
  return {localized(kCyclesOfDesignSimple, {c, d}), joinSentences({fill, localized(kCyclesRatedSimple, {d})})};
}

}  // namespace Meaning
