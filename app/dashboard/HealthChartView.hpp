#pragma once

#include "dashboard/DayChartView.hpp"
#include "dashboard/model/HealthChartModel.hpp"

/// The health chart: the dashed 80 % service rule with its note, the daily dots (up to 30),
/// the 7-day line in straight segments and the dotted projection, all clipped to the plot.
class HealthChartView : public DayChartView {
 public:
  explicit HealthChartView(QWidget* parent = nullptr);
  void setModel(HealthChartModel model, const Calendar& calendar);
  const HealthChartModel& model() const { return model_; }

 protected:
  std::vector<AxisMark> valueMarks() const override { return model_.yMarks; }
  void paintEvent(QPaintEvent*) override;

 private:
  HealthChartModel model_;
};
