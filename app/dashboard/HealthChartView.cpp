/*
 * Paints the health history in layers, each over the one before: axis marks, service rule, daily
 * dots, the line, the projection and last the rule's note. setModel() stores the model and asks
 * for a repaint; paintEvent() maps its dates and percentages to points through a scale made for
 * the current plot, so a resize needs no new model.
 */
#include "dashboard/HealthChartView.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "texts/MeaningCharger.hpp"
#include "visual/Accent.hpp"
#include "visual/Fonts.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/Palette.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

/// A dot of the point marks: symbol size 18 is its area in square points.
const double kDotRadius = std::sqrt(18 / M_PI);

QPen dashed(const QColor& colour, double width, double on, double off, Qt::PenCapStyle cap) {
  QPen pen(colour, width, Qt::CustomDashLine, cap);
  // Qt measures dashes in pen widths, so lengths in points are divided by the width, which must
  // not be zero. For 5 on and 4 off at width 1.5 the pattern is about 3.33 and 2.67.
  pen.setDashPattern({on / width, off / width});
  return pen;
}

}  // namespace

HealthChartView::HealthChartView(QWidget* parent) : DayChartView(parent) {}

void HealthChartView::setModel(HealthChartModel model, const Calendar& calendar) {
  // An equal model leaves the descriptor and the picture as they are.
  if (model == model_) return;
  model_ = std::move(model);
  setDescriptor(model_.descriptor(calendar));
  update();
}

void HealthChartView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const ChartScale scale = model_.scale(plot());
  const Rect& r = scale.plot;
  paintMarks(p, scale, model_.xMarks, 0.06, model_.yMarks);

  const QRectF plotRect(r.x, r.y, r.width, r.height);
  p.save();
  // Two extra points above and below let a stroke that runs along the top or bottom edge keep its
  // full width; at the sides the clip is exact.
  p.setClipRect(plotRect.adjusted(0, -2, 0, 2));

  // The service rule at 80 % and its note above the leading end.
  const double ruleY = scale.y(HealthChartModel::kServiceMark);
  p.setPen(dashed(qtColour(Accent::warning.top.withOpacity(0.8)), 1.5, 5, 4, Qt::FlatCap));
  p.drawLine(QPointF(r.x, ruleY), QPointF(r.right(), ruleY));

  auto at = [&](const HealthChartModel::Point& pt) {
    return QPointF(scale.x(pt.date.secondsSince1970), scale.y(pt.percent));
  };
  if (model_.dots) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, int(std::round(0.28 * 255))));
    for (const auto& pt : model_.daily) p.drawEllipse(at(pt), kDotRadius, kDotRadius);
  }
  if (!model_.line.empty()) {
    QPainterPath path(at(model_.line.front()));
    for (size_t i = 1; i < model_.line.size(); ++i) path.lineTo(at(model_.line[i]));
    // The gradient spans the plot's height, not the line's, so a given percentage keeps its colour
    // whatever the rest of the history looks like.
    QLinearGradient g(0, r.y, 0, r.bottom());
    g.setColorAt(0, qtColour(Accent::holding.top));
    g.setColorAt(1, qtColour(Accent::holding.bottom));
    QPen pen(QBrush(g), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The dots may have left a white brush set, with which drawPath() would fill the area under
    // the line.
    p.setBrush(Qt::NoBrush);
    p.setPen(pen);
    // A path of one point has no segment to stroke, so a single day is drawn as a point, which the
    // round cap turns into a dot 2.5 wide.
    if (model_.line.size() == 1) p.drawPoint(at(model_.line.front()));
    else p.drawPath(path);
  }
  if (model_.projection) {
    p.setPen(dashed(qtColour(Accent::holding.top.withOpacity(0.6)), 2, 1, 5, Qt::RoundCap));
    p.drawLine(at(model_.projection->first), at(model_.projection->second));
  }
  // The rule's note goes over the history on a patch of the window's colour, so a line that
  // runs near 80 % never crosses its letters.
  const QFont section = BundledFonts::font(Fonts::section);
  const QFontMetricsF m(section);
  const QString note = QString::fromStdString(Meaning::serviceLine());
  const QPointF origin(r.x + 4, ruleY - 4 - m.descent());
  // The patch reaches one point below the text's descent, which ends it 3 points above the rule
  // and leaves the dashes uncovered.
  const QRectF patch(origin.x() - 3, origin.y() - m.ascent() - 1, m.horizontalAdvance(note) + 6, m.height() + 2);
  p.fillPath(roundedShape(patch, 3), qtColour(Palette::windowTop.withOpacity(0.9)));
  p.setFont(section);
  p.setPen(qtColour(Accent::warning.top));
  p.drawText(origin, note);
  p.restore();
}
