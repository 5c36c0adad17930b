#pragma once
// The status item where no tray runs: a small frameless window that stays on top, never takes
// the focus, shows the whole label (text and symbol) at the top right of the primary screen's
// available area, and acts as the tray icon on a click (left: activate, right: the menu). When
// the screens change (one plugged in or out, another made primary, one resized or its panels
// moved), it goes back to that corner.
#include <QWidget>

#include "shell/model/MenuBarLabelView.hpp"

class QMenu;
class QScreen;

class StandIn : public QWidget {
  Q_OBJECT
 public:
  explicit StandIn(QMenu* menu);

  void setLabel(const MenuBarLabelView& label);
  const MenuBarLabelView& label() const { return label_; }
  /// Moves to the top right of the primary screen's available area.
  void place();

  QSize sizeHint() const override;
  /// Where the window stands on screen: as the last click on it showed (the X server's own
  /// coordinates of that click), else as the window system last told. A window manager may
  /// tell a new window's place late, and a click is where the pointer really was.
  QRect onScreen() const;

 Q_SIGNALS:
  void activated();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QString text() const;
  /// Follows `screen`'s size and free area.
  void watch(const QScreen* screen);
  /// Places the window again once the screens have settled, while it shows.
  void screensChanged();

  QMenu* menu_;
  MenuBarLabelView label_;
  bool placing_ = false;  // a placement waits for the screens to settle
  QPoint clickedOrigin_;  // the window's origin as the last click showed it
  QPoint clickedAtPos_;   // the window's position as Qt knew it at that click
  bool clicked_ = false;
};
