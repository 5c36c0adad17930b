/*
 * Draws wrapped plain text and measures it with the same layout routine, so the height reported to
 * Qt's layouts matches what is painted at that width. Height and line count for the last width
 * asked about are kept in a one-entry cache. Setters that alter the measurements go through
 * changed(), which empties it, while a new colour needs only a repaint. The natural width is
 * measured apart, without wrapping.
 */
#include "dashboard/TextBlock.hpp"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

#include "visual/views/BundledFonts.hpp"
#include "visual/views/QtColour.hpp"

namespace {

/// The text as laid out: a line break in it starts a new line.
QString lines(QString text) { return text.replace(QLatin1Char('\n'), QChar::LineSeparator); }

/// Lays `text` out in lines of at most `width` and calls `line` for each, with its top.
template <class Each>
double layOut(const QString& text, const QFont& font, double width, double spacing, Each each) {
  QTextLayout layout(lines(text), font);
  QTextOption option;
  // A word too long for the line is broken inside rather than running past the edge.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  double y = 0;
  bool first = true;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // At least one unit wide, so a zero or negative width still yields a usable line.
    line.setLineWidth(std::max(1.0, width));
    if (!first) y += spacing;
    first = false;
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  each(layout);
  return y;
}

}  // namespace

TextBlock::TextBlock(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  font_ = BundledFonts::font(FontToken{});
}

TextBlock::TextBlock(const QString& text, const FontToken& font, const Colour& colour, QWidget* parent)
    : TextBlock(parent) {
  text_ = text;
  font_ = BundledFonts::font(font);
  colour_ = qtColour(colour);
  setAccessibleName(text_);
}

void TextBlock::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  setAccessibleName(text_);
  changed();
}

void TextBlock::setTextFont(const QFont& font) {
  font_ = font;
  changed();
}

void TextBlock::setColour(const QColor& colour) {
  if (colour == colour_) return;
  colour_ = colour;
  update();
}

void TextBlock::setLineSpacing(double spacing) {
  lineSpacing_ = spacing;
  changed();
}

void TextBlock::changed() {
  cache_ = {};
  updateGeometry();
  update();
}

const TextBlock::Laid& TextBlock::laid(int width) const {
  // The returned reference is to the single cache entry, so a call with another width overwrites
  // it.
  if (cache_.width != width) {
    int lines = 0;
    const double height = layOut(text_, font_, width, lineSpacing_, [&](QTextLayout& l) { lines = l.lineCount(); });
    // Empty text takes no room, though a layout of it can still report a line.
    cache_ = {width, text_.isEmpty() ? 0 : lines, text_.isEmpty() ? 0 : height};
  }
  return cache_;
}

int TextBlock::lineCount(int width) const { return laid(width).lines; }

int TextBlock::naturalWidth() const {
  QTextLayout layout(lines(text_), font_);
  layout.beginLayout();
  double widest = 0;
  while (true) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // More columns than the text has characters, so only a line break in the text ends a line; the
    // widest one counts.
    line.setNumColumns(text_.size() + 1);
    widest = std::max(widest, line.naturalTextWidth());
  }
  layout.endLayout();
  return static_cast<int>(std::ceil(widest));
}

int TextBlock::heightForWidth(int width) const { return static_cast<int>(std::ceil(laid(width).height)); }

QSize TextBlock::sizeHint() const {
  const int w = naturalWidth();
  return {w, heightForWidth(w)};
}

QSize TextBlock::minimumSizeHint() const {
  // Narrow, but only as high as the text at its natural width: the height it really takes
  // comes from heightForWidth, so a page is never held taller than its text needs.
  const int natural = naturalWidth();
  return {std::min(natural, 60), heightForWidth(natural)};
}

void TextBlock::paintEvent(QPaintEvent*) {
  if (text_.isEmpty()) return;
  QPainter p(this);
  p.setPen(colour_);
  layOut(text_, font_, width(), lineSpacing_, [&](QTextLayout& l) { l.draw(&p, QPointF(0, 0)); });
}
