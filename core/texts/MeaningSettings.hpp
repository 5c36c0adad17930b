#pragma once
// The settings window: login item, what the menu bar shows, the detail level, updates, AI
// agents, notifications and the alert groups, the full-charge and calendar settings, the about
// section and the tab titles. (The calendar's header and access texts stand with the plans card,
// the low-battery level and alert sound with the power texts.)
#include <string>

#include "model/MenuBarStyle.hpp"
#include "texts/Catalog.hpp"

namespace Meaning::Settings {

std::string openAtLogin();
std::string openAtLoginDetail();
std::string loginFailed();
std::string menuBar();
/// The choice of each menu-bar style.
std::string menuBarStyle(MenuBarStyle style);
std::string menuBarFooter();
std::string detailSimpleDetail();
std::string detailTechnicalDetail();
std::string detailFooter();
std::string updates();
std::string updatesDetail();
std::string updatesNotSetUp();
std::string checkForUpdates();

std::string mcpTitle();
std::string mcpDetail();
std::string mcpCopyJSON();
std::string mcpCopyClaudeCode();
std::string copied();
std::string mcpHandOver();

std::string notificationsOff();
std::string notificationsOffDetail();
std::string openNotifications();
std::string groupProblems();
std::string groupCalibration();
std::string groupOnBattery();
/// The full-charge group's title, the same text as the one-off charge's ("fullCharge.once").
std::string groupFullCharge();
/// The alert groups named as the panel's health row and the accessories tab.
std::string groupHealth();
std::string groupAccessories();
/// The detail-level setting's label, as the diagnostics name it ("settings.detailLevel").
std::string detailLevel();

std::string fullChargeHeader();
std::string fullChargeFooter();
std::string calendarTitle();
std::string calendarDetail();
std::string openCalendarPrivacy();
std::string calendarAllDay();
std::string calendarAllDayDetail();
std::string calendarKeywords();
std::string calendarKeywordsHelp();
std::string calendarNoKeywords();
std::string calendarNothingCounts();
std::string resetKeywords();

/// "Version 1.4".
std::string version(const std::string& version);
std::string aboutLine();
std::string privacy();
/// The maker's name, the same in every language.
std::string seller();
/// "Zerith on the web".
std::string siteLink();
/// The subject of the support mail, the same in every language.
std::string supportSubject();
/// "Questions? Write to <address>."
std::string supportLine(const std::string& email);
std::string tabGeneral();
/// The alerts tab, named as the dashboard's.
std::string tabAlerts();
std::string tabFullCharge();
std::string tabAbout();

}  // namespace Meaning::Settings
