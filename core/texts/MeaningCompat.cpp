#include "texts/MeaningCompat.hpp"

#include <atomic>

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
// Linux only: where the udev rule is, where no page ships beside the programs to give it.
MEANING_TEXT(kRuleAt, "compat.ruleAt", "The udev rule that allows it is %@ in %@'s source.");
MEANING_TEXT(kStartReminder, "compat.startReminder",
             "One thing is left: %@ can't switch the limit until you allow it, once.");

namespace {
/// Whether the page ships beside the programs, so that the screens offer "How to allow it".
std::atomic<bool> shippedPage{true};
}  // namespace

namespace Meaning::Compat {
std::string howToAllow() { return localized(kHowToAllow); }
std::string ruleAt() {
  return localized(kRuleAt, {std::string("packaging/udev/90-zerith-charge-threshold.rules"), std::string(AppInfo::name)});
}
std::string withPage(const std::string& text, const std::string& page) {
  if (page.empty()) return text + " " + ruleAt();
  return text + " " + localized(kPageAt, {page});
}
void setPageShipped(bool shipped) { shippedPage = shipped; }
bool pageShipped() { return shippedPage; }
std::string pointed(const std::string& text) {
  if (pageShipped()) return text;
  const std::string button = "“" + howToAllow() + "”";
  const auto at = text.find(button);
  if (at == std::string::npos) return text;
  // The whole sentence that holds the button's name, from the end of the one before it to its
  // own full stop.
  auto start = text.rfind(". ", at);
  start = start == std::string::npos ? 0 : start + 2;
  auto end = text.find('.', at + button.size());
  end = end == std::string::npos ? text.size() : end + 1;
  return text.substr(0, start) + ruleAt() + text.substr(end);
}
std::string lockedFullCharge() { return localized(kLockedFullCharge); }
std::string startReminder() { return localized(kStartReminder, {std::string(AppInfo::name)}); }
std::string intel() { return localized(kIntel, {std::string(AppInfo::name)}); }
std::string noLimit() { return localized(kNoLimit, {std::string(AppInfo::name)}); }
std::string oldMacOS() { return localized(kOldMacOS); }
std::string readOnly() {
  return pointed(localized(kReadOnly, {std::string(AppInfo::name), std::string(AppInfo::name)}));
}
}  // namespace Meaning::Compat
