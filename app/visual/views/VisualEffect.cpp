/*
 * Fills the widget with one flat colour; the static `paint` lays the same fill with just a painter
 * and frame.
 */
#include "visual/views/VisualEffect.hpp"

#include <QPainter>

#include "visual/Palette.hpp"
#include "visual/views/QtColour.hpp"

VisualEffect::VisualEffect(QWidget* parent) : QWidget(parent) {}

void VisualEffect::paint(QPainter& painter, const QRectF& frame) { painter.fillRect(frame, qtColour(Palette::backdropBottom)); }

void VisualEffect::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint(p, rect());
}
