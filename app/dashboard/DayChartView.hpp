#pragma once

#include <QWidget>
#include <optional>

#include "dashboard/model/ChartScale.hpp"
#include "dashboard/model/DayChartDescriptor.hpp"

/// The common frame of the dashboard's day charts: the plot rectangle inside the leading value
/// labels and the date labels below, the grid lines with their labels, and the spoken
/// description that assistive technologies read (a chart with one list of points per series).
class DayChartView : public QWidget {
  Q_OBJECT

 public:
  explicit DayChartView(QWidget* parent = nullptr);

  /// The chart's description as assistive technologies read it.
  const DayChartDescriptor& descriptor() const { return descriptor_; }
  /// The plot rectangle within the widget.
  Rect plot() const;

  QSize sizeHint() const override { return {560, kHeight}; }

  static constexpr int kHeight = 200;

 protected:
  void setDescriptor(DayChartDescriptor descriptor);
  /// The value labels and date labels this chart shows (to size the plot by).
  virtual std::vector<AxisMark> valueMarks() const = 0;
  /// Draws the vertical grid lines with their date labels, then the horizontal ones with their
  /// value labels, each mark's line first.
  void paintMarks(QPainter& painter, const ChartScale& scale, const std::vector<AxisMark>& xMarks,
                  double xGridOpacity, const std::vector<AxisMark>& yMarks) const;

 private:
  DayChartDescriptor descriptor_;
};
