#pragma once
// Whether the Devices tab shows whole in the dashboard's page column at the window's size: every
// tile laid out for the width the grid really has, with its picture, name, percentage and line,
// every card below the grid whole, and the column scrolling down to the page's last line.
#include <QApplication>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <string>
#include <vector>

#include "dashboard/AddDeviceTile.hpp"
#include "dashboard/Dashboard.hpp"
#include "dashboard/DevicesPage.hpp"
#include "dashboard/InfoCard.hpp"
#include "dashboard/ServiceCard.hpp"
#include "dashboard/TextBlock.hpp"
#include "model/Formatting.hpp"
#include "support/ScreenCheck.hpp"

namespace devices_reach {

/// Whether `widget` lies whole inside each of its ancestors up to `page`: nothing of it is cut.
inline bool wholeWithin(const QWidget* widget, const QWidget* page) {
  const QRect own(widget->mapTo(page, QPoint(0, 0)), widget->size());
  QRect shown = own;
  for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
    shown &= QRect(up->mapTo(page, QPoint(0, 0)), up->size());
    if (up == page) break;
  }
  return shown == own;
}

/// Whether a drawn run of text lies whole in the room it has (half a point of slack for
/// anti-aliased edges).
inline bool runFits(const ScreenCheck::DrawnText& run) {
  const QRect box = run.box.adjusted(0.5, 0.5, -0.5, -0.5).toAlignedRect();
  return (QRegion(box) - run.room).isEmpty();
}

/// What keeps `page`, shown in the dashboard's `column`, from showing whole; empty when it does.
/// The tiles' pictures are to be settled first (their captions count up while they move).
/// Leaves the column scrolled to its end.
inline std::vector<std::string> faults(QScrollArea& column, DevicesPage& page) {
  std::vector<std::string> out;
  QWidget* content = column.widget();
  column.verticalScrollBar()->setValue(0);
  QApplication::processEvents();

  // The page takes its column's width up to its widest; the grid lays its tiles out for that width
  // and is as high as they need there.
  const DeviceGridView& grid = *page.grid();
  const int width = std::min(Dashboard::kPageMaxWidth, column.viewport()->width() - 2 * Dashboard::kPadX);
  if (grid.width() != width)
    out.push_back("the grid is " + std::to_string(grid.width()) + " wide in a column of " + std::to_string(width));
  if (grid.height() != grid.heightForWidth(grid.width()))
    out.push_back("the grid is " + std::to_string(grid.height()) + " high, its tiles need " +
                  std::to_string(grid.heightForWidth(grid.width())));

  // Every tile whole, its name and percentage drawn in full where scrolling reaches them.
  const auto runs = ScreenCheck::texts(*content);
  for (const auto* tile : grid.tiles()) {
    const std::string& id = tile->item().id;
    if (!wholeWithin(tile, content)) out.push_back("the tile " + id + " is cut");
    if (tile->height() != tile->heightForWidth(tile->width())) out.push_back("the tile " + id + " is squeezed");
    const QString name = QString::fromStdString(tile->item().name);
    // The caption under the picture is drawn a figure at a time.
    bool nameShown = false, captionFits = true;
    QString caption;
    for (const auto& run : runs) {
      if (run.widget == tile->nameLabel() && run.text == name) nameShown = runFits(run);
      if (run.widget == tile->visual()) {
        caption += run.text;
        captionFits = captionFits && runFits(run);
      }
    }
    if (!nameShown) out.push_back("the name of " + id + " is not shown whole");
    if (!captionFits || !caption.contains(QString::fromStdString(Formatting::percent(tile->item().percent))))
      out.push_back("the percentage of " + id + " is not shown whole: \"" + caption.toStdString() + "\"");
  }
  // Nothing drawn on the page is cut: the tiles' lines, the cards' lines, the notes.
  for (const auto& run : runs)
    if (!runFits(run)) out.push_back("\"" + run.text.toStdString() + "\" is cut");
  std::vector<const QWidget*> cards;
  for (const auto* card : page.serviceCards()) cards.push_back(card);
  for (const auto& card : page.wifiCards()) cards.push_back(card.card);
  cards.push_back(page.addTile());
  cards.push_back(page.footer());
  for (const auto* card : cards)
    if (!wholeWithin(card, content)) out.push_back(std::string("a ") + card->metaObject()->className() + " is cut");

  // The page is as high as it needs, and scrolled to the end the footer under the last card is in view.
  if (page.height() < page.layout()->totalHeightForWidth(page.width())) out.push_back("the page is squeezed");
  column.verticalScrollBar()->setValue(column.verticalScrollBar()->maximum());
  QApplication::processEvents();
  const QRect footer(page.footer()->mapTo(column.viewport(), QPoint(0, 0)), page.footer()->size());
  if (!column.viewport()->rect().contains(footer))
    out.push_back("scrolled to the end, the footer stands at " + std::to_string(footer.y()) + " to " +
                  std::to_string(footer.bottom()) + " in a column " + std::to_string(column.viewport()->height()) +
                  " high");
  return out;
}

}  // namespace devices_reach
