#pragma once
// The panel's cards on the charge card's look: the heat card with its fixes, and the
// insight card that, for a tip that leads somewhere, opens on a click and lightens under
// the pointer.
#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "dashboard/ChargeCard.hpp"
#include "dashboard/InsightCard.hpp"
#include "panel/model/HeatButtons.hpp"
#include "panel/model/PanelInputs.hpp"

class OpensSettings;
class QLabel;

/// Pill buttons one under another, their capsules 4 points apart (PillRow's upright twin).
class PillColumn : public QWidget {
 public:
  static constexpr int kSpacing = 4;
  explicit PillColumn(QWidget* parent = nullptr);
  void arrange();
  QSize sizeHint() const override { return size_; }

 private:
  QSize size_;
};

/// The heat card: why the machine runs hot and up to two fixes, side by side when they fit.
class HeatCard : public ChargeCard {
 public:
  explicit HeatCard(QWidget* parent = nullptr);
  /// `open` (the Energy tab) may be empty.
  void set(const PanelHeat& heat, std::function<void()> open);
  /// The width the card gets (the panel's column); the buttons stack when they do not fit in it.
  void setCardWidth(double width);
  const HeatButtons& buttons() const { return buttons_; }
  /// The shown buttons, in order.
  std::vector<QAbstractButton*> buttonViews() const;
  bool stacked() const { return stacked_; }
  QLabel* noteView() const { return note_; }

 private:
  void arrange();
  double cardWidth_ = 304;
  PanelHeat heat_;
  std::function<void()> open_;
  HeatButtons buttons_;
  QWidget* box_ = nullptr;
  QWidget* pills_ = nullptr;
  QLabel* note_ = nullptr;
  bool stacked_ = false;
  bool arranged_ = false;
};

class PanelInsightCard : public InsightCard {
 public:
  explicit PanelInsightCard(const PanelInsight& insight, QWidget* parent = nullptr);
  void set(const PanelInsight& insight, std::function<void()> open);
  bool opens() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  std::function<void(bool)> answer_;
  OpensSettings* opens_;
  bool hover_ = false;
};
