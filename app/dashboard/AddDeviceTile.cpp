#include "dashboard/AddDeviceTile.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "dashboard/Labels.hpp"
#include "dashboard/TextBlock.hpp"
#include "texts/MeaningDevices.hpp"
#include "visual/Accent.hpp"
#include "visual/Palette.hpp"
#include "visual/views/PillButton.hpp"

namespace {

/// A plain button whose whole rectangle is the hit area; its children draw the label.
class HeaderButton final : public QAbstractButton {
 public:
  using QAbstractButton::QAbstractButton;
  QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

 protected:
  void paintEvent(QPaintEvent*) override {}
};

}  // namespace

AddDeviceTile::AddDeviceTile(const State& state, std::function<void()> look, QWidget* parent)
    : GlassCard(parent), state_(state), lookAction_(std::move(look)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(0);

  header_ = new HeaderButton(this);
  header_->setCursor(Qt::PointingHandCursor);
  header_->setAccessibleName(QString::fromStdString(Meaning::Devices::addTitle()));
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  row->addWidget(new SymbolTile("plus", Fonts::label.size, Accent::charging.top, 28, 8, 0.14, header_));
  QLabel* title = plainLabel(QString::fromStdString(Meaning::Devices::addTitle()), Fonts::section, Palette::text, header_);
  title->setAttribute(Qt::WA_TransparentForMouseEvents);
  title->setForegroundRole(QPalette::WindowText);  // inside a button a label would take the button's text colour
  row->addWidget(title);
  row->addStretch(1);
  chevron_ = new SymbolView("chevron.down", 11, Palette::textTertiary, header_);
  chevron_->setFixedSize(14, 28);
  row->addWidget(chevron_);
  QObject::connect(header_, &QAbstractButton::clicked, this, [this] { toggle(); });
  column->addWidget(header_);

  body_ = new QWidget(this);
  auto* steps = new QVBoxLayout(body_);
  steps->setContentsMargins(40, 8, 0, 0);
  steps->setSpacing(8);
  int number = 1;
  for (const auto& step : Meaning::Devices::addSteps()) {
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    QLabel* digit = plainLabel(QString::number(number++), Fonts::section, Accent::charging.top, body_);
    digit->setFixedWidth(14);
    digit->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* text = new TextBlock(QString::fromStdString(step), Fonts::body, Palette::textSecondary, body_);
    line->addWidget(digit, 0, Qt::AlignTop);
    line->addWidget(text, 1);
    steps->addLayout(line);
  }
  steps->addWidget(new TextBlock(QString::fromStdString(Meaning::Devices::addNote()), Fonts::caption,
                                 Palette::textTertiary, body_));
  status_ = new TextBlock(QString(), Fonts::caption, Palette::textSecondary, body_);
  steps->addWidget(status_);
  if (lookAction_) {
    look_ = new PillButton(QString::fromStdString(Meaning::Devices::lookButton()), true);
    QObject::connect(look_, &QAbstractButton::clicked, this, [this] {
      if (lookAction_) lookAction_();
    });
    // The capsule starts where the steps' texts start, 4 below them; its glow lies in the
    // body's margins.
    auto* lookRow = new QVBoxLayout;
    lookRow->setContentsMargins(0, 4, 0, 0);
    lookRow->addWidget(new PillSlot(look_, body_), 0, Qt::AlignLeft);
    steps->addLayout(lookRow);
  }
  column->addWidget(body_);

  open_ = state_.openAdd;
  sync();
}

void AddDeviceTile::setState(const State& state) {
  const bool opens = state.openAdd && !state_.openAdd;
  state_ = state;
  if (opens) open_ = true;
  sync();
}

void AddDeviceTile::toggle() {
  open_ = !open_;
  sync();
}

void AddDeviceTile::sync() {
  body_->setVisible(open_);
  chevron_->setSymbol(open_ ? "chevron.up" : "chevron.down");
  header_->setAccessibleDescription(
      QString::fromStdString(open_ ? Meaning::Devices::expanded() : Meaning::Devices::collapsed()));
  const auto link = Meaning::Devices::linkNote(state_.link, state_.linkName);
  if (state_.looking) status_->setText(QString::fromStdString(Meaning::Devices::looking()));
  else if (link) status_->setText(QString::fromStdString(*link));
  else if (state_.nothingFound) status_->setText(QString::fromStdString(Meaning::Devices::nothingFound()));
  status_->setVisible(state_.looking || link || state_.nothingFound);
  if (look_) look_->setEnabled(!state_.looking);
  updateGeometry();
}
