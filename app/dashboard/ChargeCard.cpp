#include "dashboard/ChargeCard.hpp"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>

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

void ChargeCard::setActions(QWidget* actions) {
  if (actions_) {
    delete texts_->takeAt(texts_->count() - 1);
    actions_->deleteLater();
  }
  actions_ = actions;
  if (!actions_) return;
  auto* holder = new QVBoxLayout;
  holder->setContentsMargins(0, 8, 0, 0);
  holder->addWidget(actions_, 0, Qt::AlignLeft);
  texts_->addLayout(holder);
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
