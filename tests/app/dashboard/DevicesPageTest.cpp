#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "DevicePictures.hpp"
#include "PageRig.hpp"
#include "dashboard/AddDeviceTile.hpp"
#include "dashboard/DeviceStrip.hpp"
#include "dashboard/DevicesPage.hpp"
#include "dashboard/InfoCard.hpp"
#include "dashboard/ServiceCard.hpp"
#include "dashboard/TextBlock.hpp"
#include "support/QtApp.hpp"
#include "texts/MeaningDevices.hpp"
#include "visual/views/PillButton.hpp"

namespace {

DeviceBattery device(std::string id, std::string name, std::string model, int percent, double secondsAgo,
                     std::optional<int> health = std::nullopt, bool charging = false) {
  DeviceBattery d;
  d.id = std::move(id);
  d.name = std::move(name);
  d.model = std::move(model);
  d.percent = percent;
  d.charging = charging;
  d.health = health;
  d.seenAt = Date(PageRig::kNow - secondsAgo);
  return d;
}

AccessoryBattery earbuds() {
  AccessoryBattery a;
  a.id = "buds";
  a.name = "Kim's Earbuds Pro";
  a.percent = 18;
  a.parts = {{AccessoryBattery::Part::Kind::left, 18}, {AccessoryBattery::Part::Kind::right, 64},
             {AccessoryBattery::Part::Kind::case_, 40}};
  return a;
}

/// A phone, a tablet, a watch last seen 25 minutes ago (it said it was charging), earbuds and a mouse.
void addEverything(PageRig& rig) {
  rig.data.devices = {device("phone", "Kim's iPhone", "iPhone15,2", 64, 120, 82, true),
                      device("pad", "Kim's iPad", "iPad13,1", 31, 300, 78),
                      device("watch", "Kim's Watch", "Watch6,1", 48, 25 * 60, std::nullopt, true)};
  AccessoryBattery mouse;
  mouse.id = "mouse";
  mouse.name = "Magic Mouse";
  mouse.percent = 9;
  rig.data.accessories = {earbuds(), mouse};
}

/// The page in a scrolling column 620 points wide, as the dashboard shows it.
struct Shown {
  QWidget window;
  DevicesPage* page;
  Shown(PageRig& rig, DeviceArtCache* cache = nullptr, bool visible = true) {
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(36, 30, 36, 28);
    page = new DevicesPage(rig.inputs(visible), rig.context(), &window, cache);
    column->addWidget(page);
    window.setFixedWidth(620 + 72);
    window.show();
    QApplication::processEvents();
    fit();
  }
  /// The window as high as the page wants at its width, as the dashboard's scrolling column gives it.
  void fit() {
    QApplication::processEvents();  // what changed since is laid out before the height is asked
    window.setFixedHeight(window.layout()->totalHeightForWidth(window.width()));
    QApplication::processEvents();
  }
  /// Saves the page with every picture settled.
  void save(const QString& name, const ScreenMarks& marks = {}) {
    for (auto* tile : page->grid()->tiles()) tile->visual()->settle();
    fit();
    saveScreen(window, name, marks);
  }
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (auto* tile : page->grid()->tiles()) out.push_back(tile->item().id);
    return out;
  }
};

}  // namespace

TEST(DevicesPage, ThisMachineAloneOpensTheAddTile) {
  PageRig rig;
  Shown shown(rig);
  DevicesPage& page = *shown.page;
  EXPECT_EQ(shown.ids(), std::vector<std::string>{"mac"});
  EXPECT_EQ(page.grid()->tiles()[0]->nameLabel()->accessibleName().toStdString(), Meaning::Devices::thisMac());
  EXPECT_TRUE(page.addTile()->isOpen());
  EXPECT_FALSE(page.addTile()->status()->isVisible());  // never asked: nothing to report
  EXPECT_TRUE(page.serviceCards().empty());
  EXPECT_TRUE(page.wifiCards().empty());
  EXPECT_FALSE(page.quietNote()->isVisibleTo(&page));
  EXPECT_FALSE(page.wifiDone()->isVisibleTo(&page));
  EXPECT_EQ(page.footer()->text().toStdString(), Meaning::Devices::footer());
  shown.save("devices-this-machine");
}

