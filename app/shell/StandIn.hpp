#pragma once
// The status item where no tray runs: a small frameless window that stays on top, never takes
// the focus, shows the whole label (text and symbol) at the top right of the primary screen's
// available area, and acts as the tray icon on a click (left: activate, right: the menu).
#include <QWidget>

#include "shell/model/MenuBarLabelView.hpp"

class QMenu;

class StandIn : public QWidget {
  Q_OBJECT
 public:
  explicit StandIn(QMenu* menu);

  void setLabel(const MenuBarLabelView& label);
  const MenuBarLabelView& label() const { return label_; }
  /// Moves to the top right of the primary screen's available area.
  void place();

  QSize sizeHint() const override;

 Q_SIGNALS:
  void activated();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QString text() const;

  QMenu* menu_;
  MenuBarLabelView label_;
};
