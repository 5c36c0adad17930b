#pragma once
// The Habits tab: this month's and last month's hours above 80 %, the weekly note, the
// month's chart of hours plugged in and above 80 % per day, its legend, the month sentence
// and how the time is counted.
#include <QLabel>

#include "dashboard/DashboardPage.hpp"
#include "dashboard/HighChargeChartView.hpp"
#include "dashboard/InfoCard.hpp"
#include "dashboard/TabHeader.hpp"
#include "dashboard/model/HabitsPage.hpp"

class TextBlock;

class HabitsTab : public DashboardPage {
 public:
  HabitsTab(const DashboardPageInputs& inputs, const DashboardPageContext& context, QWidget* parent = nullptr);
  void setInputs(const DashboardPageInputs& inputs) override;

  const HabitsPage& values() const { return values_; }
  const TabHeader* header() const { return header_; }
  QLabel* thisMonth() const { return thisMonth_; }
  /// Last month's figure and its label (hidden without last month's value).
  QWidget* lastMonth() const { return lastMonthBox_; }
  QLabel* lastMonthValue() const { return lastMonth_; }
  InfoCard* weeklyNote() const { return note_; }
  QWidget* weeklyNoteRoom() const { return noteRoom_; }
  HighChargeChartView* chart() const { return chart_; }
  TextBlock* sentence() const { return sentence_; }
  TextBlock* footnote() const { return footnote_; }

 private:
  HabitsPage values_;
  TabHeader* header_;
  QLabel* thisMonth_;
  QWidget* lastMonthBox_;
  QLabel* lastMonth_;
  QWidget* noteRoom_;
  InfoCard* note_;
  HighChargeChartView* chart_;
  TextBlock* sentence_;
  TextBlock* footnote_;
};
