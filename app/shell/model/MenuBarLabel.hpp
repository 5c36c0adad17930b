#pragma once
// The status item's inputs: the latest reading and the menu-bar settings of the shared store.
#include "platform/SettingsSuite.hpp"
#include "poller/Poller.hpp"
#include "shell/model/MenuBarLabelView.hpp"

namespace MenuBarLabel {

/// The label of the poller's published state: its reading, the stored style (an unknown or
/// missing style falls back to "menuBar.showPercent"), the preferred learned pace and the
/// headline of the reading's situation (none before the first reading).
MenuBarLabelView inputs(const PollerState& state, const SettingsSuite& shared);

}  // namespace MenuBarLabel
