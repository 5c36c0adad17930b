#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "dashboard/model/EnergyPage.hpp"
#include "visual/views/AnimationClock.hpp"

class AppIcon;
class QPushButton;
class ShareBar;

/// One row of the energy ranking: the application's icon, its name (a star for AI agents), how
/// hard it works, its rate, a share bar in its level's colour and the minutes quitting it would
/// give back. While the pointer is over a row that may be quit, a Quit button shows.
/// Assistive technologies read the row as one element with a Quit action.
///
/// The texts are drawn by the row itself (plain text, a long name ending in "…"), so a new
/// ranking changes figures without laying out any label: rows that are scrolled away cost
/// nothing until they are drawn.
class EnergyRow : public QWidget {
  Q_OBJECT

 public:
  using Quit = std::function<void(const std::string& bundleId)>;

  EnergyRow(const EnergyPage::Row& row, Quit quit, bool reduceMotion, QWidget* parent = nullptr,
            AnimationClock clock = steadyAnimationClock());

  /// Shows new values in place (the hover state stays).
  void setRow(const EnergyPage::Row& row);
  const EnergyPage::Row& row() const { return row_; }
  bool hovered() const { return hover_; }
  /// Sets the hover state as the pointer does.
  void setHovered(bool hover);
  /// Quits the row's application, when it may be quit.
  bool quit();

  /// The texts drawn on the row's first line, in order (name, level, rate), and below the bar.
  QString nameText() const;
  bool showsAgentMark() const { return row_.agent; }
  bool showsLevel() const { return row_.levelText.has_value(); }
  bool showsMinutesBack() const { return row_.minutesBack.has_value(); }
  QPushButton* quitButton() const { return quitButton_; }
  ShareBar* bar() const { return bar_; }
  AppIcon* icon() const { return icon_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {200, sizeHint().height()}; }

 protected:
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void paintEvent(QPaintEvent*) override;

 private:
  void refreshQuit();
  void place();
  int lineHeight() const;

  EnergyPage::Row row_;
  Quit quit_;
  bool hover_ = false;
  AppIcon* icon_;
  QPushButton* quitButton_;
  ShareBar* bar_;
};
