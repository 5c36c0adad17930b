#include "dashboard/InsightCard.hpp"

#include <QHBoxLayout>

#include "dashboard/model/CardSymbols.hpp"
#include "texts/MeaningInsights.hpp"

InsightCard::InsightCard(const Insight& insight, std::function<void(bool)> answer, QWidget* parent)
    : ChargeCard(symbol(insight.kind), qText(insight.line.title), qText(insight.line.detail), parent),
      insight_(insight),
      answer_(std::move(answer)) {
  auto* buttons = new QWidget;
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  // The pills keep a margin for their glow around the capsule: the capsules line up with
  // the text above and stand 8 points apart.
  row->setContentsMargins(-PillButton::kGlowMargin, -PillButton::kGlowMargin, 0, -PillButton::kGlowMargin);
  row->setSpacing(0);
  accept_ = new PillButton(qText(insight.action), true, buttons);
  decline_ = new PillButton(qText(Meaning::Insights::notNow()), false, buttons);
  row->addWidget(accept_);
  row->addSpacing(8);
  row->addWidget(decline_);
  row->addStretch(1);
  QObject::connect(accept_, &QAbstractButton::clicked, this, [this] {
    if (answer_) answer_(true);
  });
  QObject::connect(decline_, &QAbstractButton::clicked, this, [this] {
    if (answer_) answer_(false);
  });
  setActions(buttons);
}

void InsightCard::setInsight(const Insight& insight) {
  if (insight == insight_) return;
  insight_ = insight;
  setIcon(symbol(insight.kind));
  setTitle(qText(insight.line.title));
  setDetail(qText(insight.line.detail));
  accept_->setText(qText(insight.action));
}
