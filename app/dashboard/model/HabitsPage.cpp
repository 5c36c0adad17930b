/*
 * Fills the page from one DashboardData, taking the month summary first because both hour texts
 * and the sentence are made from it.
 */
#include "dashboard/model/HabitsPage.hpp"

#include "model/Formatting.hpp"
#include "texts/MeaningCharger.hpp"
#include "texts/MeaningHabits.hpp"

HabitsPage HabitsPage::make(const DashboardData& data) {
  HabitsPage page;
  page.summary = data.ledger.summary(data.now, data.calendar);
  page.thisMonth = Formatting::hours(page.summary.hoursAbove80);
  if (page.summary.previousHoursAbove80) page.lastMonth = Formatting::hours(*page.summary.previousHoursAbove80);
  page.days = data.ledger.daysInMonthOf(data.now, data.calendar);
  // A month without ledger days gets the empty text, even when last month has hours to show.
  page.sentence = page.days.empty() ? Meaning::Empty::habits() : Meaning::highCharge(page.summary, data.level).detail;
  page.footnote = Meaning::habitsFootnote(data.level);
  return page;
}
