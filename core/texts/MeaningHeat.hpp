#pragma once
// Why the Mac is running hot: a title naming the cause, advice, a sentence on its power,
// the labels of the fix buttons and the running-hot alert's setting.
#include <string>

#include "rules/HeatCheck.hpp"
#include "rules/HeatFix.hpp"

namespace Meaning {
namespace Heat {

/// "Your Mac is working hard".
std::string hot();
/// Under the button that restarts a browser.
std::string restartNote();
/// The button to the Energy tab.
std::string openEnergy();
/// The running-hot alert's setting: its label and the description under it.
std::string alertSetting();
std::string alertSettingDetail();
/// The label of a fix's button.
std::string button(const HeatFix& fix);
/// The cause in a few words.
std::string title(const HeatCheck::Report& report);
/// What to do about it.
std::string fix(const HeatCheck::Report& report);
/// How much power the cause draws; empty when there is nothing to say.
std::string share(const HeatCheck::Report& report);
/// The advice and the power sentence joined.
std::string detail(const HeatCheck::Report& report);

}  // namespace Heat
}  // namespace Meaning
