/*
 * A button drawn as its text alone, sized to that text, whose colour fades while it is pressed or
 * disabled.
 */
#include "dashboard/TextLinkButton.hpp"

#include <QPainter>

#include "visual/Fonts.hpp"
#include "visual/views/BundledFonts.hpp"

TextLinkButton::TextLinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
  setText(text);
  setFont(BundledFonts::font(Fonts::control.weighted(FontToken::Weight::semibold)));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TextLinkButton::setColour(const QColor& colour) {
  colour_ = colour;
  update();
}

QSize TextLinkButton::sizeHint() const {
  const QFontMetrics m(font());
  return {m.horizontalAdvance(text()) + 2, m.height()};
}

void TextLinkButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor c = colour_;
  // Fades a copy, in proportion to the colour's own alpha: 0.5 becomes 0.2 when disabled. Disabled
  // is tested first, so the two factors never combine.
  if (!isEnabled()) c.setAlphaF(c.alphaF() * 0.4f);
  else if (isDown()) c.setAlphaF(c.alphaF() * 0.7f);
  p.setPen(c);
  p.setFont(font());
  p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}
