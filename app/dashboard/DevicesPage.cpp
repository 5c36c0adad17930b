/*
 * Builds the Devices tab as one column and brings its widgets in line with each new view. Inputs
 * become a DevicesView, and present() hands it on to the tile grid, the service cards, the Wi-Fi
 * cards, the add tile and the notes. Tiles and cards follow one scheme: those whose id is still
 * there are updated in place, new ids get new widgets, and what is left over is deleted. The grid
 * places its tiles by hand, whereas the cards sit in boxes inside their own layouts.
 */
#include "dashboard/DevicesPage.hpp"

#include <QVBoxLayout>
#include <algorithm>

#include "dashboard/AddDeviceTile.hpp"
#include "dashboard/InfoCard.hpp"
#include "dashboard/Labels.hpp"
#include "dashboard/ServiceCard.hpp"
#include "dashboard/TabHeader.hpp"
#include "dashboard/TextBlock.hpp"
#include "texts/MeaningDevices.hpp"
#include "visual/Accent.hpp"
#include "visual/Palette.hpp"
#include "visual/views/PillButton.hpp"

namespace {

/// A box that holds one widget with space above it.
QWidget* spaced(QWidget* content, int above, QWidget* parent) {
  // Adding the content to the layout makes the box its parent. The card code relies on this:
  // parentWidget() of a card is its box, and deleting the box deletes the card.
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, above, 0, 0);
  column->setSpacing(0);
  column->addWidget(content);
  return box;
}

}  // namespace

