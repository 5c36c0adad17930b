#include "visual/views/PillButton.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "visual/views/BundledFonts.hpp"
#include "visual/views/Glow.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

PillButton::PillButton(const QString& text, bool prominent, QWidget* parent)
    : QAbstractButton(parent), prominent_(prominent) {
  setText(text);
  setFont(BundledFonts::font(Fonts::control.weighted(FontToken::Weight::semibold)));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PillButton::setProminent(bool prominent) {
  prominent_ = prominent;
  update();
}

PillButtonLook PillButton::look() const { return PillButtonLook::of(prominent_, isEnabled(), isDown()); }

QRectF PillButton::capsule() const { return QRectF(rect()).adjusted(kGlowMargin, kGlowMargin, -kGlowMargin, -kGlowMargin); }

QSize PillButton::sizeHint() const {
  const QFontMetricsF m(font());
  const double w = m.horizontalAdvance(text()) + 2 * PillButtonLook::kPaddingX;
  const double h = m.height() + 2 * PillButtonLook::kPaddingY;
  return QSize(int(std::ceil(w)) + 2 * kGlowMargin, int(std::ceil(h)) + 2 * kGlowMargin);
}

void PillButton::paintEvent(QPaintEvent*) {
  const PillButtonLook l = look();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(l.opacity);
  const QRectF c = capsule();
  const QPainterPath shape = capsuleShape(c);
  Glow::draw(p, shape, qtColour(l.shadow), PillButtonLook::kShadowRadius, QPointF(0, PillButtonLook::kShadowOffsetY));
  QLinearGradient fill(c.topLeft(), c.bottomLeft());
  fill.setColorAt(0, qtColour(l.fillTop));
  fill.setColorAt(1, qtColour(l.fillBottom));
  p.fillPath(shape, fill);
  p.setPen(QPen(qtColour(l.border), 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(capsuleShape(c.adjusted(0.5, 0.5, -0.5, -0.5)));
  p.setPen(qtColour(l.foreground));
  p.setFont(font());
  p.drawText(c, Qt::AlignCenter, text());
}

bool PillButton::hitButton(const QPoint& pos) const { return capsuleShape(capsule()).contains(QPointF(pos)); }
