#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <string_view>

class QPainter;

/// Symbols drawn from the bundled icon font through the kit's symbol table. An unknown
/// name draws a visible placeholder (a crossed box) and is logged once.
namespace Icons {

/// Draws the symbol `name` centred in `frame` at `pixelSize`. False for an unknown name
/// (the placeholder is drawn instead).
bool draw(QPainter& painter, std::string_view name, const QRectF& frame, double pixelSize, const QColor& colour);
/// The symbol as a square pixmap of `pixelSize` (pixel ratio 1).
QPixmap pixmap(std::string_view name, int pixelSize, const QColor& colour);
/// The symbol light with a dark outline, so that it reads on light and dark backgrounds alike,
/// as a square pixmap of `pixelSize` (pixel ratio 1): the look of the tray's icon and of the
/// desktop entry's icons. The symbol's edges lie on whole pixels, and the outline is one pixel
/// wide per 32 pixels of size, rounded, at least one.
QPixmap outlined(std::string_view name, int pixelSize);
/// How many unknown names were logged so far (each is logged once).
int loggedUnknownNames();

}  // namespace Icons
