#include "texts/MeaningHealth.hpp"

#include "model/Formatting.hpp"

namespace {

MEANING_TEXT(kLikeNew, "health.likeNew", "Like new.");
MEANING_TEXT(kNormalWear, "health.normalWear", "Normal wear.");
MEANING_TEXT(kNormalForCycles, "health.normalForCycles", "Normal for %lld cycles.");
MEANING_TEXT(kShowingAge, "health.showingAge", "Showing its age, still fine.");
MEANING_TEXT(kBelow80, "health.below80", "Below 80%. Apple recommends a battery service at this point.");
MEANING_TEXT(kMilestoneTitle, "healthMilestone.title", "Battery health: %@");
MEANING_TEXT(kMilestoneDown, "healthMilestone.down", "Down %lld points since %@.");

// Whole days elapsed from `from` to `to` (a day counts once it has fully passed).
int wholeDaysBetween(Date from, Date to, const Calendar& calendar) {
  int days = calendar.daysBetween(from, to);
  if (days > 0 && calendar.addingDays(from, days) > to) --days;
  else if (days < 0 && calendar.addingDays(from, days) < to) ++days;
  return days;
}

}  // namespace

namespace Meaning {

std::string healthVerdict(int percent, std::optional<int> cycles) {
  if (percent >= 95) return localized(kLikeNew);
  if (percent < 80) return localized(kBelow80);
  if (percent < 90) return localized(kShowingAge);
  if (cycles) return localized(kNormalForCycles, {static_cast<long long>(*cycles)});
  return localized(kNormalWear);
}

Line healthMilestone(int percent, int drop, Date since, Date now, const Calendar& calendar) {
  const std::string date =
      wholeDaysBetween(since, now, calendar) < 31
          ? Formatting::monthDay(since, calendar)
          : Formatting::monthName(since, calendar.components(since).year != calendar.components(now).year, calendar);
  return {localized(kMilestoneTitle, {Formatting::percent(percent)}),
          joinSentences({localized(kMilestoneDown, {static_cast<long long>(drop), date}),
                         healthVerdict(percent, std::nullopt)})};
}

}  // namespace Meaning
