#pragma once
// The sentences of the compatibility check, for a machine that cannot switch the charge limit.
#include <string>

namespace Meaning {
namespace Compat {
/// "compat.intel": the processor has no built-in charge limit.
std::string intel();
/// "compat.noLimit": the machine offers no charge limit.
std::string noLimit();
/// "compat.oldMacOS": the system is older than the one that brought the built-in limit.
std::string oldMacOS();
/// "compat.readOnly": the limit can be read here but only root may switch it, and where the
/// way to let the application switch it is told (pointed()).
std::string readOnly();
/// The button that opens the page telling how to allow switching the limit.
std::string howToAllow();
/// `text`, which names "the page on allowing it", followed by where that page is ("compat.pageAt"),
/// for surfaces with no button to open it; where the page was not found (`page` empty), followed
/// by where the udev rule is instead ("compat.ruleAt").
std::string withPage(const std::string& text, const std::string& page);
/// Whether this process's screens offer "How to allow it": the page ships beside the programs.
/// Set once at start (on until then).
void setPageShipped(bool shipped);
bool pageShipped();
/// `text` as a screen shows it: while the page ships, as it stands; without it, the sentence that
/// points at "How to allow it", a button no screen then shows, names where the udev rule is
/// instead ("compat.ruleAt").
std::string pointed(const std::string& text);
/// "compat.ruleAt": where the udev rule that allows switching the limit is, in the source.
std::string ruleAt();
/// Settings › Charge to 100% while the limit cannot be switched: none of its automations can work.
std::string lockedFullCharge();
/// Onboarding's last step while only root may switch the limit.
std::string startReminder();
}  // namespace Compat
}  // namespace Meaning
