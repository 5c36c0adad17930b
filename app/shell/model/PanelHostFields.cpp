#include "shell/model/PanelHostFields.hpp"

#include "platform/SharedDefaults.hpp"
#include "shell/model/PanelPlacement.hpp"

PanelHostFields PanelHostFields::of(const PollerState& state, const SettingsSuite& shared, const SettingsSuite& standard,
                            std::optional<double> availableHeight) {
  PanelHostFields inputs;
  inputs.snapshot = state.snapshot;
  inputs.errorText = state.errorText;
  inputs.watchdog = state.watchdog.state;
  inputs.offersCapture = standard.flag(debugCaptureKey) == true;
  inputs.session = state.session;
  inputs.calibration = state.calibration.state;
  inputs.control = state.control;
  inputs.level = SharedDefaults::detailLevel(shared);
  inputs.sleeps = state.sleeps;
  inputs.healthSamples = state.health;
  inputs.maxHeight = PanelPlacement::maxHeight(availableHeight);
  return inputs;
}
