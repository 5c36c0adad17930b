/*
 * Draws symbols by looking up a name's code point and painting it with the icon font. Direct
 * drawing and plain pixmaps share draw(), which falls back to a crossed box and a log entry when
 * the lookup fails. Outlined icons take another path: the glyph becomes a vector outline fitted to
 * the pixel grid, then dark copies are stamped around a light one.
 */
#include "visual/views/Icons.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <string>

#include "platform/Log.hpp"
#include "visual/Symbols.hpp"
#include "visual/views/BundledFonts.hpp"

namespace {

// Guards gLogged, which logUnknown() writes and loggedUnknownNames() reads.
std::mutex gMutex;
// The transparent comparator lets contains() take a string_view without building a string for it.
std::set<std::string, std::less<>> gLogged;

void logUnknown(std::string_view name) {
  std::lock_guard lock(gMutex);
  if (gLogged.contains(name)) return;
  gLogged.emplace(name);
  Log::category("visual")->warn("No glyph for the symbol \"{}\": drawing a placeholder", name);
}

void drawPlaceholder(QPainter& painter, const QRectF& frame, double size, const QColor& colour) {
  // At size 24 the box is 19.2 wide with a pen of 2; below size 12 the pen stays at 1 so the lines
  // do not fade.
  const double side = size * 0.8;
  const QRectF box(frame.center().x() - side / 2, frame.center().y() - side / 2, side, side);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(colour, std::max(1.0, size / 12));
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(box);
  painter.drawLine(box.topLeft(), box.bottomRight());
  painter.drawLine(box.topRight(), box.bottomLeft());
  painter.restore();
}

}  // namespace

bool Icons::draw(QPainter& painter, std::string_view name, const QRectF& frame, double pixelSize, const QColor& colour) {
  const auto entry = Symbols::find(name);
  if (!entry) {
    logUnknown(name);
    drawPlaceholder(painter, frame, pixelSize, colour);
    return false;
  }
  painter.save();
  painter.setFont(BundledFonts::icons(pixelSize));
  painter.setPen(colour);
  // QString holds UTF-16, so fromUcs4 makes a surrogate pair of a code point above U+FFFF, which a
  // single QChar could not hold.
  painter.drawText(frame, Qt::AlignCenter, QString::fromUcs4(&entry->codePoint, 1));
  painter.restore();
  return true;
}

QPixmap Icons::pixmap(std::string_view name, int pixelSize, const QColor& colour) {
  QPixmap pm(pixelSize, pixelSize);
  pm.setDevicePixelRatio(1);
  pm.fill(Qt::transparent);
  QPainter painter(&pm);
  painter.setRenderHint(QPainter::TextAntialiasing);
  draw(painter, name, QRectF(0, 0, pixelSize, pixelSize), pixelSize, colour);
  return pm;
}

namespace {

/// The symbol as `pixmap` draws it, in `colour`, with every point of its outline moved to the
/// nearest whole pixel: the glyph's grid seldom meets the pixels' at a launcher's size (a
/// 24-unit edge at 7 falls on 9.33 at 32 pixels), and an edge between two pixels is drawn
/// half-tone on both.
QPixmap onWholePixels(std::string_view name, int pixelSize, const QColor& colour) {
  const auto entry = Symbols::find(name);
  // pixmap() goes through draw(), so an unknown name still gets its placeholder and its log entry.
  if (!entry) return Icons::pixmap(name, pixelSize, colour);
  const QFont font = BundledFonts::icons(pixelSize);
  const QString text = QString::fromUcs4(&entry->codePoint, 1);
  // Placed as drawText centres it in the square: the advance across, the line down.
  const QFontMetricsF metrics(font);
  QPainterPath glyph;
  // addText takes the left end of the baseline, not a corner. With size 32, height 36 and ascent
  // 34 the baseline lies at (32 - 36) / 2 + 34 = 32.
  glyph.addText((pixelSize - metrics.horizontalAdvance(text)) / 2,
                (pixelSize - metrics.height()) / 2 + metrics.ascent(), font, text);
  // The elements include the control points of curves, so these are rounded along with the
  // corners.
  for (int i = 0; i < glyph.elementCount(); ++i) {
    const QPainterPath::Element e = glyph.elementAt(i);
    glyph.setElementPositionAt(i, std::round(e.x), std::round(e.y));
  }
  QPixmap pm(pixelSize, pixelSize);
  pm.setDevicePixelRatio(1);
  pm.fill(Qt::transparent);
  QPainter painter(&pm);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(glyph, colour);
  return pm;
}

}  // namespace

QPixmap Icons::outlined(std::string_view name, int pixelSize) {
  const QPixmap light = onWholePixels(name, pixelSize, QColor(245, 245, 247));
  const QPixmap dark = onWholePixels(name, pixelSize, QColor(20, 20, 24, 220));
  // Integer division rounds to the nearest: 47 gives 63 / 32 = 1, 48 gives 64 / 32 = 2, and 15
  // gives 0, which max lifts to 1.
  const int width = std::max(1, (pixelSize + 16) / 32);
  QPixmap out(pixelSize, pixelSize);
  out.setDevicePixelRatio(1);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  // Width 1 stamps the 8 neighbouring offsets, width 2 stamps 24. The light symbol must come last
  // or the dark copies would cover it.
  for (int dx = -width; dx <= width; ++dx)
    for (int dy = -width; dy <= width; ++dy)
      if (dx != 0 || dy != 0) painter.drawPixmap(dx, dy, dark);
  painter.drawPixmap(0, 0, light);
  return out;
}

int Icons::loggedUnknownNames() {
  std::lock_guard lock(gMutex);
  return int(gLogged.size());
}
