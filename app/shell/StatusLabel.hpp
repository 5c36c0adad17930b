#pragma once
// How the status item's label looks on a tray and on its stand-in.
#include <QPixmap>
#include <QString>
#include <optional>

#include "shell/model/MenuBarLabelView.hpp"

namespace StatusLabel {

/// The tray's icon: the label's symbol, light with a dark outline so it reads on light and
/// dark bars alike (`Icons::outlined`), `pixelSize` square. The desktop entry's icon is the
/// one of a full battery that does not charge.
QPixmap icon(const MenuBarLabelView& label, int pixelSize = 32);
/// The short figure the tray's square holds for the style's text: the percentage's digits (with
/// the sign where another style falls back to it), whole watts with "W", a time left as whole hours
/// ("3h") or, under one, minutes ("45m"), with the text's "~" for an estimate. Nothing without
/// a text ("Icon only", no reading). The tooltip keeps the whole text.
std::optional<QString> figure(const MenuBarLabelView& label);
/// What the tray shows, on a dark plate that reads on light and dark trays alike: for "Icon
/// only" and without a reading the symbol, light; for the other styles `figure`, light and as
/// tall as the square allows, over a bar that follows the charge. Trays show one square icon
/// and squeeze anything wider, so the figure goes inside it.
QPixmap trayIcon(const MenuBarLabelView& label, int pixelSize = 32);
/// The tray's tooltip, rich text: the product's name, then the style's text and the headline
/// on lines of their own, each escaped (hosts squeeze wide icons, so the text goes here).
QString toolTip(const MenuBarLabelView& label);

}  // namespace StatusLabel
