#include "shell/StatusLabel.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "model/AppInfo.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Icons.hpp"

namespace StatusLabel {

QPixmap icon(const MenuBarLabelView& label, int pixelSize) { return Icons::outlined(label.symbol(), pixelSize); }

QPixmap trayIcon(const MenuBarLabelView& label, int pixelSize) {
  const auto styled = label.text();
  if (!styled || !label.snapshot) return icon(label, pixelSize);
  QString shown = QString::fromStdString(*styled);
  if (label.style == MenuBarStyle::percent) {
    // The bar says it is a share; the sign and the space before it would only shrink the digits.
    shown.remove(QLatin1Char('%')).remove(QChar(0x066A)).remove(QChar(0x00A0)).remove(QChar(0x202F));
    shown = shown.trimmed();
  }
  const double size = pixelSize;
  const double outline = std::max(1.0, std::round(size / 32.0));
  // The bar along the bottom: its outline, and its fill as far as the charge goes.
  const double barHeight = std::max(3.0, std::round(size * 0.2));
  const QRectF bar(outline, size - barHeight - outline, size - 2 * outline, barHeight);
  // The text: as large as fits above the bar, in the interface's font.
  QFont font(BundledFonts::kInter);
  font.setWeight(QFont::Bold);
  const double room = bar.top() - outline;
  double pixels = std::floor(room * 0.95);
  for (; pixels > 4; pixels -= 0.5) {
    font.setPixelSize(int(pixels));
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(shown) <= size - 2 * outline && metrics.capHeight() <= room * 0.8) break;
  }
  font.setPixelSize(int(pixels));
  const QFontMetricsF metrics(font);
  const double baseline = std::round((room + metrics.capHeight()) / 2);
  QPainterPath glyphs;
  glyphs.addText((size - metrics.horizontalAdvance(shown)) / 2, baseline, font, shown);

  const QColor light(245, 245, 247);
  const QColor dark(20, 20, 24, 220);
  QPixmap out(pixelSize, pixelSize);
  out.setDevicePixelRatio(1);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(dark, 2 * outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(glyphs);
  painter.drawRoundedRect(bar, outline * 1.5, outline * 1.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(light);
  painter.drawPath(glyphs);
  const double charge = std::clamp(label.snapshot->percent, 0, 100) / 100.0;
  painter.setBrush(dark);
  painter.drawRoundedRect(bar, outline * 1.5, outline * 1.5);
  if (charge > 0) {
    painter.setBrush(light);
    painter.drawRoundedRect(QRectF(bar.left(), bar.top(), std::max(bar.height(), bar.width() * charge), bar.height()),
                            outline * 1.5, outline * 1.5);
  }
  return out;
}

QString toolTip(const MenuBarLabelView& label) {
  QStringList lines{QString::fromUtf8(AppInfo::name.data(), static_cast<qsizetype>(AppInfo::name.size()))
                        .toHtmlEscaped()};
  if (const auto text = label.text()) lines << QString::fromStdString(*text).toHtmlEscaped();
  if (label.headline) lines << QString::fromStdString(*label.headline).toHtmlEscaped();
  return lines.join(QStringLiteral("<br/>"));
}

}  // namespace StatusLabel
