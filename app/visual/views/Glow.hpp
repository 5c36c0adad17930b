#pragma once

#include <QColor>
#include <QPainterPath>

class QPainter;

/// Soft glows and shadows: the shape's alpha mask, blurred once and cached by shape and
/// radius, tinted with the glow's colour (cached too) and drawn under the shape.
namespace Glow {

/// Draws the glow of `shape` (in the painter's coordinates) with a blur `radius` and an offset.
void draw(QPainter& painter, const QPainterPath& shape, const QColor& colour, double radius, QPointF offset = {});

}  // namespace Glow
