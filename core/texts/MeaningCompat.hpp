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
/// way to let the application switch it is told.
std::string readOnly();
/// The button that opens the page telling how to allow switching the limit.
std::string howToAllow();
/// `text`, which names "the page on allowing it", followed by where that page is ("compat.pageAt"),
/// for surfaces with no button to open it; `text` alone where the page was not found (`page` empty).
std::string withPage(const std::string& text, const std::string& page);
/// Settings › Charge to 100% while the limit cannot be switched: none of its automations can work.
std::string lockedFullCharge();
/// Onboarding's last step while only root may switch the limit.
std::string startReminder();
}  // namespace Compat
}  // namespace Meaning
