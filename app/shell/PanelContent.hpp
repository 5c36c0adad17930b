#pragma once
// What the panel window hosts: a widget that lives as long as the window and takes new
// inputs through `setInputs`, with actions its host wires to the poller.
#include <QWidget>
#include <functional>

#include "model/Route.hpp"
#include "shell/model/PanelHostFields.hpp"

class PanelContent : public QWidget {
 public:
  struct Actions {
    /// Switches the charge limit on or off.
    std::function<void(bool)> setLimitEnabled;
    /// Closes the panel, activates the application and opens the route.
    std::function<void(const Route&)> open;
    /// Closes the panel and opens the reason-code window; empty unless offered.
    std::function<void()> openCapture;
    /// Ends the running full charge.
    std::function<void()> stopFullCharge;
  };

  using QWidget::QWidget;
  virtual void setInputs(const PanelHostFields& inputs) = 0;
  virtual void setActions(Actions actions) = 0;
};

/// The content until the full panel is there: the headline of the reading (or the no-battery
/// sentence alone), and the error line when one shows.
class PlaceholderPanel : public PanelContent {
 public:
  explicit PlaceholderPanel(QWidget* parent = nullptr);
  void setInputs(const PanelHostFields& inputs) override;
  void setActions(Actions actions) override { actions_ = std::move(actions); }
  QString shownText() const;

 private:
  class QLabel* headline_;
  class QLabel* error_;
  Actions actions_;
};
