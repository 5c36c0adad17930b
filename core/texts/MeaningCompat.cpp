#include "texts/MeaningCompat.hpp"

#include "model/AppInfo.hpp"
#include "texts/Catalog.hpp"

MEANING_TEXT(kIntel, "compat.intel",
             "%@ needs a Mac with Apple silicon. This Mac can't set a charge limit, so the app would only watch.");
MEANING_TEXT(kNoLimit, "compat.noLimit",
             "This Mac doesn't offer a charge limit in System Settings, so %@ can only watch it.");
MEANING_TEXT(kOldMacOS, "compat.oldMacOS",
             "The built-in charge limit arrived in macOS 26.4. Update macOS to switch it from here. Everything else "
             "works now.");
// Linux only: the charge threshold belongs to root until a udev rule gives it to a group.
MEANING_TEXT(kReadOnly, "compat.readOnly",
             "%@ reads the charge limit here but can't switch it: only root may write the battery's charge "
             "threshold. The udev rule in docs/charge-limit-access.md lets %@ switch it.");

namespace Meaning::Compat {
std::string intel() { return localized(kIntel, {std::string(AppInfo::name)}); }
std::string noLimit() { return localized(kNoLimit, {std::string(AppInfo::name)}); }
std::string oldMacOS() { return localized(kOldMacOS); }
std::string readOnly() { return localized(kReadOnly, {std::string(AppInfo::name), std::string(AppInfo::name)}); }
}  // namespace Meaning::Compat
