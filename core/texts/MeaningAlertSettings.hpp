#pragma once
// Every alert kind's switch in the alert settings and the explanation the alert history shows
// under a past alert; the plans card's background-drain line; two fixed sentences of the
// intents and onboarding groups.
#include <optional>
#include <string>

#include "model/DetailLevel.hpp"
#include "rules/BatteryAlert.hpp"
#include "texts/Catalog.hpp"

namespace Meaning {

/// The settings switch of an alert kind: its label as title, the description under it as detail.
Line alertSetting(BatteryAlert::Kind kind);
/// Why an alert of this kind happens and what to do about it.
std::string explanation(BatteryAlert::Kind kind);
/// The body of a `limitUnavailable` alert at the simple level.
std::string limitUnavailableSimple();

/// The row of a past alert in the history.
struct AlertRow {
  std::string body;
  std::optional<std::string> explanation;
  bool operator==(const AlertRow&) const = default;
};
AlertRow alertRow(const BatteryAlert& alert, DetailLevel level);

namespace Plans {
/// The background-drain watch as a line of the plans card.
Line drain(DetailLevel level);
}  // namespace Plans

namespace Intents {
/// The limit cannot be switched on this machine right now; `accessPage` is where the page on
/// allowing it is (empty: not found).
std::string cantSwitch(const std::string& accessPage);
}  // namespace Intents

namespace Onboarding {
/// On a machine where the app can only watch the battery.
std::string watchOnly();
}  // namespace Onboarding

}  // namespace Meaning
