#include "shell/model/MenuBarLabel.hpp"

#include "model/Situation.hpp"
#include "model/TimeLeftPace.hpp"
#include "texts/MeaningHeadline.hpp"

namespace MenuBarLabel {
namespace {

std::optional<double> number(const SettingsSuite& suite, std::string_view key) {
  const auto value = suite.value(key);
  if (!value || !value->is_number()) return std::nullopt;
  return value->get<double>();
}

}  // namespace

MenuBarLabelView inputs(const PollerState& state, const SettingsSuite& shared) {
  MenuBarLabelView view;
  view.snapshot = state.snapshot;
  const auto style = shared.value(kMenuBarStyleKey);
  view.style = storedMenuBarStyle(style && style->is_string() ? std::optional(style->get<std::string>()) : std::nullopt,
                                  shared.flag(kMenuBarShowPercentKey));
  view.pace = TimeLeftPace::preferred(number(shared, TimeLeftPace::Stored::batteryKey),
                                      number(shared, TimeLeftPace::Stored::acKey));
  if (state.snapshot)
    view.headline = Meaning::headline(
        Situation{*state.snapshot, state.watchdog.state, state.session, state.calibration.state, state.control});
  return view;
}

}  // namespace MenuBarLabel
