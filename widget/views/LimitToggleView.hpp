#pragma once
// The limit toggle as a small window: its title, its state (what the application last
// published) and, after a switch that did not happen, the sentence why, word for word.
// A tap writes the request and waits for the answer on timers, so the window stays live;
// taps that overlap each wait for the answer to their own request. The window is as high as
// its texts need whenever they change.
#include <functional>
#include <memory>
#include <vector>

#include <QWidget>

#include "widget/model/ControlWait.hpp"

class QLabel;
class QPushButton;
class QTimer;

class LimitToggleView : public QWidget {
  Q_OBJECT

 public:
  /// `value` reads the toggle's state; `start` sends a request for the asked state and gives its wait.
  LimitToggleView(std::function<bool()> value, std::function<std::unique_ptr<ControlWait>(bool on)> start,
                  QWidget* parent = nullptr);
  ~LimitToggleView() override;

  /// Reads the state again (at start and when the application says the toggle changed).
  void reload();
  /// Flips the toggle: asks for the state opposite to the one shown.
  void toggle();

  bool isOn() const { return on_; }
  QString message() const;
  /// Waits still running.
  std::size_t waiting() const { return waits_.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Pending;
  void finished(Pending* pending);
  /// Takes the height its texts need, on the screen.
  void fitHeight();

  std::function<bool()> value_;
  std::function<std::unique_ptr<ControlWait>(bool on)> start_;
  bool on_ = false;
  QLabel* state_ = nullptr;
  QWidget* symbol_ = nullptr;
  QPushButton* button_ = nullptr;
  QLabel* message_ = nullptr;
  std::vector<std::unique_ptr<Pending>> waits_;
};
