// The Devices tab in the dashboard window at the sizes users give it, from the smallest the
// window allows to a maximised one on a wide screen, with one to fifty devices: every tile is
// whole with its picture, name, percentage and line, and the page scrolls down to its last card.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "app/dashboard/DashboardRig.hpp"
#include "dashboard/AddDeviceTile.hpp"
#include "dashboard/Dashboard.hpp"
#include "dashboard/DevicesPage.hpp"
#include "dashboard/InfoCard.hpp"
#include "dashboard/ServiceCard.hpp"
#include "dashboard/TextBlock.hpp"
#include "model/Formatting.hpp"

namespace {

/// This computer and `count` devices: a phone, its watch and an iPad first, then more of each.
/// Every third phone or iPad is not set to show on Wi-Fi (a card offers it) and every fourth one
/// has a worn battery (a service card).
DashboardData dataWithDevices(int count) {
  auto data = fixtures::dataOf(fixtures::pluggedReading(62));
  const char* models[] = {"iPhone15,2", "Watch6,1", "iPad13,1"};
  const char* names[] = {"Kim’s iPhone", "Kim’s Watch", "Kitchen iPad"};
  for (int i = 0; i < count; ++i) {
    DeviceBattery d;
    d.id = "device-" + std::to_string(i);
    d.name = names[i % 3] + (i < 3 ? std::string() : " " + std::to_string(i / 3 + 1));
    d.model = models[i % 3];
    d.percent = 100 - (i * 7) % 97;
    d.charging = i % 2 == 0;
    d.seenAt = data.now - 60.0 * (i + 1);
    if (i % 3 != 1) {
      d.health = i % 4 == 0 ? 76 : 91;
      d.cycles = 120 + i;
      if (i % 3 == 0 || i == 2) d.wifiOff = true;
    }
    data.devices.push_back(d);
  }
  return data;
}

/// Whether `widget` is wholly inside each of its ancestors up to `page`: nothing of it is cut.
bool wholeWithin(const QWidget* widget, const QWidget* page) {
  QRect shown(widget->mapTo(page, QPoint(0, 0)), widget->size());
  for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
    shown &= QRect(up->mapTo(page, QPoint(0, 0)), up->size());
    if (up == page) break;
  }
  return shown == QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
}

/// Whether a drawn run of text lies whole in the room it has (half a point of slack for
/// anti-aliased edges).
bool runFits(const ScreenCheck::DrawnText& run) {
  const QRect box = run.box.adjusted(0.5, 0.5, -0.5, -0.5).toAlignedRect();
  return (QRegion(box) - run.room).isEmpty();
}

struct WindowSize {
  int width;
  int height;
};

}  // namespace

TEST(DevicesGridWindow, EveryTileIsWholeAndThePageScrollsToItsLastCard) {
  // The smallest window, the one it opens at, a middle one, maximised on 1440×900 and 1920×1080.
  const WindowSize sizes[] = {{680, 460}, {760, 520}, {1000, 700}, {1400, 880}, {1920, 1080}};
  for (const int count : {1, 3, 10, 50}) {
    DashboardRig rig;
    rig.source.current = dataWithDevices(count);
    rig.open(DashboardTab::accessories);
    auto* page = dynamic_cast<DevicesPage*>(rig.dashboard().page());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->grid()->tiles().size(), std::size_t(count + 1));
    for (auto* tile : page->grid()->tiles()) tile->visual()->settle();
    QScrollArea* area = rig.dashboard().column();
    QWidget* content = area->widget();
    for (const auto size : sizes) {
      SCOPED_TRACE(testing::Message() << count << " devices at " << size.width << "×" << size.height);
      rig.size(size.width, size.height);
      area->verticalScrollBar()->setValue(0);
      settle();

      // The tiles are laid out for the width the grid has, and the grid is as high as they need.
      const DeviceGridView& grid = *page->grid();
      EXPECT_EQ(grid.width(), std::min(Dashboard::kPageMaxWidth, area->viewport()->width() - 2 * Dashboard::kPadX));
      EXPECT_EQ(grid.height(), grid.heightForWidth(grid.width()));

      // Every tile whole, its name and percentage drawn in full where scrolling reaches them.
      const auto runs = ScreenCheck::texts(*content);
      for (const auto* tile : grid.tiles()) {
        const std::string& id = tile->item().id;
        EXPECT_TRUE(wholeWithin(tile, content)) << id;
        EXPECT_EQ(tile->height(), tile->heightForWidth(tile->width())) << id;
        const QString name = QString::fromStdString(tile->item().name);
        const QString percent = QString::fromStdString(Formatting::percent(tile->item().percent));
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
        EXPECT_TRUE(nameShown) << id;
        EXPECT_TRUE(caption.contains(percent) && captionFits) << id << ": " << caption.toStdString();
      }
      // Nothing drawn on the page is cut: the tiles' lines, the cards' lines, the notes.
      for (const auto& run : runs) EXPECT_TRUE(runFits(run)) << run.text.toStdString();
      std::vector<const QWidget*> cards;
      for (const auto* card : page->serviceCards()) cards.push_back(card);
      for (const auto& card : page->wifiCards()) cards.push_back(card.card);
      cards.push_back(page->addTile());
      cards.push_back(page->footer());
      for (const auto* card : cards) EXPECT_TRUE(wholeWithin(card, content)) << card->metaObject()->className();

      // Scrolled to the end, the footer under the last card is in view; the page is as high as it needs.
      EXPECT_GE(page->height(), page->layout()->totalHeightForWidth(page->width()));
      area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
      settle();
      const QRect footer(page->footer()->mapTo(area->viewport(), QPoint(0, 0)), page->footer()->size());
      EXPECT_TRUE(area->viewport()->rect().contains(footer)) << footer.y() << " in " << area->viewport()->height();
      if (count == 10) {
        EXPECT_FALSE(page->wifiCards().empty());
      }
    }
  }
}

TEST(DevicesGridWindow, PhoneWatchAndIPadAtTheSizesUsersHave) {
  DashboardRig rig;
  rig.source.current = dataWithDevices(3);
  rig.open(DashboardTab::accessories);
  auto* page = dynamic_cast<DevicesPage*>(rig.dashboard().page());
  ASSERT_NE(page, nullptr);
  for (auto* tile : page->grid()->tiles()) tile->visual()->settle();
  rig.size(1400, 880);
  rig.shoot("dashboard-devices-1400x880");
  rig.size(1000, 700);
  rig.shoot("dashboard-devices-1000x700");
  rig.size(680, 460);
  rig.shoot("dashboard-devices-smallest");
  QScrollArea* area = rig.dashboard().column();
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  settle();
  rig.shoot("dashboard-devices-smallest-end");
}

TEST(DevicesGridWindow, TenDevicesWithTheirCardsScrolledToTheEnd) {
  DashboardRig rig;
  rig.source.current = dataWithDevices(10);
  rig.open(DashboardTab::accessories);
  auto* page = dynamic_cast<DevicesPage*>(rig.dashboard().page());
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->wifiCards().empty());
  for (auto* tile : page->grid()->tiles()) tile->visual()->settle();
  rig.size(1400, 880);
  QScrollArea* area = rig.dashboard().column();
  rig.shoot("dashboard-devices-ten-1400x880");
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  settle();
  rig.shoot("dashboard-devices-ten-1400x880-end");
}
