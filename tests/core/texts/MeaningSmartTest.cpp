/*
 * Checks the texts about learned unplug times: the progress line, the summary of what was learned
 * and the offer to charge fully beforehand. Two helpers build the days, with weekday 1 as Sunday
 * and times as minutes after midnight, so 485 is 8:05 AM. The central rule is whether Monday to
 * Friday share one time: if so they are spoken of together, otherwise day by day. The simple level
 * rounds times to a quarter of an hour and the technical level prints them exactly.
 */
#include <gtest/gtest.h>

#include "texts/MeaningInsights.hpp"
#include "texts/MeaningSmart.hpp"

namespace {

using DetailLevel::simple;
using DetailLevel::technical;
using DepartureModel::Day;
using DepartureModel::Prediction;
namespace Smart = Meaning::Smart;

Day day(int weekday, std::vector<int> minutes, std::optional<int> predicted = std::nullopt, int basedOn = 0,
        int span = 0) {
  Day d{weekday, std::move(minutes), span, std::nullopt};
  // Without a predicted minute the prediction stays empty, which the texts treat as nothing
  // learned for that day, however many minutes it has.
  if (predicted) d.prediction = Prediction{weekday, *predicted, basedOn};
  return d;
}

// Sunday first; Monday to Friday predicted at the given minutes (none where absent).
std::vector<Day> week(std::vector<std::optional<int>> weekdays, std::optional<int> saturday = std::nullopt,
                      std::vector<int> sundayMinutes = {}) {
  std::vector<Day> days{day(1, sundayMinutes)};
  for (int w = 2; w <= 6; ++w) {
    // Monday is weekday 2, hence the offset; the vector must hold five entries, with an empty one
    // for a day without a prediction.
    const auto m = weekdays[static_cast<std::size_t>(w - 2)];
    // Each given minute becomes four samples, the number of days a prediction needs, with the
    // given minute as the prediction.
    days.push_back(m ? day(w, {*m, *m + 3, *m + 5, *m + 9}, *m, 4, 4) : day(w, {}));
  }
  days.push_back(saturday ? day(7, {*saturday, *saturday}, *saturday, 4) : day(7, {}));
  return days;
}

TEST(MeaningSmart, CommonWeekdayTime) {
  const struct {
    std::vector<std::optional<int>> minutes;
    std::optional<int> common;
  } cases[] = {
      {{485, 490, 492, 500, 505}, 492},           // 8:05 … 8:25, spread 20
      {{485, 490, 492, 500, 506}, std::nullopt},  // spread 21
      {{480, 470, 490, 475, 485}, 480},
      {{480, 470, 495, 475, 485}, std::nullopt},  // spread 25
      {{480, 470, std::nullopt, 475, 485}, std::nullopt},
  };
  // Saturday is given 480 in each case to show that it has no part in the weekday time.
  for (const auto& c : cases) EXPECT_EQ(Smart::weekdayMinute(week(c.minutes, 480)), c.common);
}

TEST(MeaningSmart, LearningAndBetween) {
  EXPECT_EQ(Smart::learning(2), "Learning when you unplug: 2 of 4 days so far.");
  EXPECT_EQ(Smart::learning(3), "Learning when you unplug: 3 of 4 days so far.");
  // From four days on, a lack of days can't be the reason, so the text names the spread of the
  // times instead.
  EXPECT_EQ(Smart::learning(4), "Learning when you unplug. Your times so far are more than 45 minutes apart.");
  // When both times fall in the same half of the day, AM or PM is written once at the end; 690 and
  // 750 lie on either side of noon, so each carries its own.
  EXPECT_EQ(Smart::between(450, 480), "7:30 and 8:00 AM");
  EXPECT_EQ(Smart::between(690, 750), "11:30 AM and 12:30 PM");
  EXPECT_EQ(Smart::between(720, 1000), "12:00 and 4:40 PM");
  EXPECT_EQ(Smart::notNow(), Meaning::Insights::notNow());
}

TEST(MeaningSmart, LearnedAtBothLevels) {
  const auto days = week({485, 490, 492, 500, 505}, 652, {600, 610});
  // 492 is 8:12 and rounds to 8:15; 652 is 10:52 and rounds down to 10:45, seven minutes away
  // against eight to 11:00.
  EXPECT_EQ(Smart::learned(days, 9, simple),
            "Weekdays around 8:15 AM. Sundays: not enough days yet. Saturdays around 10:45 AM.");
  // Without a common time every day is listed; many minutes but no prediction is "no usual time".
  auto spread = week({485, 490, 492, 500, 545});
  spread[0] = day(1, {400, 500, 600, 700});
  EXPECT_EQ(Smart::learned(spread, 9, simple),
            "Sundays: no usual time yet. Mondays around 8:00 AM. Tuesdays around 8:15 AM. Wednesdays around 8:15 AM. "
            "Thursdays around 8:15 AM. Fridays around 9:00 AM. Saturdays: not enough days yet.");
  // With no prediction on any day, the summary falls back to the learning line for the given count
  // of days.
  EXPECT_EQ(Smart::learned(week({std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}), 2, simple),
            "Learning when you unplug: 2 of 4 days so far.");
  EXPECT_EQ(Smart::learned({}, 5, technical),
            "Learning when you unplug. Your times so far are more than 45 minutes apart.");

  std::vector<Day> technicalDays{day(1, {600, 610}), day(2, {492, 495, 500, 501, 502, 510}, 492, 6),
                                 day(3, {485, 490, 495, 500, 505}, 485, 5), day(4, {400, 500, 600, 700})};
  // The first predicted day spells out "days" after its count and the later one gives the bare
  // number.
  EXPECT_EQ(Smart::learned(technicalDays, 6, technical),
            "Sun: 2 days, needs 4, Mon 8:12 AM (6 days), Tue 8:05 AM (5), Wed: 4 days, more than 45 min apart.");
}

TEST(MeaningSmart, OfferSpeaksOfOneDayOrOfWeekdays) {
  const auto common = week({485, 490, 492, 500, 505}, 652, {600});
  const auto apart = week({485, 490, 492, 500, 545});
  const std::string can = " Zerith can top the battery up to 100% just before, then put the limit back.";
  EXPECT_EQ(Smart::offer(common, 1, simple), "You usually unplug around 12:00 AM on Sundays." + can);
  EXPECT_EQ(Smart::offer(common, 7, simple), "You usually unplug around 10:45 AM on Saturdays." + can);
  EXPECT_EQ(Smart::offer(common, 3, simple), "You usually unplug around 8:15 AM on weekdays." + can);
  // Friday's 545 stretches the spread to 60 minutes, so the offer speaks of Tuesday alone, with
  // Tuesday's own 490.
  EXPECT_EQ(Smart::offer(apart, 3, simple), "You usually unplug around 8:15 AM on Tuesdays." + can);

  // Nine unplug times over ten days in all, between 7:58 and 8:31.
  std::vector<Day> days{day(2, {478, 490, 511}, std::nullopt, 0, 2), day(3, {480, 485}, std::nullopt, 0, 2),
                        day(4, {482, 483}, std::nullopt, 0, 2), day(5, {486}, std::nullopt, 0, 2),
                        day(6, {491}, std::nullopt, 0, 2)};
  // The same prediction on all five days gives them a common time, so their samples are pooled: 3
  // + 2 + 2 + 1 + 1 = 9 times over 5 × 2 = 10 days.
  for (auto& d : days) d.prediction = Prediction{d.weekday, 485, 4};
  EXPECT_EQ(Smart::offer(days, 2, technical),
            "Unplug times on 9 of the last 10 Mondays to Fridays fall between 7:58 and 8:31 AM. Zerith can run a full "
            "charge timed to finish just before, then restore the limit.");
  EXPECT_EQ(Smart::offer(days, 1, technical),
            "Unplug times on 0 of the last 0 Sundays fall between 12:00 and 12:00 AM. Zerith can run a full charge "
            "timed to finish just before, then restore the limit.");
}

TEST(MeaningSmart, StaticTexts) {
  EXPECT_EQ(Smart::header(), "Before you usually leave");
  EXPECT_EQ(Smart::toggle(), "Charge to 100% before I usually unplug");
  EXPECT_EQ(Smart::toggleDetail(),
            "Zerith learns the times you unplug on each weekday and tops the battery up just before. The limit comes "
            "back on when you unplug. Nothing leaves your computer.");
  EXPECT_EQ(Smart::forgetQuestion(), "Forget the unplug times Zerith learned?");
  EXPECT_EQ(Smart::forgetDetail(), "It starts over and needs about 4 days again.");
  EXPECT_EQ(Smart::offerTitle(), "Charge to 100% before you leave?");
  EXPECT_EQ(Smart::groupWithin, 20);
}

}  // namespace
