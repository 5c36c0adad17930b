#pragma once
// The cards that share the charge card's look: the running full charge, the insight on
// offer and the heat card with its fixes.
#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <string>

#include "panel/model/HeatButtons.hpp"
#include "panel/model/PanelInputs.hpp"

class OpensSettings;
class QLabel;
class QBoxLayout;

/// An icon tile, a title, a detail and a row of actions on a card tinted in the charging accent.
class PanelChargeFrame : public QWidget {
 public:
  PanelChargeFrame(const std::string& icon, QWidget* parent = nullptr);
  void setTexts(const std::string& title, const std::string& detail);
  /// The actions area; owns what is put in it.
  QWidget* actions() const { return actions_; }
  QLabel* titleView() const { return title_; }
  QLabel* detailView() const { return detail_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QLabel* title_;
  QLabel* detail_;
  QWidget* actions_;
};

/// The heat card: why the machine runs hot and up to two fixes, side by side when they fit.
class HeatCard : public PanelChargeFrame {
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
  QWidget* buttonBox_ = nullptr;
  QLabel* note_;
  bool stacked_ = false;
};

/// The insight card: the tip with its accepting and "Not now" buttons; only an insight that
/// leads somewhere opens on a click and lightens under the pointer.
class InsightPanelCard : public PanelChargeFrame {
 public:
  explicit InsightPanelCard(QWidget* parent = nullptr);
  void set(const PanelInsight& insight, std::function<void()> open);
  bool opens() const;
  static std::string icon(InsightKind kind);

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  PanelInsight insight_;
  OpensSettings* opens_;
  bool hover_ = false;
};
