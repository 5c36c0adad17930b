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
             "threshold. “How to allow it” gives the udev rule that lets %@ switch it.");

// Linux only: the way to the page that tells how to allow switching, and what a locked limit
// means where it is easy to miss.
MEANING_TEXT(kHowToAllow, "compat.howToAllow", "How to allow it");
MEANING_TEXT(kLockedFullCharge, "compat.lockedFullCharge",
             "The limit can't be switched here, so none of these can charge to 100%. Only root may write the "
             "battery's charge threshold until you allow it.");
// Linux only: where that page is, after a sentence that names it on a surface with no button.
MEANING_TEXT(kPageAt, "compat.pageAt", "The page is %@.");
MEANING_TEXT(kStartReminder, "compat.startReminder",
             "One thing is left: %@ can't switch the limit until you allow it, once.");

namespace Meaning::Compat {
std::string howToAllow() { return localized(kHowToAllow); }
std::string withPage(const std::string& text, const std::string& page) {
  if (page.empty()) return text;
  return text + " " + localized(kPageAt, {page});
}
std::string lockedFullCharge() { return localized(kLockedFullCharge); }
std::string startReminder() { return localized(kStartReminder, {std::string(AppInfo::name)}); }
std::string intel() { return localized(kIntel, {std::string(AppInfo::name)}); }
std::string noLimit() { return localized(kNoLimit, {std::string(AppInfo::name)}); }
std::string oldMacOS() { return localized(kOldMacOS); }
std::string readOnly() { return localized(kReadOnly, {std::string(AppInfo::name), std::string(AppInfo::name)}); }
}  // namespace Meaning::Compat
