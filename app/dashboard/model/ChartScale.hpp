#pragma once

#include <string>

#include "visual/Rect.hpp"

/// Maps a chart's values into its plot rectangle: x from `xLo` (leading edge) to `xHi`
/// (trailing edge), y from `yLo` (bottom) to `yHi` (top). An empty domain maps to the
/// rectangle's leading edge or bottom.
struct ChartScale {
  Rect plot;
  double xLo = 0;
  double xHi = 1;
  double yLo = 0;
  double yHi = 1;

  double x(double value) const;
  double y(double value) const;
  /// A length along x (a bar's width) in points.
  double width(double from, double to) const { return x(to) - x(from); }
  /// Whether a point lies inside the plot (edges included).
  bool contains(double xValue, double yValue) const;

  bool operator==(const ChartScale&) const = default;
};

/// A chart's axis mark: its position on the axis and its label.
struct AxisMark {
  double value = 0;
  std::string label;
  bool operator==(const AxisMark&) const = default;
};
