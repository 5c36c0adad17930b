/*
 * Fills a rectangle with a vertical gradient, from the palette's window top colour at its upper
 * edge to the bottom colour at its lower edge.
 */
#include "settings/DarkWindow.hpp"

#include <QLinearGradient>
#include <QPainter>

#include "visual/Palette.hpp"
#include "visual/views/QtColour.hpp"

void paintDarkWindow(QPainter& painter, const QRect& rect) {
  QLinearGradient g(0, rect.top(), 0, rect.bottom());
  g.setColorAt(0, qtColour(Palette::windowTop));
  g.setColorAt(1, qtColour(Palette::windowBottom));
  painter.fillRect(rect, g);
}
