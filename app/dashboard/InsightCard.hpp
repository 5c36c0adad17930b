#pragma once
// One tip on a charge card: its kind's symbol, its line, and two buttons: the tip's own
// action (prominent), which answers true, and "Not now", which answers false.
#include <functional>

#include "dashboard/ChargeCard.hpp"
#include "rules/Insights.hpp"
#include "visual/views/PillButton.hpp"

/// Pill buttons side by side, their capsules 8 points apart.
class PillRow : public QWidget {
 public:
  static constexpr int kSpacing = 8;
  explicit PillRow(QWidget* parent = nullptr);
  /// Places the pills (after adding one or changing a title).
  void arrange();
  QSize sizeHint() const override;

 private:
  QSize size_;
};

class InsightCard : public ChargeCard {
 public:
  InsightCard(const Insight& insight, std::function<void(bool)> answer, QWidget* parent = nullptr);
  void setInsight(const Insight& insight);
  const Insight& insight() const { return insight_; }
  PillButton* accept() const { return accept_; }
  PillButton* decline() const { return decline_; }

 private:
  Insight insight_;
  std::function<void(bool)> answer_;
  PillButton* accept_;
  PillButton* decline_;
};
