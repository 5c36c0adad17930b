#pragma once

#include <QColor>
#include <QPainterPath>

class QPainter;

/// Soft glows and shadows: the shape's alpha mask, blurred once and cached by shape and
/// radius, tinted with the glow's colour (cached too, and looked up first, so a kept tint
/// needs no mask) and drawn under the shape.
namespace Glow {

/// Draws the glow of `shape` (in the painter's coordinates) with a blur `radius` and an offset.
void draw(QPainter& painter, const QPainterPath& shape, const QColor& colour, double radius, QPointF offset = {});

/// How many masks were blurred since the program started (each costs the processor a while).
long long blurs();

}  // namespace Glow
