#include "dashboard/ChargeCard.hpp"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QEvent>
#include <QPainter>
#include <algorithm>

#include "visual/Accent.hpp"
#include "visual/views/QtColour.hpp"
#include "visual/views/Shapes.hpp"

ChargeCard::ChargeCard(std::string_view icon, const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(14, 12, 14, 12);
  row->setSpacing(12);
  icon_ = new SymbolTile(icon, 13, Accent::charging.top, 28, 8, 0.16, this);
  row->addWidget(icon_, 0, Qt::AlignTop);
  texts_ = new QVBoxLayout;
  texts_->setSpacing(3);
  title_ = plainLabel(title, FontToken{13, FontToken::Weight::semibold}, Colour::white(0.92), this);
  title_->setWordWrap(true);
  detail_ = new TextBlock(detail, FontToken{11.5}, Colour::white(0.62), this);
  texts_->addWidget(title_);
  texts_->addWidget(detail_);
  row->addLayout(texts_, 1);
  setAccessibleName(title);
}

void ChargeCard::setTitle(const QString& title) {
  title_->setText(title);
  setAccessibleName(title);
}

void ChargeCard::setActions(QWidget* actions, int outset) {
  if (actions_) {
    delete texts_->takeAt(texts_->count() - 1);
    delete actionsSlot_;
    actionsSlot_ = nullptr;
    actions_->deleteLater();
  }
  actions_ = actions;
  outset_ = outset;
  if (!actions_) return;
  // The actions lie over a slot of their content's size in the layout.
  actions_->setParent(this);
  actionsSlot_ = new QWidget(this);
  actionsSlot_->installEventFilter(this);
  actionsResized();
  auto* holder = new QVBoxLayout;
  holder->setContentsMargins(0, 8, 0, 0);
  holder->addWidget(actionsSlot_);
  texts_->addLayout(holder);
  actions_->show();
  actions_->raise();
}

void ChargeCard::actionsResized() {
  if (!actions_ || !actionsSlot_) return;
  const QSize hint = actions_->sizeHint();
  actionsSlot_->setFixedHeight(std::max(0, hint.height() - 2 * outset_));
  actionsSlot_->setMinimumWidth(std::max(0, hint.width() - 2 * outset_));
  placeActions();
}

void ChargeCard::placeActions() {
  if (!actions_ || !actionsSlot_) return;
  const QRect slot = actionsSlot_->geometry();
  actions_->setGeometry(slot.adjusted(-outset_, -outset_, outset_, outset_));
}

bool ChargeCard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == actionsSlot_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) placeActions();
  return QWidget::eventFilter(watched, event);
}

void ChargeCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = rect();
  QLinearGradient fill(frame.topLeft(), frame.bottomRight());
  fill.setColorAt(0, qtColour(Accent::charging.top.withOpacity(0.12)));
  fill.setColorAt(1, qtColour(Accent::charging.bottom.withOpacity(0.04)));
  p.fillPath(roundedShape(frame, kRadius), fill);
  p.setPen(QPen(qtColour(Accent::charging.top.withOpacity(0.28)), 1));
  p.drawPath(roundedShape(frame.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5));
}
