#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "dashboard/model/EnergyPage.hpp"
#include "visual/views/AnimationClock.hpp"

#include <QLabel>

class AppIcon;
class QPushButton;
class ShareBar;

/// A one-line plain text that ends in "…" where it does not fit.
class ElidedLabel : public QLabel {
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

/// One row of the energy ranking: the application's icon, its name (a star for AI agents), how
/// hard it works, its rate, a share bar in its level's colour and the minutes quitting it would
/// give back. While the pointer is over a row that may be quit, a Quit button shows.
/// Assistive technologies read the row as one element with a Quit action.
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

  QLabel* nameLabel() const { return name_; }
  QLabel* levelLabel() const { return level_; }
  QLabel* rateLabel() const { return rate_; }
  QLabel* minutesLabel() const { return minutes_; }
  QPushButton* quitButton() const { return quitButton_; }
  QLabel* agentMark() const { return star_; }
  ShareBar* bar() const { return bar_; }
  AppIcon* icon() const { return icon_; }

 protected:
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  void refreshQuit();

  EnergyPage::Row row_;
  Quit quit_;
  bool hover_ = false;
  AppIcon* icon_;
  QLabel* name_;
  QLabel* star_;
  QLabel* level_;
  QPushButton* quitButton_;
  QLabel* rate_;
  ShareBar* bar_;
  QLabel* minutes_;
};
