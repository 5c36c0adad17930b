#include "visual/views/BundledFonts.hpp"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

constexpr const char* kFiles[] = {
    ":/fonts/Inter-Regular.otf",  ":/fonts/Inter-Medium.otf",      ":/fonts/Inter-SemiBold.otf",
    ":/fonts/Inter-Bold.otf",     ":/fonts/Quicksand-Bold.ttf",    ":/fonts/DejaVuSansMono.ttf",
    ":/fonts/MaterialIcons-Regular.ttf",
};

QFont styled(const QString& family, double pixelSize, QFont::Weight weight) {
  QFont f(family);
  // Whole sizes are pixel sizes. A fractional one (11.5) would be rounded as a pixel
  // size, so it is given in points at the 96 dpi that offscreen and X servers report.
  if (pixelSize == std::floor(pixelSize)) f.setPixelSize(int(pixelSize));
  else f.setPointSizeF(pixelSize * 72.0 / 96.0);
  f.setWeight(weight);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::NoSubpixelAntialias | QFont::NoFontMerging | QFont::PreferAntialias));
  f.setKerning(true);
  return f;
}

}  // namespace

bool BundledFonts::install() {
  static bool ok = [] {
    bool all = true;
    for (const char* file : kFiles) all = QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0 && all;
    return all;
  }();
  return ok;
}

QFont BundledFonts::font(const FontToken& token) {
  install();
  if (token.design == FontToken::Design::rounded) return styled(kRounded, token.size, QFont::Bold);
  QFont::Weight weight = QFont::Normal;
  switch (token.weight) {
    case FontToken::Weight::regular: weight = QFont::Normal; break;
    case FontToken::Weight::medium: weight = QFont::Medium; break;
    case FontToken::Weight::semibold: weight = QFont::DemiBold; break;
    case FontToken::Weight::bold: weight = QFont::Bold; break;
  }
  return styled(kInter, token.size, weight);
}

QFont BundledFonts::icons(double pixelSize) {
  install();
  return styled(kIcons, pixelSize, QFont::Normal);
}

QFont BundledFonts::mono(double pixelSize) {
  install();
  return styled(kMono, pixelSize, QFont::Normal);
}

double BundledFonts::digitCell(const QFont& font) {
  // The zero's advance, the width a font's tabular figures share. The widest digit would not
  // do: the rounded face's 4 is a third wider than its other digits, and cells that wide
  // leave a gap a space wide between two narrower ones ("6 2%").
  return QFontMetricsF(font).horizontalAdvance(QChar('0'));
}

double BundledFonts::figuresWidth(const QFont& font, const QString& text) {
  const QFontMetricsF m(font);
  const double cell = digitCell(font);
  double width = 0;
  for (const QChar c : text) width += c.isDigit() ? cell : m.horizontalAdvance(c);
  return width;
}

void BundledFonts::drawFigures(QPainter& painter, const QRectF& frame, const QString& text) {
  const QFont& font = painter.font();
  const QFontMetricsF m(font);
  const double cell = digitCell(font);
  double x = frame.center().x() - figuresWidth(font, text) / 2;
  const double baseline = frame.center().y() + (m.ascent() - m.descent()) / 2;
  for (const QChar c : text) {
    const double advance = c.isDigit() ? cell : m.horizontalAdvance(c);
    const double glyph = m.horizontalAdvance(c);
    painter.drawText(QPointF(x + (advance - glyph) / 2, baseline), QString(c));
    x += advance;
  }
}
