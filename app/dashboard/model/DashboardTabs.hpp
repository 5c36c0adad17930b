#pragma once
// How the sidebar shows each tab: its symbol and its title.
#include <string>
#include <string_view>

#include "model/DashboardTab.hpp"

/// The tab's symbol name.
std::string_view symbol(DashboardTab tab);
/// The tab's title.
std::string title(DashboardTab tab);
/// The tab's position in the sidebar, from 1 (its Ctrl+digit shortcut).
int shortcutNumber(DashboardTab tab);
