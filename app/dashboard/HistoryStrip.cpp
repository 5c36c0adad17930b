/*
 * Draws the recent samples as a row of capsules standing on the bottom edge, with a thin line for
 * the limit if the layout gives one. setInputs() stores the values and repaints only on a change;
 * the bar positions are worked out anew at each paint, so they follow the widget's width.
 */
#include "dashboard/HistoryStrip.hpp"

#include <QLinearGradient>
#include <QPainter>

#include "texts/MeaningNow.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

HistoryStrip::HistoryStrip(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMinimumWidth(0);
  setAccessibleName(QString::fromStdString(Meaning::Now::historyLabel()));
}

void HistoryStrip::setInputs(const std::vector<HistorySample>& samples, std::optional<int> limit,
                             const Accent& accent) {
  if (samples == samples_ && limit == limit_ && accent == accent_) return;
  samples_ = samples;
  limit_ = limit;
  accent_ = accent;
  setAccessibleDescription(QString::fromStdString(historyAccessibilityValue(samples_)));
  update();
}

// This hides QWidget::layout() and returns plain geometry for the current size, not a layout
// manager.
HistoryStripLayout HistoryStrip::layout() const { return HistoryStripLayout::of(samples_, limit_, width(), height()); }

void HistoryStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const auto l = layout();
  const double h = height();
  for (const auto& bar : l.bars) {
    const QRectF frame(bar.x, h - bar.height, l.barWidth, bar.height);
    const QPainterPath shape = capsuleShape(frame);
    if (bar.placeholder) {
      p.fillPath(shape, qtColour(Colour::white(0.06)));
      continue;
    }
    // A charging sample takes the charging colours whatever accent was set.
    const Accent& colours = bar.charging ? Accent::charging : accent_;
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, qtColour(colours.top));
    fill.setColorAt(1, qtColour(colours.bottom));
    p.fillPath(shape, fill);
  }
  // Drawn last to lie over the bars. The line's lower edge is at the limit's height: with 20 above
  // the bottom of a 50-point strip it fills y 29 to 30.
  if (l.limitAbove) p.fillRect(QRectF(0, h - *l.limitAbove - 1, width(), 1), qtColour(Colour::white(0.35)));
}