TEST(DevicesPage, EveryDeviceAndAccessoryWithServiceCards) {
  PageRig rig;
  addEverything(rig);
  auto cache = DeviceArtCache(fixturePictures());
  Shown shown(rig, &cache);
  DevicesPage& page = *shown.page;
  EXPECT_EQ(shown.ids(), (std::vector<std::string>{"mac", "phone", "pad", "watch", "buds", "mouse"}));
  EXPECT_FALSE(page.addTile()->isOpen());  // six tiles, nothing asked to open it

  const auto& tiles = page.grid()->tiles();
  EXPECT_EQ(page.grid()->height(), page.grid()->heightForWidth(page.grid()->width()));
  // Three columns at 620 points, 12 apart, the second row under the tallest of the first.
  EXPECT_EQ(tiles[0]->width(), tiles[1]->width());
  EXPECT_GE(tiles[0]->width(), 180);
  EXPECT_EQ(tiles[3]->x(), 0);
  EXPECT_EQ(tiles[1]->x(), tiles[0]->width() + 12);
  const int firstRow = std::max({tiles[0]->height(), tiles[1]->height(), tiles[2]->height()});
  EXPECT_EQ(tiles[3]->y(), firstRow + 12);

  const DeviceTile& watch = *tiles[3];
  EXPECT_TRUE(watch.item().stale);
  EXPECT_FALSE(watch.item().charging);  // reported charging 25 minutes ago
  EXPECT_TRUE(watch.visual()->reading().stale);
  const DeviceTile& buds = *tiles[4];
  EXPECT_EQ(buds.item().symbol, "airpodspro");
  EXPECT_TRUE(buds.partsLabel()->isVisibleTo(&page));
  EXPECT_FALSE(tiles[1]->partsLabel()->isVisibleTo(&page));
  EXPECT_EQ(buds.accessibleName().count(", "), 3);  // name, percentage, detail, parts
  EXPECT_NE(tiles[1]->visual()->art(), nullptr);  // the fixture's phone picture
  EXPECT_EQ(tiles[2]->visual()->art(), nullptr);

  // Phone at 82 and tablet at 78: both get a price card, only the tablet is below 80.
  const auto cards = page.serviceCards();
  ASSERT_EQ(cards.size(), 2u);
  EXPECT_FALSE(cards[0]->values().below);
  EXPECT_TRUE(cards[1]->values().below);
  EXPECT_FALSE(cards[0]->values().repair);
  EXPECT_FALSE(cards[0]->values().coverage);
  shown.save("devices-everything");
}

TEST(DevicesPage, TilesAreKeptByIdAcrossMoments) {
  PageRig rig;
  addEverything(rig);
  Shown shown(rig);
  const auto before = shown.page->grid()->tiles();
  // The pad leaves, the watch is read again and a second phone appears.
  rig.data.devices = {rig.data.devices[0], device("watch", "Kim's Watch", "Watch6,1", 51, 10),
                      device("phone2", "Sam's iPhone", "iPhone14,5", 90, 30)};
  shown.page->setInputs(rig.inputs());
  const auto after = shown.page->grid()->tiles();
  EXPECT_EQ(shown.ids(), (std::vector<std::string>{"mac", "phone", "watch", "phone2", "buds", "mouse"}));
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_EQ(after[2], before[3]);  // the same watch tile, now fresh
  EXPECT_FALSE(after[2]->item().stale);
  EXPECT_EQ(after[2]->visual()->reading().percent, 51);
  EXPECT_TRUE(after[2]->visual()->settlePending() || after[2]->visual()->settled());
  EXPECT_EQ(std::count(after.begin(), after.end(), before[2]), 0);
}

