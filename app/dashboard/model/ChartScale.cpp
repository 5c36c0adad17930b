/*
 * Maps values linearly to points in the plot; y is flipped, since points grow downwards.
 */
#include "dashboard/model/ChartScale.hpp"

double ChartScale::x(double value) const {
  const double span = xHi - xLo;
  // Also catches a NaN or reversed domain, and avoids dividing by zero.
  if (!(span > 0)) return plot.x;
  return plot.x + (value - xLo) / span * plot.width;
}

double ChartScale::y(double value) const {
  const double span = yHi - yLo;
  if (!(span > 0)) return plot.bottom();
  return plot.bottom() - (value - yLo) / span * plot.height;
}

bool ChartScale::contains(double xValue, double yValue) const {
  return xValue >= xLo && xValue <= xHi && yValue >= yLo && yValue <= yHi;
}
