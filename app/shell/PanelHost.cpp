#include "shell/PanelHost.hpp"

#include <QVBoxLayout>

#include "model/Clock.hpp"
#include "panel/PanelWindows.hpp"
#include "platform/PowerSwitches.hpp"
#include "poller/Poller.hpp"
#include "shell/Activation.hpp"

PanelHost::PanelHost(Hooks hooks, Panel::Services services, QWidget* parent)
    : PanelContent(parent), hooks_(std::move(hooks)), panel_(new Panel(std::move(services), this)) {
  if (!hooks_.now) hooks_.now = [] { return SystemClock().now(); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(panel_);
}

void PanelHost::setInputs(const PanelHostFields& fields) { panel_->setInputs(inputsOf(fields)); }

void PanelHost::openRoute(const Route& route) {
  if (actions_.open) actions_.open(route);
}

PanelInputs PanelHost::inputsOf(const PanelHostFields& fields) {
  Poller& poller = hooks_.poller;
  PanelInputs in;
  in.snapshot = fields.snapshot;
  in.errorText = fields.errorText;
  in.setLimitEnabled = actions_.setLimitEnabled;
  in.watchdog = fields.watchdog;
  if (actions_.open) in.open = [this](const Route& route) { openRoute(route); };
  if (fields.offersCapture) {
    if (actions_.openCapture)
      in.openCapture = actions_.openCapture;
    else if (hooks_.showCapture)
      in.openCapture = [show = hooks_.showCapture] {
        closePanelWindows();
        Activation::request();
        show();
      };
  }
  in.session = fields.session;
  in.calibration = fields.calibration;
  in.startFullCharge = [&poller](const FullChargeRequest& request) {
    // No end chosen, or no limit to come back to: nothing starts.
    if (request.empty() || !poller.fullChargeStartLimit()) return;
    poller.startFullCharge(FullChargeSession::Origin::user(), request.untilUnplug, request.whenFull, request.hours);
  };
  in.stopFullCharge = actions_.stopFullCharge;
  in.control = fields.control;
  in.level = fields.level;
  in.chargerCaption = poller.chargerCaption();
  in.plans = poller.plans();
  if (auto insight = poller.currentInsight(fields.level == DetailLevel::technical)) {
    const InsightKind kind = insight->kind;
    in.insight = PanelInsight{std::move(*insight), [this, &poller, kind](bool acted) {
                                // A route closes the panel and opens it; none leaves the panel as it is.
                                if (auto route = poller.answerInsight(kind, acted)) openRoute(*route);
                              }};
  }
  PowerSwitches* switches = hooks_.switches;
  KeepAwakeRowModel keepAwake;
  LowPowerRowModel lowPower;
  if (switches) {
    keepAwake.state = switches->keepAwake();
    keepAwake.start = [switches, now = hooks_.now](std::optional<int> minutes) {
      switches->setKeepAwake(minutes, now());
    };
    keepAwake.stop = [switches] { switches->keepAwakeOff(); };
    keepAwake.error = switches->keepAwakeError();
    keepAwake.unavailable = switches->keepAwakeUnavailable();
    lowPower.on = switches->lowPower();
    lowPower.busy = switches->switchingLowPower();
    lowPower.error = switches->lowPowerError();
    lowPower.unavailable = switches->lowPowerUnavailable();
    lowPower.set = [switches](bool on) { switches->setLowPower(on); };
  }
  in.keepAwake = std::move(keepAwake);
  in.lowPower = std::move(lowPower);
  in.devices = poller.deviceItems();
  in.sleeps = fields.sleeps;
  in.healthSamples = fields.healthSamples;
  if (const auto& report = poller.state().heat)
    in.heat = PanelHeat{*report, poller.heatFixes(), [&poller](const HeatFix& fix) { poller.applyHeatFix(fix); }};
  in.maxHeight = fields.maxHeight;
  return in;
}
