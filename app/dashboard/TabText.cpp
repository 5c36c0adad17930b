/*
 * Builds a tab's QLabel from a font token and a colour, and recolours one through its palette, the
 * same way tabText sets the first colour.
 */
#include "dashboard/TabText.hpp"

#include <QPalette>

#include "visual/views/BundledFonts.hpp"
#include "visual/views/QtColour.hpp"

QLabel* tabText(const QString& text, const FontToken& font, const Colour& colour, bool wrap, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(BundledFonts::font(font));
  label->setWordWrap(wrap);
  if (wrap) label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  setTextColour(label, colour);
  return label;
}

void setTextColour(QLabel* label, const Colour& colour) {
  // Starts from the label's own palette so that its other roles stay.
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, qtColour(colour));
  label->setPalette(palette);
}
