#pragma once
// The Devices tab: this computer, the paired devices and the accessories as tiles in a grid,
// battery-service cards for phones and tablets, a card per device that could show on Wi-Fi,
// the add-device tile and short notes. Tiles are kept by id, so a new moment updates them in
// place and only a new device plays its intro.
#include <QWidget>
#include <map>
#include <string>
#include <vector>

#include "dashboard/DashboardPage.hpp"
#include "dashboard/DeviceTile.hpp"
#include "dashboard/model/DevicesModel.hpp"

class AddDeviceTile;
class InfoCard;
class PillButton;
class PillSlot;
class QVBoxLayout;
class ServiceCard;
class TabHeader;
class TextBlock;

/// The tiles in equal columns of at least 180 points, 12 apart; each row as high as its
/// tallest tile, tiles aligned to the top.
class DeviceGridView : public QWidget {
 public:
  DeviceGridView(AnimationClock clock, DeviceArtCache* cache, QWidget* parent = nullptr);

  void setItems(const std::vector<DeviceItem>& items);
  /// The tiles in order.
  const std::vector<DeviceTile*>& tiles() const { return tiles_; }
  void setLive(bool live);
  void setReduceMotion(bool reduce);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {180, 0}; }

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  /// Places the tiles at `width`; returns the height they take.
  int place(int width, bool move) const;

  AnimationClock clock_;
  DeviceArtCache* cache_;
  std::vector<DeviceTile*> tiles_;
  bool live_ = true;
  bool reduceMotion_ = false;
};

class DevicesPage : public DashboardPage {
 public:
  DevicesPage(const DashboardPageInputs& inputs, const DashboardPageContext& context, QWidget* parent = nullptr,
              DeviceArtCache* cache = nullptr);

  void setInputs(const DashboardPageInputs& inputs) override;
  /// Shows a view directly (what `setInputs` does with the data).
  void present(const DevicesView& view, bool visible);

  const DevicesView& view() const { return view_; }
  const TabHeader* header() const { return header_; }
  const DeviceGridView* grid() const { return grid_; }
  std::vector<ServiceCard*> serviceCards() const;
  /// The Wi-Fi cards in order, with their buttons and failure lines; `on` is the value the
  /// button writes.
  struct WiFiCard {
    std::string id;
    bool on = true;
    InfoCard* card;
    PillButton* button;
    PillSlot* slot;
    TextBlock* failed;
  };
  const std::vector<WiFiCard>& wifiCards() const { return wifiCards_; }
  const TextBlock* wifiDone() const { return wifiDone_; }
  AddDeviceTile* addTile() const { return addTile_; }
  const TextBlock* quietNote() const { return quiet_; }
  const TextBlock* footer() const { return footer_; }

 private:
  void syncServices();
  void syncWiFi();

  DevicesView view_;
  TabHeader* header_;
  DeviceGridView* grid_;
  QWidget* services_;
  QVBoxLayout* servicesColumn_;
  std::map<std::string, ServiceCard*> serviceCards_;
  QWidget* wifi_;
  QVBoxLayout* wifiColumn_;
  std::vector<WiFiCard> wifiCards_;
  QWidget* wifiDoneBox_;
  TextBlock* wifiDone_;
  AddDeviceTile* addTile_;
  QWidget* quietBox_;
  TextBlock* quiet_;
  TextBlock* footer_;
};
