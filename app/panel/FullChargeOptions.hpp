#pragma once
// The panel's road to one charge to full: the row that offers it and the options block
// where the user picks when the limit comes back, with its check rows and hours stepper.
#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "panel/PanelKit.hpp"
#include "panel/PanelMotion.hpp"
#include "panel/model/FullChargeRequest.hpp"

class PillButton;
class QGraphicsOpacityEffect;

/// "Charge to 100% once" with a chevron; a click runs the action.
class ChargeToFullRow : public ClickRow {
 public:
  explicit ChargeToFullRow(std::function<void()> action, QWidget* parent = nullptr);
};

/// A tick box and a title; a click on either flips the value. A trailing view sits after it.
class CheckRow : public QWidget {
 public:
  /// The title's changing figures roll.
  CheckRow(const QString& title, bool on, QWidget* trailing = nullptr, QWidget* parent = nullptr,
           AnimationClock clock = steadyAnimationClock());
  bool on() const { return on_; }
  void setOn(bool on);
  void setTitle(const QString& title);
  RollingLabel* titleView() const { return title_; }
  QAbstractButton* box() const { return button_; }
  std::function<void(bool)> changed;

 private:
  bool on_;
  QAbstractButton* button_;
  RollingLabel* title_;
};

/// Minus and plus around a divider on a capsule; steps the hours within 1…24.
class HourStepper : public QWidget {
 public:
  explicit HourStepper(int hours, QWidget* parent = nullptr);
  int hours() const { return hours_; }
  void setHours(int hours);
  /// One step, as the buttons and the accessibility adjust actions take it.
  void step(int by);
  QAbstractButton* minus() const { return minus_; }
  QAbstractButton* plus() const { return plus_; }
  std::function<void(int)> changed;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void sync();
  int hours_;
  QAbstractButton* minus_;
  QAbstractButton* plus_;
};

/// The options block. Its ticks start from the settings each time it is made and are never
/// written back. Start sends the request once per press and only while it is not empty.
class FullChargeOptions : public QWidget {
 public:
  FullChargeOptions(int limit, DetailLevel level, const FullChargeChoice& stored,
                    std::function<void(const FullChargeRequest&)> start, std::function<void()> cancel,
                    QWidget* parent = nullptr, AnimationClock clock = steadyAnimationClock());
  /// With reduce motion the hours row's title changes at once instead of rolling.
  void setReduceMotion(bool reduce);

  FullChargeRequest request() const { return choice_.request(level_); }
  const FullChargeChoice& choice() const { return choice_; }

  void pressStart();
  void pressCancel();

  PillButton* startButton() const { return start_; }
  PillButton* cancelButton() const { return cancel_; }
  QLabel* pickOneView() const { return pickOne_; }
  CheckRow* unplugRow() const { return unplug_; }
  CheckRow* fullRow() const { return full_; }
  CheckRow* timerRow() const { return timer_; }
  HourStepper* stepper() const { return stepper_; }

 private:
  void sync();

  DetailLevel level_;
  FullChargeChoice choice_;
  std::function<void(const FullChargeRequest&)> startAction_;
  std::function<void()> cancelAction_;
  CheckRow* unplug_ = nullptr;
  CheckRow* full_ = nullptr;
  CheckRow* timer_ = nullptr;
  HourStepper* stepper_ = nullptr;
  QGraphicsOpacityEffect* stepperFade_ = nullptr;
  QLabel* pickOne_;
  PillButton* cancel_;
  PillButton* start_;
};
