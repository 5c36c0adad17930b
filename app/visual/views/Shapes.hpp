#pragma once

#include <QPainterPath>
#include <QRectF>

#include "visual/Rect.hpp"

inline QRectF qtRect(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

/// A rounded rectangle; the radius is capped at half the shorter side (a capsule).
inline QPainterPath roundedShape(const QRectF& r, double radius) {
  QPainterPath p;
  const double cap = std::min(radius, std::min(r.width(), r.height()) / 2);
  p.addRoundedRect(r, cap, cap);
  return p;
}

inline QPainterPath capsuleShape(const QRectF& r) { return roundedShape(r, std::min(r.width(), r.height()) / 2); }

/// Square corners on the leading side, rounded ones on the trailing side.
inline QPainterPath trailingRoundedShape(const QRectF& r, double radius) {
  QPainterPath p;
  const double cap = std::min(radius, std::min(r.width(), r.height()) / 2);
  p.moveTo(r.topLeft());
  p.lineTo(r.right() - cap, r.top());
  p.arcTo(QRectF(r.right() - 2 * cap, r.top(), 2 * cap, 2 * cap), 90, -90);
  p.lineTo(r.right(), r.bottom() - cap);
  p.arcTo(QRectF(r.right() - 2 * cap, r.bottom() - 2 * cap, 2 * cap, 2 * cap), 0, -90);
  p.lineTo(r.bottomLeft());
  p.closeSubpath();
  return p;
}
