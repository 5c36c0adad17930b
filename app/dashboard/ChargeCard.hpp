#pragma once
// A card faintly tinted with the charging accent: a symbol tile, a title, a wrapped detail
// and a row of actions.
#include <QLabel>
#include <QVBoxLayout>
#include <string_view>

#include "dashboard/Labels.hpp"
#include "dashboard/TextBlock.hpp"

class ChargeCard : public QWidget {
 public:
  static constexpr double kRadius = 14;
  ChargeCard(std::string_view icon, const QString& title, const QString& detail, QWidget* parent = nullptr);
  void setIcon(std::string_view icon) { icon_->setSymbol(icon); }
  void setTitle(const QString& title);
  void setDetail(const QString& detail) { detail_->setText(detail); }
  /// Puts `actions` under the detail, 8 points below it (the card takes it); none removes them.
  /// `outset` is a margin the actions keep around their content (a glow): it may reach into
  /// the card's padding, so the content itself lines up with the text above.
  void setActions(QWidget* actions, int outset = 0);
  /// The actions' size hint changed.
  void actionsResized();

  const SymbolTile* icon() const { return icon_; }
  const QLabel* title() const { return title_; }
  const TextBlock* detail() const { return detail_; }
  QWidget* actions() const { return actions_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  SymbolTile* icon_;
  QLabel* title_;
  TextBlock* detail_;
  QVBoxLayout* texts_;
  QWidget* actions_ = nullptr;
  QWidget* actionsSlot_ = nullptr;
  int outset_ = 0;
  void placeActions();
  bool eventFilter(QObject* watched, QEvent* event) override;
};
