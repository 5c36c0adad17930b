/*
 * Shows one tip with two pill buttons that report true or false through a single callback. The
 * card keeps the tip it shows, so an equal one is dropped early and a different one is written
 * into the same widgets. The pills are placed by hand, not by a layout, so a changed button text
 * must be followed by a new arrangement and then by telling the card.
 */
#include "dashboard/InsightCard.hpp"


#include "dashboard/model/CardSymbols.hpp"
#include "texts/MeaningInsights.hpp"

PillRow::PillRow(QWidget* parent) : QWidget(parent) {}

void PillRow::arrange() {
  // Capsules `kSpacing` apart: the glow margins of neighbours overlap.
  int x = 0, height = 0;
  for (auto* pill : findChildren<PillButton*>(Qt::FindDirectChildrenOnly)) {
    const QSize hint = pill->sizeHint();
    pill->setGeometry(x, 0, hint.width(), hint.height());
    // With a glow margin of 6, say, a pill 100 wide moves x by 100 - 12 + 8 = 96: the widgets
    // overlap by 4 and the capsules stand 8 apart.
    x += hint.width() - 2 * PillButton::kGlowMargin + kSpacing;
    height = std::max(height, hint.height());
  }
  // Takes back the last step's spacing and returns both margins, which gives the last pill's right
  // edge.
  size_ = QSize(std::max(0, x - kSpacing + 2 * PillButton::kGlowMargin), height);
  updateGeometry();
}

QSize PillRow::sizeHint() const { return size_; }


InsightCard::InsightCard(const Insight& insight, std::function<void(bool)> answer, QWidget* parent)
    : ChargeCard(symbol(insight.kind), qText(insight.line.title), qText(insight.line.detail), parent),
      insight_(insight),
      answer_(std::move(answer)) {
  auto* buttons = new PillRow;
  accept_ = new PillButton(qText(insight.action), true, buttons);
  decline_ = new PillButton(qText(Meaning::Insights::notNow()), false, buttons);
  buttons->arrange();
  QObject::connect(accept_, &QAbstractButton::clicked, this, [this] {
    if (answer_) answer_(true);
  });
  QObject::connect(decline_, &QAbstractButton::clicked, this, [this] {
    if (answer_) answer_(false);
  });
  setActions(buttons, PillButton::kGlowMargin);
}

void InsightCard::setInsight(const Insight& insight) {
  if (insight == insight_) return;
  insight_ = insight;
  setIcon(symbol(insight.kind));
  setTitle(qText(insight.line.title));
  setDetail(qText(insight.line.detail));
  accept_->setText(qText(insight.action));
  // The cast holds because the constructor handed a PillRow to setActions(). The row must have its
  // new size before the card is told of it.
  static_cast<PillRow*>(actions())->arrange();
  actionsResized();
}
