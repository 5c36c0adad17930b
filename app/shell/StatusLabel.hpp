#pragma once
// How the status item's label looks on a tray and on its stand-in.
#include <QPixmap>
#include <QString>

#include "shell/model/MenuBarLabelView.hpp"

namespace StatusLabel {

/// The tray's icon: the label's symbol, light with a dark outline so it reads on light and
/// dark bars alike (`Icons::outlined`), `pixelSize` square. The desktop entry's icon is the
/// one of a full battery that does not charge.
QPixmap icon(const MenuBarLabelView& label, int pixelSize = 32);
/// What the tray shows, in the user's style: `icon` for "Icon only" and without a reading; for
/// the other styles their text (a percentage without its sign) drawn into the square, in the
/// same light-on-dark-outline look, over a bar that follows the charge. Trays show one square
/// icon and squeeze anything wider, so the text goes inside it.
QPixmap trayIcon(const MenuBarLabelView& label, int pixelSize = 32);
/// The tray's tooltip, rich text: the product's name, then the style's text and the headline
/// on lines of their own, each escaped (hosts squeeze wide icons, so the text goes here).
QString toolTip(const MenuBarLabelView& label);

}  // namespace StatusLabel
