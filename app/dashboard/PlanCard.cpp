#include "dashboard/PlanCard.hpp"

#include <QPainter>
#include <QVBoxLayout>

#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

PlanCard::PlanCard(const NowModel::PlanRow& row, std::function<void(const Route&)> openRoute, QWidget* parent)
    : QAbstractButton(parent), row_(row), openRoute_(std::move(openRoute)) {
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  card_ = new InfoCard(row.icon, row.tint, row.line, true, this);
  card_->setAttribute(Qt::WA_TransparentForMouseEvents);
  showTitle();
  layout->addWidget(card_);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setToolTip(QString::fromStdString(row.line.title));
  setAccessibleName(QString::fromStdString(row.line.title));
  QObject::connect(this, &QAbstractButton::clicked, this, [this] {
    if (openRoute_) openRoute_(row_.route);
  });
}

void PlanCard::setRow(const NowModel::PlanRow& row) {
  if (row == row_) return;
  row_ = row;
  card_->setIcon(row.icon);
  card_->setTint(row.tint);
  card_->setLine(row.line);
  showTitle();
  setToolTip(QString::fromStdString(row.line.title));
  setAccessibleName(QString::fromStdString(row.line.title));
}

void PlanCard::showTitle() {
  // The card that says nothing is planned would repeat the label of the block above it as its
  // title: it shows only its detail (its accessible name keeps the title).
  card_->setTitleShown(row_.feature.has_value());
}

QSize PlanCard::sizeHint() const { return card_->sizeHint(); }

int PlanCard::heightForWidth(int width) const { return card_->heightForWidth(width); }

void PlanCard::enterEvent(QEnterEvent* e) {
  hover_ = true;
  update();
  QAbstractButton::enterEvent(e);
}

void PlanCard::leaveEvent(QEvent* e) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(e);
}

void PlanCard::paintEvent(QPaintEvent*) {
  if (!hover_) return;
  // The highlight shows through the card's glass, brightening it.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(roundedShape(rect(), 14), qtColour(Colour::white(0.04)));
}