DeviceGridView::DeviceGridView(AnimationClock clock, DeviceArtCache* cache, QWidget* parent)
    : QWidget(parent), clock_(std::move(clock)), cache_(cache) {
  // The policy tells layouts that the grid's height follows from its width.
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// The order follows the items, and a repeated id counts once, the first time. With tiles a, b and
// items b, c, c: b is updated, c is made once, the second c is skipped and a is deleted.
void DeviceGridView::setItems(const std::vector<DeviceItem>& items) {
  std::map<std::string, DeviceTile*> old;
  for (auto* tile : tiles_) old[tile->item().id] = tile;
  std::vector<DeviceTile*> tiles;
  for (const auto& item : items) {
    DeviceTile* tile = nullptr;
    if (auto it = old.find(item.id); it != old.end()) {
      tile = it->second;
      // Taking the tile out of the map marks it as kept; whatever remains there after the loop is
      // deleted.
      old.erase(it);
      tile->setItem(item);
    } else if (std::none_of(tiles.begin(), tiles.end(), [&](DeviceTile* t) { return t->item().id == item.id; })) {
      tile = new DeviceTile(item, clock_, cache_, this);
      // A tile made later has missed earlier setLive and setReduceMotion calls, so it gets the
      // remembered values before it is shown.
      tile->visual()->setLive(live_);
      tile->visual()->setReduceMotion(reduceMotion_);
      // A child added to a parent already on screen stays hidden until shown; otherwise it appears
      // along with the parent.
      if (isVisible()) tile->show();
    }
    if (tile) tiles.push_back(tile);
  }
  for (auto& [id, tile] : old) delete tile;
  tiles_ = std::move(tiles);
  updateGeometry();
  // Placed at once as well, because a change that leaves the grid's size alone brings no resize
  // event.
  place(width(), true);
}

void DeviceGridView::setLive(bool live) {
  live_ = live;
  for (auto* tile : tiles_) tile->visual()->setLive(live);
}

void DeviceGridView::setReduceMotion(bool reduce) {
  reduceMotion_ = reduce;
  for (auto* tile : tiles_) tile->visual()->setReduceMotion(reduce);
}

// Measuring and moving share this routine, so the height reported to the layout matches the
// placement. The column count must be at least 1, or the row loop would not advance.
int DeviceGridView::place(int width, bool move) const {
  const int columns = DeviceGrid::columns(width);
  const double columnWidth = DeviceGrid::columnWidth(width);
  double y = 0;
  for (std::size_t start = 0; start < tiles_.size(); start += std::size_t(columns)) {
    int rowHeight = 0;
    const std::size_t end = std::min(tiles_.size(), start + std::size_t(columns));
    for (std::size_t i = start; i < end; ++i) {
      // Whole points, every column as wide as the others.
      const int w = int(std::floor(columnWidth));
      // With a column width of 185.3 and a spacing of 12, tiles are 185 wide and the third starts
      // at 2 * 197 = 394.
      const int x = int(i - start) * (w + int(DeviceGrid::spacing));
      const int h = tiles_[i]->heightForWidth(w);
      if (move) tiles_[i]->setGeometry(x, int(std::round(y)), w, h);
      rowHeight = std::max(rowHeight, h);
    }
    // Spacing goes between rows but not after the last: rows of 200 and 180 with 12 between them
    // take 392.
    y += rowHeight + (end < tiles_.size() ? DeviceGrid::spacing : 0);
  }
  return int(std::ceil(y));
}

int DeviceGridView::heightForWidth(int width) const { return place(width, false); }

// With columns of 180 and gaps of 12 the width is 564, and the height is what the tiles need at
// that width.
QSize DeviceGridView::sizeHint() const {
  // Three columns at their narrowest.
  const int w = int(3 * DeviceGrid::minimumWidth + 2 * DeviceGrid::spacing);
  return {w, heightForWidth(w)};
}

void DeviceGridView::resizeEvent(QResizeEvent*) { place(width(), true); }

DevicesPage::DevicesPage(const DashboardPageInputs& inputs, const DashboardPageContext& context, QWidget* parent,
                         DeviceArtCache* cache)
    : DashboardPage(context, parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new TabHeader(qText(Meaning::Devices::title()), qText(Meaning::Devices::subtitle()), this);
  column->addWidget(header_);

  grid_ = new DeviceGridView(environment().clock, cache, this);
  grid_->setReduceMotion(environment().reduceMotion);
  column->addWidget(spaced(grid_, 24, this));

  // The cards get a column of their own, so they can come and go without shifting the order of the
  // page's other parts. The Wi-Fi cards below do the same.
  services_ = new QWidget(this);
  servicesColumn_ = new QVBoxLayout(services_);
  servicesColumn_->setContentsMargins(0, 0, 0, 0);
  servicesColumn_->setSpacing(0);
  column->addWidget(services_);

  wifi_ = new QWidget(this);
  wifiColumn_ = new QVBoxLayout(wifi_);
  wifiColumn_->setContentsMargins(0, 0, 0, 0);
  wifiColumn_->setSpacing(0);
  column->addWidget(wifi_);

  wifiDone_ = new TextBlock(QString(), Fonts::caption, Palette::textSecondary, this);
  wifiDoneBox_ = spaced(wifiDone_, 12, this);
  column->addWidget(wifiDoneBox_);

  addTile_ = new AddDeviceTile({}, actions().lookForDevices ? actions().lookForDevices : std::function<void()>(), this);
  column->addWidget(spaced(addTile_, 12, this));

  quiet_ = new TextBlock(QString(), Fonts::caption, Palette::textSecondary, this);
  quietBox_ = spaced(quiet_, 16, this);
  column->addWidget(quietBox_);

  footer_ = new TextBlock(qText(Meaning::Devices::footer()), Fonts::caption, Palette::textTertiary, this);
  column->addWidget(spaced(footer_, 16, this));
  column->addStretch(1);

  // The add tile is made closed and opens with its first state, as when it comes on screen.
  const DevicesView first = DevicesView::of(inputs.data);
  addTile_->setState({first.nothingFound(), first.looking, false, first.link, first.linkName});
  // Comes last because present() writes to the widgets made above.
  present(first, inputs.visible);
}

void DevicesPage::setInputs(const DashboardPageInputs& inputs) { present(DevicesView::of(inputs.data), inputs.visible); }

void DevicesPage::present(const DevicesView& view, bool visible) {
  // Stored first: syncServices and syncWiFi read the view from the member.
  view_ = view;
  grid_->setItems(view_.items);
  grid_->setLive(visible);
  syncServices();
  syncWiFi();
  const auto done = view_.wifiDone();
  wifiDone_->setText(done ? qText(Meaning::Devices::wifiDone(done->name, done->on)) : QString());
  // Hiding the box rather than the text also removes the space above it.
  wifiDoneBox_->setVisible(done.has_value());
  addTile_->setState({view_.nothingFound(), view_.looking, view_.opensAdd(), view_.link, view_.linkName});
  const auto notes = view_.notes();
  if (notes) quiet_->setText(qText(*notes));
  quietBox_->setVisible(notes.has_value());
}

// Walks the view because the map is sorted by id, not by place on the page. The search in `out`
// drops a card met again through a repeated id.
std::vector<ServiceCard*> DevicesPage::serviceCards() const {
  std::vector<ServiceCard*> out;
  for (const auto& service : view_.services)
    if (auto it = serviceCards_.find(service.id); it != serviceCards_.end() &&
                                                    std::find(out.begin(), out.end(), it->second) == out.end())
      out.push_back(it->second);
  return out;
}

void DevicesPage::syncServices() {
  std::map<std::string, ServiceCard*> old = std::move(serviceCards_);
  // A moved-from map is valid but its content is unspecified, so it is emptied explicitly.
  serviceCards_.clear();
  std::vector<QWidget*> boxes;
  for (const auto& service : view_.services) {
    // The first service with an id wins; a repeat would otherwise replace the card just stored and
    // lose track of it.
    if (serviceCards_.contains(service.id)) continue;
    const ServiceCard::Values values{service.line, service.below, service.url, false, false};
    ServiceCard* card = nullptr;
    if (auto it = old.find(service.id); it != old.end()) {
      card = it->second;
      old.erase(it);
      card->setValues(values);
    } else {
      card = new ServiceCard(values, {}, this);
      spaced(card, 12, services_);
    }
    serviceCards_[service.id] = card;
    boxes.push_back(card->parentWidget());
  }
  // Deletes the box, and with it the card and its space.
  for (auto& [id, card] : old) delete card->parentWidget();
  // addWidget appends, so taking the boxes out first and adding them again in turn gives the
  // column the view's order.
  for (auto* box : boxes) servicesColumn_->removeWidget(box);
  for (auto* box : boxes) {
    servicesColumn_->addWidget(box);
    // Boxes made under a parent already on screen start hidden.
    box->show();
  }
}

void DevicesPage::syncWiFi() {
  std::vector<WiFiCard> old = std::move(wifiCards_);
  wifiCards_.clear();
  // Without the action (no device framework here) the page offers nothing that could only fail.
  const bool canShow = static_cast<bool>(actions().showOnWiFi);
  // Without the action the loop sees no offers, so cards from before stay in `old` and are deleted
  // below.
  for (const auto& offer : canShow ? view_.wifi : std::vector<DevicesView::WiFiOffer>{}) {
    auto it = std::find_if(old.begin(), old.end(), [&](const WiFiCard& c) { return c.id == offer.id; });
    WiFiCard card;
    if (it != old.end()) {
      // Copies the id, the flag and the pointers; the widgets themselves stay where they are.
      card = *it;
      old.erase(it);
      card.card->setLine(Meaning::Devices::wifiCard(offer.name, offer.on));
    } else {
      card.id = offer.id;
      card.card = new InfoCard("wifi", Accent::charging.top, Meaning::Devices::wifiCard(offer.name, offer.on), false);
      auto* footer = new QWidget;
      auto* stack = new QVBoxLayout(footer);
      stack->setContentsMargins(0, 8 - 3, 0, 0);
      stack->setSpacing(4);
      card.button = new PillButton(QString(), true);
      // The handler outlives this loop and the card list is rebuilt on each sync, so it keeps a
      // copy of the id rather than a reference to the offer or the entry.
      const std::string id = offer.id;
      // The value written is the card's as it stands when clicked: the same card turns into its
      // counterpart once the device reads back the other way.
      QObject::connect(card.button, &QAbstractButton::clicked, this, [this, id] {
        // If the card has gone from the list by the time of the click, nothing is written.
        const auto now = std::find_if(wifiCards_.begin(), wifiCards_.end(), [&](const WiFiCard& c) { return c.id == id; });
        if (actions().showOnWiFi && now != wifiCards_.end()) actions().showOnWiFi(id, now->on);
      });
      // The capsule starts where the card's texts start; its glow lies in the card's padding.
      card.slot = new PillSlot(card.button, card.card);
      stack->addWidget(card.slot, 0, Qt::AlignLeft);
      card.failed = new TextBlock(QString(), Fonts::caption, Palette::textSecondary, footer);
      stack->addWidget(card.failed);
      card.card->setFooter(footer);
      QWidget* box = spaced(card.card, 12, wifi_);
      box->show();
    }
    // Also refreshed on kept cards, since the click handler reads it from the list.
    card.on = offer.on;
    // While the request for this device is at work the button changes its words and is disabled,
    // so a second click cannot send it again.
    const bool busy = view_.wifiWorking(offer.id);
    card.button->setText(qText(busy ? Meaning::Devices::wifiWorking(offer.on) : Meaning::Devices::wifiButton(offer.on)));
    card.button->setEnabled(!busy && canShow);
    // The button's words have changed, and with them the room its slot may need.
    card.slot->updateGeometry();
    const bool failed = view_.wifiFailed(offer.id);
    // Relies on wifiFailed() being true only while wifiAsk holds a Failed; the pointer is read in
    // that case alone.
    const auto* why = failed ? view_.wifiAsk->as<WiFiAsk::Failed>() : nullptr;
    card.failed->setText(failed ? qText(Meaning::Devices::wifiFailed(offer.name, why->usbmuxdSilent)) : QString());
    card.failed->setVisible(failed);
    // A sentence of another length changes the card's height for its width.
    card.failed->parentWidget()->updateGeometry();
    card.card->updateGeometry();
    wifiCards_.push_back(card);
  }
  // Offers that are gone lose their box, with the card, button and texts inside it.
  for (auto& card : old) delete card.card->parentWidget();
  // Removed and appended in list order, as for the services, so new cards land in their place
  // among the kept ones.
  for (auto& card : wifiCards_) wifiColumn_->removeWidget(card.card->parentWidget());
  for (auto& card : wifiCards_) wifiColumn_->addWidget(card.card->parentWidget());
  // A card that came, went or changed its words changes the column's height for its width: the
  // heights kept for the old ones are asked afresh.
  for (auto& card : wifiCards_) card.card->parentWidget()->updateGeometry();
  wifi_->updateGeometry();
}
