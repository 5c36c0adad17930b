#include "panel/SwitchRows.hpp"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "rules/KeepAwake.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningPower.hpp"
#include "visual/Accent.hpp"
#include "visual/Palette.hpp"
#include "visual/views/BundledFonts.hpp"
#include "visual/views/GlowSwitch.hpp"
#include "visual/views/MenuLook.hpp"

using PanelKit::qs;

namespace {

/// A line of a row came, went or changed: the sizes cached for the row and the cards around
/// it are stale at once, before the panel measures its column again.
void heightMayChange(QWidget* row) {
  for (QWidget* w = row; w; w = w->parentWidget()) w->updateGeometry();
}

}  // namespace

SwitchIcon::SwitchIcon(const std::string& symbol, bool on, QWidget* parent)
    : IconTile(symbol, on ? Accent::holding.top : Palette::textSecondary, 0.14, 13, parent), on_(on) {}

void SwitchIcon::setOn(bool on) {
  on_ = on;
  set(symbol(), on ? Accent::holding.top : Palette::textSecondary);
}

KeepAwakeRow::KeepAwakeRow(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  PanelKit::tighten(row, 12, 11, 12, 11, 12);
  icon_ = new SwitchIcon("cup.and.saucer.fill", false);
  row->addWidget(icon_);
  auto* column = new QVBoxLayout;
  PanelKit::tighten(column, 0, 0, 0, 0, 2);
  column->addWidget(PanelKit::label(qs(Meaning::keepAwakeTitle()), Fonts::section, Palette::text));
  status_ = PanelKit::label({}, Fonts::caption, Palette::textSecondary, true);
  column->addWidget(status_);
  row->addLayout(column, 1);
  menu_ = new QMenu(this);
  MenuLook::apply(*menu_);
  button_ = new QToolButton;
  button_->setPopupMode(QToolButton::InstantPopup);
  button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button_->setFont(BundledFonts::font(Fonts::control));
  button_->setMenu(menu_);
  button_->setCursor(Qt::PointingHandCursor);
  button_->setStyleSheet(QStringLiteral(
      "QToolButton { color: rgba(255,255,255,235); background: rgba(255,255,255,26); border: 1px solid "
      "rgba(255,255,255,40); border-radius: 6px; padding: 3px 8px; }"
      "QToolButton:pressed { background: rgba(255,255,255,46); }"
      "QToolButton::menu-indicator { image: none; width: 0; }"));
  row->addWidget(button_);
  setToolTip(PanelKit::plainToolTip(qs(Meaning::keepAwakeFooter())));
}

void KeepAwakeRow::set(const Model& model, Date now) {
  model_ = model;
  icon_->setOn(model.state.has_value());
  // While on, how long; while off, nothing, or for a while that a start was refused (in the
  // warning colour, as the Low Power Mode row says it).
  const QString before = status_->isHidden() ? QString() : status_->text();
  const bool unavailable = !model.state && model.unavailable;
  status_->setVisible(model.state.has_value() || model.error.has_value() || unavailable);
  if (model.state) {
    status_->setText(qs(Meaning::keepAwake(model.state, now)));
    PanelKit::setColour(status_, Palette::textSecondary);
  } else if (model.error) {
    status_->setText(qs(*model.error));
    PanelKit::setColour(status_, Accent::warning.top);
  } else if (unavailable) {
    // Nothing here can keep the computer awake: no menu to start it, and the line says what is missing.
    status_->setText(PanelKit::unbroken(qs(*model.unavailable)));
    PanelKit::setColour(status_, Palette::textSecondary);
  }
  button_->setVisible(!unavailable);
  if ((status_->isHidden() ? QString() : status_->text()) != before) heightMayChange(this);
  button_->setText(qs(model.state ? Meaning::on() : Meaning::keepAwakeTurnOn()));
  setAccessibleName(qs(Meaning::keepAwakeTitle() + (model.state ? ", " + Meaning::keepAwake(model.state, now) : "")));
  // The entries read the model when chosen; only the turn-off entry comes and goes.
  if (menu_->isEmpty() || menuHasTurnOff_ != model.state.has_value()) fillMenu();
}

