#include "shell/StatusLabel.hpp"

#include <QPainter>

#include "model/AppInfo.hpp"
#include "visual/views/Icons.hpp"

namespace StatusLabel {

QPixmap icon(const MenuBarLabelView& label, int pixelSize) {
  const std::string symbol = label.symbol();
  const QPixmap light = Icons::pixmap(symbol, pixelSize, QColor(245, 245, 247));
  const QPixmap dark = Icons::pixmap(symbol, pixelSize, QColor(20, 20, 24, 220));
  QPixmap out(pixelSize, pixelSize);
  out.setDevicePixelRatio(1);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (dx != 0 || dy != 0) painter.drawPixmap(dx, dy, dark);
  painter.drawPixmap(0, 0, light);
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
