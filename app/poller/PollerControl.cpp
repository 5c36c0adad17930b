// The poller's answer to the widget's limit toggle, and the signals it posts.
#include "platform/AccessPage.hpp"
#include "platform/CrossSignal.hpp"
#include "poller/Poller.hpp"
#include "texts/MeaningAlertSettings.hpp"
#include "texts/MeaningFullCharge.hpp"

std::optional<std::string> Poller::applyControlRequest(bool on) {
  if (state_.control.is<LimitAvailability::Unavailable>()) return Meaning::Intents::cantSwitch(AccessPage::where());
  if (!state_.snapshot || !state_.snapshot->limit.isAvailable()) return Meaning::Intents::cantSwitch(AccessPage::where());
  const auto asked = [on](const std::optional<BatterySnapshot>& snapshot) {
    if (!snapshot) return false;
    return on ? snapshot->limit.is<LimitState::On>() : snapshot->limit.is<LimitState::Off>();
  };
  if (asked(state_.snapshot)) return std::nullopt;
  setLimit(on);
  // Success only when the fresh reading shows the limit as asked: a reading that is missing
  // or cannot tell is no proof that the limit went off.
  if (asked(state_.snapshot)) return std::nullopt;
  return Meaning::couldntChangeLimit(AccessPage::where());
}

void Poller::checkControlRequest() {
  relay_.handle([this](bool on) { return applyControlRequest(on); });
}

void Poller::postSignal(std::string_view name) {
  if (services_.postSignal) services_.postSignal(name);
}

void Poller::postControlReload() { postSignal(CrossSignal::controlReload); }