TEST(DevicesPage, AddTileOpensWithOpenAddAndOnlyItsHeaderClosesIt) {
  PageRig rig;
  addEverything(rig);
  rig.data.devicesAddOpen = true;
  {
    Shown made(rig);
    EXPECT_TRUE(made.page->addTile()->isOpen());  // made with openAdd
  }
  rig.data.devicesAddOpen = false;
  Shown shown(rig);
  AddDeviceTile& tile = *shown.page->addTile();
  EXPECT_FALSE(tile.isOpen());
  EXPECT_EQ(tile.header()->accessibleDescription().toStdString(), Meaning::Devices::collapsed());
  tile.header()->click();
  EXPECT_TRUE(tile.isOpen());
  EXPECT_EQ(tile.header()->accessibleDescription().toStdString(), Meaning::Devices::expanded());
  tile.header()->click();
  EXPECT_FALSE(tile.isOpen());

  rig.data.devicesAddOpen = true;  // turns true: opens
  shown.page->setInputs(rig.inputs());
  EXPECT_TRUE(tile.isOpen());
  tile.header()->click();  // the header still closes it while openAdd stays true
  shown.page->setInputs(rig.inputs());
  EXPECT_FALSE(tile.isOpen());
  rig.data.devicesAddOpen = false;  // turning false closes nothing
  shown.page->setInputs(rig.inputs());
  EXPECT_FALSE(tile.isOpen());
  rig.data.devicesAddOpen = true;  // and true again opens it again
  shown.page->setInputs(rig.inputs());
  EXPECT_TRUE(tile.isOpen());
}

TEST(DevicesPage, SearchStatusAndButton) {
  PageRig rig;
  rig.data.devicesAsked = true;
  rig.data.devices = {device("watch", "Kim's Watch", "Watch6,1", 48, 60)};
  Shown shown(rig);
  AddDeviceTile& tile = *shown.page->addTile();
  EXPECT_FALSE(tile.isOpen());  // two tiles: it stays closed until the header opens it
  tile.header()->click();
  EXPECT_EQ(tile.status()->text().toStdString(), Meaning::Devices::nothingFound());
  ASSERT_NE(tile.lookButton(), nullptr);
  EXPECT_TRUE(tile.lookButton()->isEnabled());
  tile.lookButton()->click();
  EXPECT_EQ(rig.looks, 1);
  shown.save("devices-nothing-found");

  rig.data.devicesLooking = true;  // looking wins over nothing found
  shown.page->setInputs(rig.inputs());
  EXPECT_EQ(tile.status()->text().toStdString(), Meaning::Devices::looking());
  EXPECT_FALSE(tile.lookButton()->isEnabled());

  rig.data.devicesLooking = false;  // a phone turned up: nothing to report
  rig.data.devices.push_back(device("phone", "Kim's iPhone", "iPhone15,2", 64, 60));
  shown.page->setInputs(rig.inputs());
  EXPECT_FALSE(tile.status()->isVisibleTo(&tile));

  rig.actions.lookForDevices = nullptr;  // without the action there is no button
  Shown without(rig);
  EXPECT_EQ(without.page->addTile()->lookButton(), nullptr);
}

TEST(DevicesPage, WhatStandsInTheWayIsSaidInTheOpenedAddTile) {
  PageRig rig;
  rig.data.devicesAsked = true;
  rig.data.devices = {device("watch", "Kim's Watch", "Watch6,1", 48, 60)};
  rig.data.deviceLink = DeviceLink::noUsbmuxd;
  Shown shown(rig);
  AddDeviceTile& tile = *shown.page->addTile();
  // Opened by itself, though two tiles keep it closed otherwise, and said in place of "nothing found".
  EXPECT_TRUE(tile.isOpen());
  EXPECT_EQ(tile.status()->text().toStdString(), *Meaning::Devices::linkNote(DeviceLink::noUsbmuxd));

  rig.data.devicesLooking = true;  // looking wins while a search runs
  shown.page->setInputs(rig.inputs());
  EXPECT_EQ(tile.status()->text().toStdString(), Meaning::Devices::looking());

  rig.data.devicesLooking = false;  // a phone waits for its Trust, even with another one found
  rig.data.deviceLink = DeviceLink::trustWaits;
  rig.data.devices.push_back(device("phone", "Kim's iPhone", "iPhone15,2", 64, 60));
  shown.page->setInputs(rig.inputs());
  EXPECT_EQ(tile.status()->text().toStdString(), *Meaning::Devices::linkNote(DeviceLink::trustWaits));
  shown.save("devices-trust-waits");

  rig.data.deviceLink = DeviceLink::ready;  // trusted and read: nothing to report
  shown.page->setInputs(rig.inputs());
  EXPECT_FALSE(tile.status()->isVisibleTo(&tile));
}

