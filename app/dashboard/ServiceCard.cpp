/*
 * Builds the card's widgets once and afterwards changes them in place. The constructor lays
 * everything out and ends in `setValues`, which ignores equal values, refreshes tint, texts and
 * price note, and calls `rebuildButtons` only when something the buttons depend on has changed.
 * `rebuildButtons` replaces the whole set of pills, and each click hands its page to `openURL_`.
 * Visibility follows from the values, so the card keeps no separate state for it.
 */
#include "dashboard/ServiceCard.hpp"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "dashboard/TabText.hpp"
#include "model/BatteryService.hpp"
#include "texts/MeaningService.hpp"
#include "visual/Palette.hpp"
#include "visual/views/Icons.hpp"
#include "visual/views/PillButton.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

namespace {

/// The card's symbol on a rounded field of its tint.
class TintedSymbol : public QWidget {
 public:
  TintedSymbol(const char* symbol, QWidget* parent) : QWidget(parent), symbol_(symbol) { setFixedSize(28, 28); }
  void setTint(const Colour& tint) {
    tint_ = tint;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(roundedShape(rect(), 8), qtColour(tint_.withOpacity(0.14)));
    Icons::draw(p, symbol_, rect(), 16, qtColour(tint_));
  }

 private:
  // Kept as a pointer without a copy, so the name must outlive the widget; the card passes a
  // string literal.
  const char* symbol_;
  Colour tint_;
};

}  // namespace

ServiceCard::ServiceCard(Values values, OpenURL openURL, QWidget* parent)
    : GlassCard(parent), values_(std::move(values)), openURL_(std::move(openURL)) {
  // Calling an empty std::function throws, so the default goes in here and the click handlers can
  // call `openURL_` without a check.
  if (!openURL_) openURL_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  setObjectName("serviceCard");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 12, 12, 12);
  row->setSpacing(12);
  auto* icon = new TintedSymbol("wrench.and.screwdriver.fill", this);
  icon_ = icon;
  row->addWidget(icon_, 0, Qt::AlignTop);

  auto* column = new QVBoxLayout;
  column->setSpacing(3);
  title_ = tabText(QString(), Fonts::section, Palette::text, true, this);
  detail_ = tabText(QString(), Fonts::body, Palette::textSecondary, true, this);
  column->addWidget(title_);
  column->addWidget(detail_);

  buttonRow_ = new QWidget(this);
  buttonRow_->setObjectName("serviceButtons");
  buttonRow_->setAccessibleDescription(QString::fromStdString(Meaning::Service::caption()));
  buttonLayout_ = new QHBoxLayout(buttonRow_);
  // The pill buttons keep their glow margins around the capsules; neighbours overlap so 8
  // points lie between two capsules. The row lies over a slot of the capsules' size, 8 below
  // the texts, so the first capsule starts where the texts above start.
  buttonLayout_->setContentsMargins(0, 0, 0, 0);
  buttonLayout_->setSpacing(0);
  // The row keeps to its layout's size hint, so it grows and shrinks as `rebuildButtons` adds and
  // removes pills.
  buttonLayout_->setSizeConstraint(QLayout::SetFixedSize);
  auto* slotRow = new QVBoxLayout;
  // The column already puts 3 between its items, so a top margin of 5 makes up the 8.
  slotRow->setContentsMargins(0, 8 - 3, 0, 0);
  buttonSlot_ = new PillSlot(buttonRow_, this);
  slotRow->addWidget(buttonSlot_, 0, Qt::AlignLeft);
  column->addLayout(slotRow);
  priceCaption_ = tabText(Meaning::Service::priceCaption(), Fonts::caption, Palette::textTertiary, true, this);
  priceCaption_->setObjectName("servicePriceCaption");
  column->addWidget(priceCaption_);
  row->addLayout(column, 1);

  Values first = std::move(values_);
  // `values_` has just been moved from; resetting it gives `setValues` a known state to compare
  // with. The flipped coverage flag below also makes `buttonsChange` true, so the button row is
  // settled even when there is no estimate and no repair.
  values_ = {};
  values_.coverage = !first.coverage;  // differs, so setValues fills everything in
  setValues(std::move(first));
}

void ServiceCard::setValues(Values values) {
  if (values == values_) return;
  // Compared before `values_` is overwritten. The estimate counts because each button holds the
  // address it was made with; a change of title or detail alone leaves the buttons in place.
  const bool buttonsChange = values.estimate != values_.estimate || values.repair != values_.repair ||
                             values.coverage != values_.coverage;
  values_ = std::move(values);
  priceCaption_->setVisible(values_.makerPrices);
  // The cast holds because the constructor stores a `TintedSymbol` in `icon_`; the header can't
  // name that type, which is local to this file.
  static_cast<TintedSymbol*>(icon_)->setTint(tint(values_.below).top);
  title_->setText(QString::fromStdString(values_.line.title));
  detail_->setText(QString::fromStdString(values_.line.detail));
  if (buttonsChange) rebuildButtons();
}

void ServiceCard::rebuildButtons() {
  // Deleting a pill also takes it out of the layout, but the spacers between pills stay behind.
  // The loop after this removes them, or they would pile up with each rebuild.
  for (auto& b : buttons_) delete b.button;
  buttons_.clear();
  while (auto* item = buttonLayout_->takeAt(0)) delete item;
  auto add = [&](const std::string& title, const std::string& url) {
    if (url.empty()) return;  // no address: nothing to open
    auto* button = new PillButton(QString::fromStdString(title), false, buttonRow_);
    const QUrl target(QString::fromStdString(url));
    connect(button, &QAbstractButton::clicked, this, [this, target] { openURL_(target); });
    // The new pill isn't in `buttons_` yet, so the first gets no spacer and three pills get two.
    if (!buttons_.empty()) buttonLayout_->addSpacing(8 - 2 * PillButton::kGlowMargin);
    buttonLayout_->addWidget(button);
    buttons_.push_back({button, target});
  };
  if (values_.coverage) add(Meaning::Service::checkCoverage(), BatteryService::coverageURL());
  // The estimate has no flag of its own: an empty address leaves its button out.
  add(Meaning::Service::seePrice(), values_.estimate);
  if (values_.repair) add(Meaning::Service::startRepair(), BatteryService::repairURL());
  // Without a button the row and the room above it go.
  buttonSlot_->setVisible(!buttons_.empty());
}
