/*
 * Makes plain labels and paints the kit's symbols, bare or on a tinted tile. The two symbol
 * widgets hold what they draw as members: a setter compares, stores and asks for a repaint, and
 * paintEvent() draws from those members alone. An equal value returns early, so callers can set
 * the same thing again at no cost.
 */
#include "dashboard/Labels.hpp"

#include <QPainter>

#include "visual/views/BundledFonts.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

QLabel* plainLabel(const QString& text, const FontToken& font, const Colour& colour, QWidget* parent) {
  auto* label = new QLabel(parent);
  // Without this, QLabel guesses the format and would render a text that looks like markup as rich
  // text.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setFont(BundledFonts::font(font));
  // Its own colour, also inside a button (whose children would take the button's text colour).
  label->setForegroundRole(QPalette::WindowText);
  // Goes through the label's palette, so the colour can be changed later by the same function.
  setLabelColour(label, qtColour(colour));
  return label;
}

void setLabelColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  // Setting a palette makes the label repaint, so an equal colour stops here.
  if (palette.color(QPalette::WindowText) == colour) return;
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

SymbolView::SymbolView(std::string_view symbol, double pixelSize, const Colour& colour, QWidget* parent)
    : QWidget(parent), symbol_(symbol), pixelSize_(pixelSize), colour_(qtColour(colour)) {
  // Clicks and hover pass to the widget underneath, such as a button that holds the symbol.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(std::string_view symbol) {
  if (symbol == symbol_) return;
  symbol_ = symbol;
  update();
}

void SymbolView::setColour(const QColor& colour) {
  if (colour == colour_) return;
  colour_ = colour;
  update();
}

void SymbolView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Icons::draw(p, symbol_, rect(), pixelSize_, colour_);
}

SymbolTile::SymbolTile(std::string_view symbol, double pixelSize, const Colour& tint, double side, double radius,
                       double fillOpacity, QWidget* parent)
    : QWidget(parent), symbol_(symbol), pixelSize_(pixelSize), tint_(tint), radius_(radius), fillOpacity_(fillOpacity) {
  // Whole points only: a fractional side is cut, so 28.6 would give 28.
  setFixedSize(static_cast<int>(side), static_cast<int>(side));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolTile::setSymbol(std::string_view symbol) {
  if (symbol == symbol_) return;
  symbol_ = symbol;
  update();
}

void SymbolTile::setTint(const Colour& tint) {
  if (tint == tint_) return;
  tint_ = tint;
  update();
}

void SymbolTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // One tint serves both layers: faded for the tile, as it is for the symbol on top.
  p.fillPath(roundedShape(rect(), radius_), qtColour(tint_.faded(fillOpacity_)));
  Icons::draw(p, symbol_, rect(), pixelSize_, qtColour(tint_));
}
