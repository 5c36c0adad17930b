#pragma once
// The panel window's real content: the full `Panel`, filled from the poller's published state,
// the power switches and the shell's fields each time the poller changes, with each of the
// panel's actions wired to the poller or the switches.
#include <functional>

#include "model/Date.hpp"
#include "panel/Panel.hpp"
#include "shell/PanelContent.hpp"

class Poller;
class PowerSwitches;

class PanelHost : public PanelContent {
 public:
  struct Hooks {
    /// The poller the panel shows; outlives the host.
    Poller& poller;
    /// Keep-awake and Low Power Mode; none: both rows show without a way to switch.
    PowerSwitches* switches = nullptr;
    /// Now, for the keep-awake end time.
    std::function<Date()> now;
    /// Brings up the reason-code capture window; offered only while the shell's fields say so.
    std::function<void()> showCapture;
  };

  PanelHost(Hooks hooks, Panel::Services services, QWidget* parent = nullptr);

  void setInputs(const PanelHostFields& fields) override;
  void setActions(Actions actions) override { actions_ = std::move(actions); }

  Panel& panel() const { return *panel_; }
  /// The panel's inputs for `fields` with the poller's and the switches' state of now.
  PanelInputs inputsOf(const PanelHostFields& fields);

 private:
  void openRoute(const Route& route);

  Hooks hooks_;
  Actions actions_;
  Panel* panel_;
};
