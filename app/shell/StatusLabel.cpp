#include "shell/StatusLabel.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/AppInfo.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/Icons.hpp"

namespace StatusLabel {

QPixmap icon(const MenuBarLabelView& label, int pixelSize) { return Icons::outlined(label.symbol(), pixelSize); }

namespace {

/// The plate every tray picture stands on: dark and opaque, so the light drawing on it reads on
/// a light tray as on a dark one.
const QColor kPlate(28, 27, 38);
const QColor kFigure(245, 245, 247);
const QColor kTrack(88, 86, 104);

QPixmap plate(int pixelSize) {
  QPixmap out(pixelSize, pixelSize);
  out.setDevicePixelRatio(1);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kPlate);
  const double radius = std::max(2.0, std::round(pixelSize * 0.2));
  painter.drawRoundedRect(QRectF(0, 0, pixelSize, pixelSize), radius, radius);
  return out;
}

}  // namespace

std::optional<QString> figure(const MenuBarLabelView& label) {
  const auto styled = label.text();
  if (!styled || !label.snapshot) return std::nullopt;
  const QString text = QString::fromStdString(*styled);
  // The percentage: the bar beneath says it is a share. Where another style falls back to it
  // (no load known, no time), the sign stays, so it is not read as watts or hours.
  if (text.contains(QLatin1Char('%'))) {
    const QString digits = QString::number(std::clamp(label.snapshot->percent, 0, 100));
    return label.style == MenuBarStyle::percent ? digits : digits + QLatin1Char('%');
  }
  if (label.style == MenuBarStyle::watts && label.snapshot->systemLoadMilliW)
    return QString::number(std::lround(std::max(0, *label.snapshot->systemLoadMilliW) / 1000.0)) + QLatin1Char('W');
  if (label.style == MenuBarStyle::timeLeft && text.contains(QLatin1Char(':'))) {
    // "h:mm", "~" first for an estimate: whole hours from one on, minutes below.
    const bool estimate = text.startsWith(QLatin1Char('~'));
    const QString clock = estimate ? text.mid(1) : text;
    const int minutes = clock.section(QLatin1Char(':'), 0, 0).toInt() * 60 + clock.section(QLatin1Char(':'), 1).toInt();
    const QString prefix = estimate ? QStringLiteral("~") : QString();
    if (minutes < 60) return prefix + QString::number(minutes) + QLatin1Char('m');
    return prefix + QString::number(std::min(99, (minutes + 30) / 60)) + QLatin1Char('h');
  }
  return text;
}

QPixmap trayIcon(const MenuBarLabelView& label, int pixelSize) {
  QPixmap out = plate(pixelSize);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  const double size = pixelSize;
  const auto shown = figure(label);
  if (!shown) {
    // The symbol alone, on the plate.
    const double inset = std::max(1.0, std::round(size / 16.0));
    Icons::draw(painter, label.symbol(), QRectF(inset, inset, size - 2 * inset, size - 2 * inset), size - 2 * inset,
                kFigure);
    return out;
  }
  const double margin = std::max(1.0, std::round(size / 16.0));
  // The bar along the bottom: its track, and its fill as far as the charge goes.
  const double barHeight = std::max(2.0, std::round(size * 0.14));
  const QRectF bar(margin + 1, size - margin - barHeight, size - 2 * margin - 2, barHeight);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kTrack);
  painter.drawRoundedRect(bar, barHeight / 2, barHeight / 2);
  const double charge = std::clamp(label.snapshot->percent, 0, 100) / 100.0;
  if (charge > 0) {
    painter.setBrush(kFigure);
    painter.drawRoundedRect(QRectF(bar.left(), bar.top(), std::max(bar.height(), bar.width() * charge), bar.height()),
                            barHeight / 2, barHeight / 2);
  }
  // The figure: as tall as the room above the bar, narrowed (never below 0.55 of its width) before
  // it is made smaller, so its few characters stay as tall as a tray allows.
  const QRectF room(margin, margin, size - 2 * margin, bar.top() - 1 - margin);
  QFont font(BundledFonts::kInter);
  font.setWeight(QFont::Bold);
  font.setPixelSize(100);
  QPainterPath glyphs;
  glyphs.addText(0, 0, font, *shown);
  const QRectF ink = glyphs.boundingRect();
  if (ink.isEmpty()) return out;
  double tall = room.height() / ink.height();
  constexpr double kNarrowest = 0.55;
  if (ink.width() * tall * kNarrowest > room.width()) tall = room.width() / (ink.width() * kNarrowest);
  const double wide = std::min(tall, room.width() / ink.width());
  // Whole pixels at the top and bottom of the digits keep them sharp.
  const double height = std::floor(ink.height() * tall);
  tall = height / ink.height();
  QTransform place;
  place.translate(room.center().x() - ink.width() * wide / 2, std::round(room.bottom() - (room.height() - height) / 2 - height));
  place.scale(wide, tall);
  place.translate(-ink.left(), -ink.top());
  painter.setBrush(kFigure);
  painter.drawPath(place.map(glyphs));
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
