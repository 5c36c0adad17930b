#pragma once

#include "dashboard/DayChartView.hpp"
#include "dashboard/model/HighChargeChartModel.hpp"

/// The month chart of the Habits tab: per day a faint bar of the hours plugged in and over it
/// a warm bar of the hours above 80 %, each 0.62 of the day's width with rounded corners.
class HighChargeChartView : public DayChartView {
 public:
  explicit HighChargeChartView(QWidget* parent = nullptr);
  void setModel(HighChargeChartModel model, const Calendar& calendar);
  const HighChargeChartModel& model() const { return model_; }

 protected:
  std::vector<AxisMark> valueMarks() const override { return model_.hourMarks; }
  void paintEvent(QPaintEvent*) override;

 private:
  HighChargeChartModel model_;
};