void KeepAwakeRow::fillMenu() {
  menu_->clear();
  for (const auto& minutes : KeepAwake::options) {
    QAction* a = menu_->addAction(qs(Meaning::keepAwakeOption(minutes)));
    connect(a, &QAction::triggered, this, [this, minutes] {
      if (auto start = model_.start) start(minutes);
    });
  }
  menuHasTurnOff_ = model_.state.has_value();
  if (model_.state) {
    menu_->addSeparator();
    QAction* off = menu_->addAction(qs(Meaning::keepAwakeTurnOff()));
    connect(off, &QAction::triggered, this, [this] {
      if (auto stop = model_.stop) stop();
    });
  }
}

LowPowerRow::LowPowerRow(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  // The switch's glow takes part of the right padding, so it ends where the keep-awake button does.
  PanelKit::tighten(row, 12, 11, 12 - GlowSwitch::kGlowMargin, 11, 12);
  icon_ = new SwitchIcon("leaf.fill", false);
  row->addWidget(icon_);
  auto* column = new QVBoxLayout;
  PanelKit::tighten(column, 0, 0, 0, 0, 2);
  column->addWidget(PanelKit::label(qs(Meaning::lowPowerTitle()), Fonts::section, Palette::text));
  detail_ = PanelKit::label({}, Fonts::caption, Palette::textSecondary, true);
  column->addWidget(detail_);
  row->addLayout(column, 1);
  switch_ = new GlowSwitch(QString(), Accent::holding);
  row->addWidget(switch_, 0, Qt::AlignVCenter);
  auto* fade = new QGraphicsOpacityEffect(switch_);
  fade->setOpacity(1);
  switch_->setGraphicsEffect(fade);
  // The switch shows the system's state: a flip asks, and the model that comes back moves it.
  connect(switch_, &QAbstractButton::clicked, this, [this](bool wanted) {
    switch_->setChecked(model_.on);
    if (model_.busy) return;
    if (auto set = model_.set) set(wanted);
  });
}

void LowPowerRow::set(const Model& model) {
  model_ = model;
  icon_->setOn(model.on);
  switch_->setChecked(model.on);
  // A switch whose service is missing cannot work: it is off and offers no flip.
  switch_->setEnabled(!model.busy && !model.unavailable);
  // Dimmed while a switch runs, and more, as a disabled control, while it cannot work at all;
  // the effect stays off otherwise.
  auto* fade = static_cast<QGraphicsOpacityEffect*>(switch_->graphicsEffect());
  fade->setOpacity(model.unavailable ? kUnavailableOpacity : kBusyOpacity);
  fade->setEnabled(model.busy || model.unavailable);
  switch_->setToolTip(PanelKit::plainToolTip(qs(Meaning::lowPowerDetail(model.on))));
  switch_->setAccessibleName(qs(Meaning::lowPowerTitle()));
  // The last failure, in the warning colour until the next attempt; else, while on, what the mode
  // does; without its service, what is missing.
  const bool shows = model.error || model.on || model.unavailable;
  const QString before = detail_->isHidden() ? QString() : detail_->text();
  detail_->setVisible(shows);
  if (model.unavailable && !model.error) {
    detail_->setText(PanelKit::unbroken(qs(*model.unavailable)));
    PanelKit::setColour(detail_, Palette::textSecondary);
  } else if (model.error) {
    detail_->setText(qs(*model.error));
    PanelKit::setColour(detail_, Accent::warning.top);
  } else {
    detail_->setText(qs(Meaning::lowPowerDetail(true)));
    PanelKit::setColour(detail_, Palette::textSecondary);
  }
  if ((detail_->isHidden() ? QString() : detail_->text()) != before) heightMayChange(this);
}
