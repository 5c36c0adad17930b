/*
 * Paints two bars per day on a shared baseline, the hours plugged in first and the high hours over
 * them. setModel() keeps the model and requests a repaint, and paintEvent() turns each bar's time
 * span and hours into a rectangle with a scale made for the current plot.
 */
#include "dashboard/HighChargeChartView.hpp"

#include <QPainter>

#include "visual/Accent.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

HighChargeChartView::HighChargeChartView(QWidget* parent) : DayChartView(parent) {}

void HighChargeChartView::setModel(HighChargeChartModel model, const Calendar& calendar) {
  if (model == model_) return;
  model_ = std::move(model);
  setDescriptor(model_.descriptor(calendar));
  update();
}

void HighChargeChartView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ChartScale scale = model_.scale(plot());
  const Rect& r = scale.plot;
  paintMarks(p, scale, model_.dayMarks, 0.05, model_.hourMarks);
  p.save();
  p.setClipRect(QRectF(r.x, r.y, r.width, r.height));
  for (const auto& bar : model_.bars) {
    const auto [from, to] = model_.barSpan(bar);
    const double left = scale.x(from), right = scale.x(to);
    // Heights grow upwards while y grows downwards, so the bar starts at the value's y and reaches
    // down to that of zero. With 10 hours plugged in and 4 high, the warm bar covers the lowest 4
    // and the faint one shows above it.
    auto column = [&](double value) {
      const double top = scale.y(value);
      return QRectF(left, top, right - left, scale.y(0) - top);
    };
    if (bar.plugged > 0) p.fillPath(roundedShape(column(bar.plugged), 3), qtColour(Accent::holding.top.withOpacity(0.28)));
    if (bar.high > 0) {
      const QRectF high = column(bar.high);
      QLinearGradient g(high.topLeft(), high.bottomLeft());
      g.setColorAt(0, qtColour(Accent::warning.top));
      g.setColorAt(1, qtColour(Accent::warning.bottom));
      p.fillPath(roundedShape(high, 3), g);
    }
  }
  p.restore();
}
