#include "shell/StatusLabel.hpp"

#include <QStringList>

#include "model/AppInfo.hpp"
#include "visual/views/Icons.hpp"

namespace StatusLabel {

QPixmap icon(const MenuBarLabelView& label, int pixelSize) { return Icons::outlined(label.symbol(), pixelSize); }

QString toolTip(const MenuBarLabelView& label) {
  QStringList lines{QString::fromUtf8(AppInfo::name.data(), static_cast<qsizetype>(AppInfo::name.size()))
                        .toHtmlEscaped()};
  if (const auto text = label.text()) lines << QString::fromStdString(*text).toHtmlEscaped();
  if (label.headline) lines << QString::fromStdString(*label.headline).toHtmlEscaped();
  return lines.join(QStringLiteral("<br/>"));
}

}  // namespace StatusLabel
