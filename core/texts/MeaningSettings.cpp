/*
 * Supplies the wording of the settings window as finished strings. Each text is declared once with
 * a lookup key and an English default, and a function below passes it to localized() and returns
 * the result. A few functions borrow their text from other Meaning namespaces, so the same thing
 * carries the same name in both places, and two strings skip the lookup altogether. Nothing here
 * keeps state, so the functions can be called in any order, and whether a text applies at the
 * moment is for the caller to decide.
 */
#include "texts/MeaningSettings.hpp"

#include "model/AppInfo.hpp"
#include "texts/MeaningFullCharge.hpp"
#include "texts/MeaningNow.hpp"
#include "texts/MeaningReport.hpp"

namespace {

MEANING_TEXT(kOpenAtLogin, "settings.openAtLogin", "Open at login");
MEANING_TEXT(kOpenAtLoginDetail, "settings.openAtLoginDetail", "Start watching the battery as soon as you log in.");
// An autostart entry waits for no approval, so no row asks for one and its texts are not kept.
MEANING_TEXT(kLoginFailed, "settings.loginFailed",
             "Couldn't change this. Try again from System Settings > Login Items & Extensions.");
// The heading and its four choices. menuBarStyle() ties each choice to an enumerator, so a new
// style needs a text here and a case there.
MEANING_TEXT(kMenuBar, "settings.menuBar", "Menu bar shows");
MEANING_TEXT(kMenuBarPercent, "settings.menuBar.percent", "Percentage");
MEANING_TEXT(kMenuBarTimeLeft, "settings.menuBar.timeLeft", "Time left");
MEANING_TEXT(kMenuBarIcon, "settings.menuBar.icon", "Icon only");
MEANING_TEXT(kMenuBarWatts, "settings.menuBar.watts", "Watts");
// Explains two of the choices by quoting their labels, "Time left" and "Watts", as plain words.
// Rewording kMenuBarTimeLeft or kMenuBarWatts means rewording this too, or the footer names a
// choice the user cannot find.
MEANING_TEXT(kMenuBarFooter, "settings.menuBar.footer",
             "Time left shows the Mac's estimate on battery and the time to the limit while charging. While resting "
             "on the charger it shows a ~ figure: about how long the battery would last if you unplugged now, at the "
             "rate your Mac has been using power. Watts is what the Mac draws right now.");
MEANING_TEXT(kDetailSimpleDetail, "settings.detailSimpleDetail", "Plain words, with everyday comparisons.");
MEANING_TEXT(kDetailTechnicalDetail, "settings.detailTechnicalDetail",
             "Watts, mAh, cycles and reason codes, as the Mac reports them.");
// States the default level and the report's contents as fixed words. Nothing here reads the actual
// setting, so a change to either has to be carried over by hand.
MEANING_TEXT(kDetailFooter, "settings.detailFooter",
             "Simple is the default. The PDF report always carries the full figures, whichever you pick.");
MEANING_TEXT(kUpdates, "settings.updates", "Updates");
// The daily check is promised here and again in kPrivacy; a different interval must be written
// into both.
MEANING_TEXT(kUpdatesDetail, "settings.updatesDetail", "Checks once a day and asks before installing.");
MEANING_TEXT(kUpdatesNotSetUp, "settings.updatesNotSetUp", "Updates aren't set up in this build yet.");
MEANING_TEXT(kCheckForUpdates, "settings.checkForUpdates", "Check for Updates");

MEANING_TEXT(kMcpTitle, "settings.mcp.title", "Use with Claude, Cursor and other AI agents");
// The product name is written into these two defaults.
MEANING_TEXT(kMcpDetail, "settings.mcp.detail",
             "An AI app can ask Zerith about your battery and which apps use it. Copy one of these into that app's "
             "settings.");
MEANING_TEXT(kMcpCopyJSON, "settings.mcp.copyJSON", "Copy for Claude or Cursor");
MEANING_TEXT(kMcpCopyClaudeCode, "settings.mcp.copyClaudeCode", "Copy for Claude Code");
MEANING_TEXT(kCopied, "settings.copied", "Copied");
// Names the product literally, like kMcpDetail and kSupportSubject, while siteLink() fills it in
// from AppInfo::name. A rename therefore has to touch those three texts as well as the constant.
MEANING_TEXT(kMcpHandOver, "settings.mcp.handOver",
             "What Zerith hands over is then in that app's hands, including its cloud.");

MEANING_TEXT(kNotificationsOff, "settings.notificationsOff", "Notifications are off");
MEANING_TEXT(kNotificationsOffDetail, "settings.notificationsOffDetail", "Alerts still go to the Alerts list.");
MEANING_TEXT(kOpenNotifications, "settings.openNotifications", "Open Notifications");
// Only three alert groups have a text of their own. The full-charge, health and accessories groups
// take theirs from elsewhere, through groupFullCharge(), groupHealth() and groupAccessories().
MEANING_TEXT(kGroupProblems, "settings.group.problems", "When something's wrong");
MEANING_TEXT(kGroupCalibration, "settings.group.calibration", "Calibration");
MEANING_TEXT(kGroupOnBattery, "settings.group.onBattery", "On battery");

// The action's name is quoted inside this text and does not follow if that action is renamed. The
// percent sign stands single because the text is used without arguments.
MEANING_TEXT(kFullChargeHeader, "settings.fullCharge.header", "After \"Charge to 100% once\", put the limit back on");
MEANING_TEXT(kFullChargeFooter, "settings.fullCharge.footer", "Whichever comes first. You can change these each time.");
MEANING_TEXT(kCalendarTitle, "settings.calendar.title", "Charge to full the night before a trip");
// The hours are written out, not filled in from the planning rules: a trip tomorrow at 1 PM fits
// the wording, one at 3 PM does not. Whoever changes the evening window or the 2 PM cut-off must
// change this text and its translations with it.
MEANING_TEXT(kCalendarDetail, "settings.calendar.detail",
             "Between 7 and 11 PM, if your calendar has a trip tomorrow before 2 PM, the battery charges to 100% "
             "while plugged in. For a trip later today, it charges right away. The limit comes back on when you "
             "unplug. Nothing leaves your Mac.");
MEANING_TEXT(kOpenCalendarPrivacy, "settings.calendar.openPrivacy", "Open Privacy Settings");
MEANING_TEXT(kCalendarAllDay, "settings.calendar.allDay", "Count all-day events");
MEANING_TEXT(kCalendarAllDayDetail, "settings.calendar.allDayDetail",
             "Any all-day event tomorrow counts as a trip, except holidays and birthdays.");
MEANING_TEXT(kCalendarKeywords, "settings.calendar.keywords", "Words that mean a trip");
MEANING_TEXT(kCalendarKeywordsHelp, "settings.calendar.keywordsHelp",
             "Separate them with commas. Whole words in event titles, any case.");
// One of two notes for an empty word list. This one is true only while all-day events count; with
// those switched off as well, kCalendarNothingCounts is the right one. The functions returning
// them check neither setting, so the caller has to choose.
MEANING_TEXT(kCalendarNoKeywords, "settings.calendar.noKeywords", "No words yet, so only all-day events can count.");
MEANING_TEXT(kCalendarNothingCounts, "settings.calendar.nothingCounts",
             "No words and no all-day events, so nothing will count as a trip.");
MEANING_TEXT(kResetKeywords, "settings.calendar.reset", "Reset");

// %@ marks where an argument goes. In this file only the version, the site link and the support
// line take one, and a translation of them must keep the mark or the value has no place to appear.
MEANING_TEXT(kVersion, "settings.version", "Version %@");
MEANING_TEXT(kAboutLine, "settings.aboutLine",
             "A beautiful battery app made for your Mac. It works with the charge limit built into macOS and tells "
             "you when the limit stops holding.");
MEANING_TEXT(kPrivacy, "settings.privacy",
             "Nothing leaves your Mac. The only time the app goes online is its daily check for updates.");
MEANING_TEXT(kSiteLink, "settings.siteLink", "%@ on the web");
MEANING_TEXT(kSupportLine, "settings.supportLine", "Questions? Write to %@.");
// Three of the four tab titles; the alerts tab gets its title from Meaning::Tabs in tabAlerts().
MEANING_TEXT(kTabGeneral, "settings.tab.general", "General");
MEANING_TEXT(kTabFullCharge, "settings.tab.fullCharge", "Charge to 100%");
MEANING_TEXT(kTabAbout, "settings.tab.about", "About");

// Not looked up: the same in every language.
constexpr const char* kSeller = "Quorvane LLC";
constexpr const char* kSupportSubject = "Zerith support";

}  // namespace

