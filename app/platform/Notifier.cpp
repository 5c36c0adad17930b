/*
 * Turns battery alerts into desktop notifications and routes the user's clicks back to the
 * application. A post takes the server's capabilities, builds a request from them, sends it and
 * records the id that comes back; a later signal carries that id and is matched to the record.
 * Three containers under mutex_ hold this state and change together: posted_ by notification id,
 * byAlertId_ from alert to its newest notification id, and order_ for age. Calls to the server and
 * to onAction are made with the mutex released.
 */
#include "platform/Notifier.hpp"

#include <algorithm>

#include "model/AppInfo.hpp"
#include "platform/Log.hpp"
#include "platform/SharedDefaults.hpp"
#include "texts/MeaningFullCharge.hpp"

using Kind = BatteryAlert::Kind;

// notifierActionFromRaw searches this list, so an action left out of it could be sent as a button
// but its click would come back as no action.
const std::array<Notifier::Action, 5> Notifier::allActions{Action::turnBackOn, Action::whatThisMeans,
                                                           Action::limitOnNow, Action::notTonight, Action::notToday};

const std::vector<Kind> Notifier::categories{
    Kind::limitNotHolding, Kind::limitTurnedOff, Kind::hot,         Kind::weakCharger,   Kind::fullChargeDone,
    Kind::calibrating,     Kind::accessoryLow,   Kind::healthMilestone, Kind::weeklyNote, Kind::backgroundDrain,
    Kind::runningHot,      Kind::lowBattery,     Kind::powerSource, Kind::sleepDrain,    Kind::limitRestoreFailed,
    Kind::calendarFullCharge, Kind::smartFullCharge};

std::string_view rawValue(Notifier::Action action) {
  switch (action) {
    case Notifier::Action::turnBackOn: return "turnBackOn";
    case Notifier::Action::whatThisMeans: return "whatThisMeans";
    case Notifier::Action::limitOnNow: return "limitOnNow";
    case Notifier::Action::notTonight: return "notTonight";
    case Notifier::Action::notToday: return "notToday";
  }
  return "";
}

std::optional<Notifier::Action> notifierActionFromRaw(std::string_view raw) {
  for (auto action : Notifier::allActions)
    if (rawValue(action) == raw) return action;
  return std::nullopt;
}

// Escapes in a single pass over the input, so an ampersand it writes itself is not escaped again:
// "a<b & c" becomes "a&lt;b &amp; c". UTF-8 text passes unharmed, since bytes of multi-byte
// characters never equal these five.
std::string escapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// A kind has one button at most; for the kinds that fall to the default, request adds none even
// when offerActions is true.
std::optional<Notifier::CategoryAction> Notifier::categoryAction(Kind kind) {
  switch (kind) {
    case Kind::limitNotHolding:
    case Kind::calibrating: return CategoryAction{Action::whatThisMeans, true};
    case Kind::limitTurnedOff: return CategoryAction{Action::turnBackOn, false};
    case Kind::fullChargeDone: return CategoryAction{Action::limitOnNow, false};
    case Kind::calendarFullCharge: return CategoryAction{Action::notTonight, false};
    case Kind::smartFullCharge: return CategoryAction{Action::notToday, false};
    default: return std::nullopt;
  }
}

std::string Notifier::actionTitle(Action action, Kind category) {
  switch (action) {
    case Action::turnBackOn: return Meaning::actionTurnBackOn();
    case Action::whatThisMeans:
      // One action key can carry two labels: the title depends on the kind, while the key sent
      // back on a click stays "whatThisMeans".
      return category == Kind::calibrating ? Meaning::actionWhatHelps() : Meaning::actionWhatThisMeans();
    case Action::limitOnNow: return Meaning::actionLimitOnNow();
    case Action::notTonight: return Meaning::actionNotTonight();
    case Action::notToday: return Meaning::actionNotToday();
  }
  return {};
}

Notifier::Notifier(NotificationServer& server, const SettingsSuite& settings) : server_(server), settings_(settings) {
  server_.listen([this](std::uint32_t id, const std::string& key) { answered(id, key); },
                 [this](std::uint32_t id) { closed(id); });
  auto caps = server_.capabilities();
  std::string list;
  if (caps)
    for (const auto& c : *caps) list += (list.empty() ? "" : " ") + c;
  Log::category("notify")->info("notification server {}", caps ? "capabilities: " + list : std::string("not available"));
  std::lock_guard lock(mutex_);
  capabilities_ = std::move(caps);
}

// The installed handlers capture this, so they are replaced before the object goes away.
Notifier::~Notifier() { server_.listen(nullptr, nullptr); }

