#include "visual/views/Icons.hpp"

#include <QPainter>
#include <algorithm>
#include <mutex>
#include <set>
#include <string>

#include "platform/Log.hpp"
#include "visual/Symbols.hpp"
#include "visual/views/BundledFonts.hpp"

namespace {

std::mutex gMutex;
std::set<std::string, std::less<>> gLogged;

void logUnknown(std::string_view name) {
  std::lock_guard lock(gMutex);
  if (gLogged.contains(name)) return;
  gLogged.emplace(name);
  Log::category("visual")->warn("No glyph for the symbol \"{}\": drawing a placeholder", name);
}

void drawPlaceholder(QPainter& painter, const QRectF& frame, double size, const QColor& colour) {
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

QPixmap Icons::outlined(std::string_view name, int pixelSize) {
  const QPixmap light = pixmap(name, pixelSize, QColor(245, 245, 247));
  const QPixmap dark = pixmap(name, pixelSize, QColor(20, 20, 24, 220));
  const int width = std::max(1, (pixelSize + 16) / 32);
  QPixmap out(pixelSize, pixelSize);
  out.setDevicePixelRatio(1);
  out.fill(Qt::transparent);
  QPainter painter(&out);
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