namespace Meaning::Settings {

std::string openAtLogin() { return localized(kOpenAtLogin); }
std::string openAtLoginDetail() { return localized(kOpenAtLoginDetail); }
std::string loginFailed() { return localized(kLoginFailed); }
std::string menuBar() { return localized(kMenuBar); }
// The switch has no default on purpose of checking: compilers that warn about unhandled
// enumerators can then point out a style added without a label.
std::string menuBarStyle(MenuBarStyle style) {
  switch (style) {
    case MenuBarStyle::percent: return localized(kMenuBarPercent);
    case MenuBarStyle::timeLeft: return localized(kMenuBarTimeLeft);
    case MenuBarStyle::icon: return localized(kMenuBarIcon);
    case MenuBarStyle::watts: return localized(kMenuBarWatts);
  }
  // Reached only by a value outside the four styles, such as one cast from a stored number. It
  // then reads as the percentage style, and the function never runs off its end without a return
  // value.
  return localized(kMenuBarPercent);
}
std::string menuBarFooter() { return localized(kMenuBarFooter); }
std::string detailSimpleDetail() { return localized(kDetailSimpleDetail); }
std::string detailTechnicalDetail() { return localized(kDetailTechnicalDetail); }
std::string detailFooter() { return localized(kDetailFooter); }
std::string updates() { return localized(kUpdates); }
std::string updatesDetail() { return localized(kUpdatesDetail); }
std::string updatesNotSetUp() { return localized(kUpdatesNotSetUp); }
std::string checkForUpdates() { return localized(kCheckForUpdates); }

std::string mcpTitle() { return localized(kMcpTitle); }
std::string mcpDetail() { return localized(kMcpDetail); }
std::string mcpCopyJSON() { return localized(kMcpCopyJSON); }
std::string mcpCopyClaudeCode() { return localized(kMcpCopyClaudeCode); }
std::string copied() { return localized(kCopied); }
std::string mcpHandOver() { return localized(kMcpHandOver); }

std::string notificationsOff() { return localized(kNotificationsOff); }
std::string notificationsOffDetail() { return localized(kNotificationsOffDetail); }
std::string openNotifications() { return localized(kOpenNotifications); }
std::string groupProblems() { return localized(kGroupProblems); }
std::string groupCalibration() { return localized(kGroupCalibration); }
std::string groupOnBattery() { return localized(kGroupOnBattery); }
// This and the next three functions own no text. Rewording one of them means editing the shared
// text, which also changes the other places that show it; to word only the settings differently,
// give it its own entry above.
std::string groupFullCharge() { return Meaning::FullChargeOptions::title(); }
std::string groupHealth() { return Meaning::Panel::health(); }
std::string groupAccessories() { return Meaning::Tabs::accessories(); }
std::string detailLevel() { return Meaning::Diagnostics::level(); }

std::string fullChargeHeader() { return localized(kFullChargeHeader); }
std::string fullChargeFooter() { return localized(kFullChargeFooter); }
std::string calendarTitle() { return localized(kCalendarTitle); }
std::string calendarDetail() { return localized(kCalendarDetail); }
std::string openCalendarPrivacy() { return localized(kOpenCalendarPrivacy); }
std::string calendarAllDay() { return localized(kCalendarAllDay); }
std::string calendarAllDayDetail() { return localized(kCalendarAllDayDetail); }
std::string calendarKeywords() { return localized(kCalendarKeywords); }
std::string calendarKeywordsHelp() { return localized(kCalendarKeywordsHelp); }
std::string calendarNoKeywords() { return localized(kCalendarNoKeywords); }
std::string calendarNothingCounts() { return localized(kCalendarNothingCounts); }
std::string resetKeywords() { return localized(kResetKeywords); }

// The parameter hides the function's own name inside the body, which is harmless as only the
// string is needed there.
std::string version(const std::string& version) { return localized(kVersion, {version}); }
std::string aboutLine() { return localized(kAboutLine); }
std::string privacy() { return localized(kPrivacy); }
std::string seller() { return kSeller; }
std::string siteLink() { return localized(kSiteLink, {std::string(AppInfo::name)}); }
std::string supportSubject() { return kSupportSubject; }
// The address goes into the sentence as passed, without a check: an empty one would give
// "Questions? Write to ."
std::string supportLine(const std::string& email) { return localized(kSupportLine, {email}); }
std::string tabGeneral() { return localized(kTabGeneral); }
std::string tabAlerts() { return Meaning::Tabs::alerts(); }
std::string tabFullCharge() { return localized(kTabFullCharge); }
std::string tabAbout() { return localized(kTabAbout); }

}  // namespace Meaning::Settings