std::vector<std::string> Notifier::capabilities() {
  {
    std::lock_guard lock(mutex_);
    // An empty list from a server that answered counts as known; only a missing answer leads to
    // another question.
    if (capabilities_) return *capabilities_;
  }
  // No server answered yet: ask again, it may have started since.
  auto caps = server_.capabilities();
  std::lock_guard lock(mutex_);
  if (caps) capabilities_ = caps;
  // With no answer the caller gets an empty list that is not stored, so that request is built with
  // plain text and no actions, and the next post asks again.
  return caps.value_or(std::vector<std::string>{});
}

NotificationServer::Request Notifier::request(const BatteryAlert& alert, bool offerActions,
                                              const std::vector<std::string>& capabilities,
                                              std::uint32_t replacesId) const {
  auto has = [&](std::string_view c) { return std::find(capabilities.begin(), capabilities.end(), c) != capabilities.end(); };
  NotificationServer::Request r;
  r.appName = std::string(AppInfo::name);
  r.replacesId = replacesId;
  r.summary = alert.title;
  r.body = has("body-markup") ? escapeMarkup(alert.body) : alert.body;
  r.desktopEntry = std::string(AppInfo::desktopEntry);
  if (has("actions")) {
    // Actions are flat pairs of key and label, so entries must be added two at a time. The default
    // key stands for a click on the notification itself and is sent even when offerActions is
    // false.
    r.actions = {std::string(defaultActionKey), ""};
    if (offerActions) {
      if (auto button = categoryAction(alert.kind)) {
        r.actions.emplace_back(rawValue(button->action));
        r.actions.push_back(actionTitle(button->action, alert.kind));
      }
    }
  }
  // A low battery alert sounds even when the user's setting turns alert sounds off.
  const bool sound = alert.kind == Kind::lowBattery || SharedDefaults::alertSound(settings_);
  if (sound)
    r.soundName = std::string(defaultSound);
  else
    r.suppressSound = true;
  return r;
}

void Notifier::post(const BatteryAlert& alert, bool offerActions) {
  const std::string id = alert.id();
  const auto caps = capabilities();
  std::uint32_t replaces = 0;
  {
    std::lock_guard lock(mutex_);
    if (auto it = byAlertId_.find(id); it != byAlertId_.end()) replaces = it->second;
  }
  const auto reply = server_.notify(request(alert, offerActions, caps, replaces));
  Log::category("notify")->info("posted {} error={}", id, reply.id ? std::string("nil") : reply.error);
  // A failed post leaves the records as they were, so the next post of this alert still tries to
  // replace the earlier notification.
  if (!reply.id) return;
  std::lock_guard lock(mutex_);
  // The server may answer with a new id instead of reusing the one to replace: if 7 was to be
  // replaced and 9 comes back, 7 is dropped here from posted_ and order_, and byAlertId_ moves to
  // 9 below.
  if (replaces != 0 && replaces != *reply.id) {
    posted_.erase(replaces);
    order_.erase(std::remove(order_.begin(), order_.end(), replaces), order_.end());
  }
  // A notification replaced under the same id keeps its place in order_, which must hold each id
  // once.
  if (!posted_.count(*reply.id)) order_.push_back(*reply.id);
  posted_[*reply.id] = Posted{std::string(rawValue(alert.kind)), id, Route::of(alert.kind).url()};
  byAlertId_[id] = *reply.id;
  // Bounds the records for notifications whose closing is never signalled. A click on one dropped
  // here is ignored, and the next post of its alert starts a new notification.
  while (order_.size() > keptNotifications) {
    const auto oldest = order_.front();
    order_.pop_front();
    if (auto it = posted_.find(oldest); it != posted_.end()) {
      byAlertId_.erase(it->second.id);
      posted_.erase(it);
    }
  }
}

void Notifier::answered(std::uint32_t notificationId, const std::string& actionKey) {
  Posted info;
  {
    std::lock_guard lock(mutex_);
    auto it = posted_.find(notificationId);
    if (it == posted_.end()) return;
    // Copied out so that onAction runs after the lock is released and can itself post.
    info = it->second;
  }
  const auto kind = alertKindFromRaw(info.kind);
  if (!kind) return;
  const auto action = notifierActionFromRaw(actionKey);
  const auto route = Route::fromURL(info.route);
  onAction(action, *kind, info.id, route);
}

void Notifier::closed(std::uint32_t notificationId) {
  std::lock_guard lock(mutex_);
  forget(notificationId);
}

// Expects the caller to hold mutex_. An unknown id, such as one already replaced or trimmed,
// changes nothing.
void Notifier::forget(std::uint32_t notificationId) {
  auto it = posted_.find(notificationId);
  if (it == posted_.end()) return;
  // Two overlapping posts of one alert can both start new notifications, say 7 and then 8. Closing
  // 7 must not remove the alert's entry, which by then points to 8.
  if (auto a = byAlertId_.find(it->second.id); a != byAlertId_.end() && a->second == notificationId) byAlertId_.erase(a);
  posted_.erase(it);
  order_.erase(std::remove(order_.begin(), order_.end(), notificationId), order_.end());
}