TEST(DevicesPage, EveryStateBetweenThisComputerAndThePhonesIsSaidInTheAddTile) {
  for (DeviceLink link : kAllDeviceLinks) {
    if (link == DeviceLink::ready) continue;
    PageRig rig;
    rig.data.devicesAsked = true;  // nothing found, were it not for what stands in the way
    rig.data.deviceLink = link;
    rig.data.deviceLinkName = "Kim's iPhone";
    Shown shown(rig);
    AddDeviceTile& tile = *shown.page->addTile();
    EXPECT_TRUE(tile.isOpen()) << rawValue(link);
    EXPECT_EQ(tile.status()->text().toStdString(), *Meaning::Devices::linkNote(link, "Kim's iPhone")) << rawValue(link);
    const std::string_view raw = rawValue(link);
    shown.save(QString("devices-link-%1").arg(QString::fromUtf8(raw.data(), int(raw.size()))));
  }
}

TEST(DevicesPage, WiFiCardsWorkingFailedAndDone) {
  PageRig rig;
  auto pad = device("pad", "Kim's iPad", "iPad13,1", 31, 60);
  pad.wifiOff = true;
  auto phone = device("phone", "Kim's iPhone", "iPhone15,2", 64, 60);
  phone.wifiOff = true;
  rig.data.devices = {phone, pad};
  rig.data.usbmuxdListsNetwork = true;
  rig.data.wifiAsk = WiFiAsk::working("phone");
  Shown shown(rig);
  DevicesPage& page = *shown.page;
  ASSERT_EQ(page.wifiCards().size(), 2u);
  // Tiles without a detail line (no health, not charging) are as high as their contents.
  for (auto* tile : page.grid()->tiles()) EXPECT_GT(tile->height(), int(DeviceTile::kVisualSide)) << tile->item().id;
  const auto a = page.wifiCards()[0];  // the cards are kept by id: their widgets stay
  const auto b = page.wifiCards()[1];
  EXPECT_EQ(a.id, "phone");
  EXPECT_EQ(a.button->text().toStdString(), Meaning::Devices::wifiWorking());
  EXPECT_FALSE(a.button->isEnabled());
  EXPECT_EQ(b.button->text().toStdString(), Meaning::Devices::wifiButton());
  EXPECT_TRUE(b.button->isEnabled());
  b.button->click();
  EXPECT_EQ(rig.wifiAsked, std::vector<std::string>{"pad on"});
  // The button of the card at work is off until the answer comes: faded on purpose.
  shown.save("devices-wifi-working", {.lowContrast = {QString::fromStdString(Meaning::Devices::wifiWorking())}});
  // The capsule starts where the card's texts start.
  for (const auto* card : {&a, &b}) {
    const double capsule = card->button->mapTo(&shown.window, card->button->capsule().topLeft().toPoint()).x();
    double text = -1;
    for (const auto& t : ScreenCheck::texts(shown.window))
      if (t.widget == card->card->detail()) text = t.box.left();
    EXPECT_NEAR(capsule, text, 1.0) << card->id;
  }

  rig.data.wifiAsk = WiFiAsk::failed("pad");
  page.setInputs(rig.inputs());
  EXPECT_TRUE(a.button->isEnabled());
  EXPECT_FALSE(a.failed->isVisibleTo(&page));
  EXPECT_TRUE(b.failed->isVisibleTo(&page));
  EXPECT_EQ(b.failed->text().toStdString(), Meaning::Devices::wifiFailed("Kim's iPad"));
  EXPECT_TRUE(b.button->isEnabled());
  shown.save("devices-wifi-failed");

  // Done: the phone shows on Wi-Fi now and has no card until it is read again, but the sentence stays.
  rig.data.devices[0].wifiOff.reset();
  rig.data.wifiAsk = WiFiAsk::done("Kim's iPhone");
  page.setInputs(rig.inputs());
  ASSERT_EQ(page.wifiCards().size(), 1u);
  EXPECT_TRUE(page.wifiDone()->isVisibleTo(&page));
  EXPECT_EQ(page.wifiDone()->text().toStdString(), Meaning::Devices::wifiDone("Kim's iPhone"));
  shown.save("devices-wifi-done");

  // Read again on the cable, set to show on Wi-Fi: its card offers the switch back off.
  rig.data.devices[0].wifiOn = true;
  page.setInputs(rig.inputs());
  ASSERT_EQ(page.wifiCards().size(), 2u);
  // In the same place as before: a second click lands on the same device's card.
  const auto stop = page.wifiCards()[0];
  EXPECT_EQ(stop.id, "phone");
  EXPECT_FALSE(stop.on);
  EXPECT_TRUE(page.wifiCards()[1].on);
  EXPECT_EQ(stop.card->title()->text().toStdString(), "Kim's iPhone is set to show on Wi-Fi");
  EXPECT_EQ(stop.button->text().toStdString(), "Stop showing it on Wi-Fi");
  EXPECT_TRUE(stop.button->isEnabled());
  // The confirmation names the switch that is now shown.
  EXPECT_NE(page.wifiDone()->text().toStdString().find("“Stop showing it on Wi-Fi”"), std::string::npos);
  shown.save("devices-wifi-stop");
  stop.button->click();
  EXPECT_EQ(rig.wifiAsked, (std::vector<std::string>{"pad on", "phone off"}));
  rig.data.wifiAsk = WiFiAsk::working("phone", false);
  page.setInputs(rig.inputs());
  EXPECT_EQ(stop.button->text().toStdString(), "Turning it off…");
  EXPECT_FALSE(stop.button->isEnabled());
  EXPECT_TRUE(page.wifiCards()[1].button->isEnabled());
  shown.save("devices-wifi-stop-working", {.lowContrast = {QString::fromStdString(Meaning::Devices::wifiWorking(false))}});
  rig.data.wifiAsk = WiFiAsk::failed("phone", false);
  page.setInputs(rig.inputs());
  EXPECT_TRUE(stop.failed->isVisibleTo(&page));
  EXPECT_TRUE(stop.button->isEnabled());
  // When usbmuxd did not answer, the card says so instead of asking to keep the phone on the cable.
  rig.data.wifiAsk = WiFiAsk::failed("phone", false, true);
  page.setInputs(rig.inputs());
  EXPECT_EQ(stop.failed->text().toStdString(), Meaning::Devices::wifiFailed("Kim's iPhone", true));
  EXPECT_NE(stop.failed->text().toStdString().find("usbmuxd isn't answering"), std::string::npos);
  shown.save("devices-wifi-usbmuxd-silent");
  // Turned off and read again: the same card offers to turn it on, and the confirmation says off.
  rig.data.devices[0].wifiOn.reset();
  rig.data.devices[0].wifiOff = true;
  rig.data.wifiAsk = WiFiAsk::done("Kim's iPhone", false);
  page.setInputs(rig.inputs());
  ASSERT_EQ(page.wifiCards().size(), 2u);
  EXPECT_EQ(page.wifiCards()[0].id, "phone");
  EXPECT_TRUE(page.wifiCards()[0].on);
  EXPECT_EQ(page.wifiCards()[0].button->text().toStdString(), Meaning::Devices::wifiButton());
  EXPECT_EQ(page.wifiDone()->text().toStdString(), Meaning::Devices::wifiDone("Kim's iPhone", false));
  shown.save("devices-wifi-stopped");

  // Without the action (no device framework) there is no card whose button could only fail.
  rig.actions.showOnWiFi = nullptr;
  rig.data.wifiAsk.reset();
  Shown without(rig);
  EXPECT_TRUE(without.page->wifiCards().empty());
  without.save("devices-without-wifi-switch");
}

TEST(DevicesPage, QuietNoteAndLivePictures) {
  PageRig rig;
  auto pad = device("pad", "Kim's iPad", "iPad13,1", 31, 7 * 3600);  // quiet for 7 hours, Wi-Fi flag unknown
  rig.data.devices = {pad};
  Shown shown(rig, nullptr, false);  // the window is not visible: no frames
  EXPECT_TRUE(shown.page->quietNote()->isVisibleTo(shown.page));
  EXPECT_EQ(shown.page->quietNote()->text().toStdString(), Meaning::Devices::quietNote("Kim's iPad", false));
  for (auto* tile : shown.page->grid()->tiles()) EXPECT_FALSE(tile->visual()->framesRunning());
  shown.page->setInputs(rig.inputs(true));
  for (auto* tile : shown.page->grid()->tiles()) EXPECT_TRUE(tile->visual()->framesRunning());
  shown.page->setInputs(rig.inputs(false));
  for (auto* tile : shown.page->grid()->tiles()) EXPECT_FALSE(tile->visual()->framesRunning());
}

TEST(DeviceStrip, FourItemsOrThreeWithAStaleOneAndOpensOnClick) {
  PageRig rig;
  addEverything(rig);
  rig.data.devices[2].seenAt = Date(PageRig::kNow - 60);  // the watch is fresh here
  const auto fresh = glanceableDeviceItems(rig.data.devices, rig.data.accessories, rig.data.now, rig.data.calendar);
  int opened = 0;
  DeviceStrip strip(fresh, [&] { ++opened; }, nullptr, rig.environment.clock);
  strip.setFixedWidth(340);
  ASSERT_EQ(strip.visuals().size(), 4u);
  EXPECT_EQ(strip.visuals()[0]->accessibleName().toStdString(), "Kim's iPhone, 64%");
  for (auto* v : strip.visuals()) v->settle();
  saveScreen(strip, "device-strip-4");
  QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(opened, 1);

  rig.data.devices[2].seenAt = Date(PageRig::kNow - 25 * 60);
  const auto withStale = glanceableDeviceItems(rig.data.devices, rig.data.accessories, rig.data.now, rig.data.calendar);
  const DeviceVisual* phoneBefore = strip.visuals()[0];
  strip.setItems(withStale);
  ASSERT_EQ(strip.visuals().size(), 3u);
  EXPECT_EQ(strip.visuals()[0], phoneBefore);  // kept by id
  const DeviceVisual& watch = *strip.visuals()[2];
  EXPECT_TRUE(watch.reading().stale);
  EXPECT_TRUE(watch.reading().age.has_value());
  EXPECT_NE(watch.accessibleName().indexOf(QString::fromStdString(*withStale[2].asOf)), -1);
  for (auto* v : strip.visuals()) v->settle();
  saveScreen(strip, "device-strip-3");

  // Shown, its pictures play their intro; a hidden window stops them, and new pictures start stopped.
  strip.show();
  for (auto* v : strip.visuals()) v->hide(), v->show();
  for (auto* v : strip.visuals()) EXPECT_TRUE(v->framesRunning());
  strip.setLive(false);
  for (auto* v : strip.visuals()) EXPECT_FALSE(v->framesRunning());
  strip.setItems(fresh);
  for (auto* v : strip.visuals()) EXPECT_FALSE(v->framesRunning());
}
